/*
 * Runs a host on a virtual clock by merging the sorted input_ queue and the timers' next_due times
 * into one stream of events. TakeNext removes the earliest event, DeliverLogged records it and
 * hands it to the sink, and RunUntil, PumpWaiting and WaitAndDeliver differ in how far ahead they
 * let TakeNext look. Exit ends a run by throwing Exited, which Load and RunUntil turn into a false
 * result.
 */
#include "host/sim/sim_platform.h"

#include <algorithm>

namespace host::sim {

void SimPlatform::Inject(std::int64_t at_ms, const host::Event& event) {
  // upper_bound finds the first strictly later entry, so events at equal times keep their order of
  // injection: 20 put into 10, 20, 30 lands just before 30.
  const auto later = std::upper_bound(input_.begin(), input_.end(), at_ms,
                                      [](std::int64_t t, const Pending& p) { return t < p.at_ms; });
  input_.insert(later, {at_ms, event});
}

void SimPlatform::KeyDown(std::int64_t at_ms, std::int16_t key_code, std::int16_t shift) {
  host::Event event{host::Event::Kind::KeyDown};
  event.key_code = key_code;
  event.shift = shift;
  Inject(at_ms, event);
}

void SimPlatform::Click(std::int64_t at_ms) {
  ButtonDown(at_ms, 1);
  ButtonUp(at_ms, 1);
}

void SimPlatform::ButtonDown(std::int64_t at_ms, std::int16_t button) {
  host::Event event{host::Event::Kind::ButtonDown};
  event.button = button;
  Inject(at_ms, event);
}

void SimPlatform::ButtonUp(std::int64_t at_ms, std::int16_t button) {
  host::Event event{host::Event::Kind::ButtonUp};
  event.button = button;
  Inject(at_ms, event);
}

void SimPlatform::Wheel(std::int64_t at_ms) { Inject(at_ms, {host::Event::Kind::Wheel}); }

void SimPlatform::MouseMove(std::int64_t at_ms, float x_px, float y_px, std::int16_t button,
                            std::int16_t shift) {
  host::Event event{host::Event::Kind::MouseMove};
  event.x = x_px;
  event.y = y_px;
  event.button = button;
  event.shift = shift;
  Inject(at_ms, event);
}

void SimPlatform::Close(std::int64_t at_ms) { Inject(at_ms, {host::Event::Kind::Close}); }

bool SimPlatform::Load(host::Host& host, std::unique_ptr<host::Form> form,
                       const host::SceneDescription& scene) {
  try {
    host.Load(std::move(form), scene);
    return true;
  } catch (const Exited&) {
    return false;
  }
}

bool SimPlatform::RunUntil(host::Host& host, std::int64_t time_ms) {
  if (exit_status_) return false;
  try {
    while (auto next = TakeNext(time_ms)) {
      // An event can be overdue, such as input injected at 50 with the clock already at 80; it is
      // delivered at 80, and the clock does not run backwards.
      now_ = std::max(now_, next->at_ms);
      DeliverLogged(host, *next);
      host.EndIfNoWindow();
    }
    now_ = std::max(now_, time_ms);
    return true;
  } catch (const Exited&) {
    return false;
  }
}

std::optional<SimPlatform::Pending> SimPlatform::TakeNext(std::int64_t limit) {
  // After DestroyWindow nothing more comes out, not even input still queued.
  if (destroyed_) return std::nullopt;
  SimTimer* timer = nullptr;
  for (SimTimer& t : timers_) {
    if (timer == nullptr || t.next_due < timer->next_due) timer = &t;
  }
  // The strict comparison lets the timer win a tie: with both due at 100 the tick goes first, and
  // the input follows once next_due has moved on.
  const bool input_first =
      !input_.empty() && (timer == nullptr || input_.front().at_ms < timer->next_due);
  if (input_first) {
    if (input_.front().at_ms > limit) return std::nullopt;
    Pending next = input_.front();
    input_.erase(input_.begin());
    return next;
  }
  if (timer == nullptr || timer->next_due > limit) return std::nullopt;
  Pending next{timer->next_due, {host::Event::Kind::Timer}};
  next.event.timer = static_cast<int>(timer - timers_.data());
  // The tick is consumed when it comes due, whether or not the host runs it.
  timer->next_due += timer->interval_ms;
  return next;
}

void SimPlatform::DeliverLogged(host::EventSink& sink, const Pending& pending) {
  const host::Event& event = pending.event;
  switch (event.kind) {
    case host::Event::Kind::Timer: {
      SimTimer& timer = timers_[static_cast<std::size_t>(event.timer)];
      // Counted apart from the log, so ticks() also works with recording off.
      ++timer.ticks;
      if (recording_) Log(timer.name + " tick");
      break;
    }
    case host::Event::Kind::ButtonDown:
      Log("ButtonDown " + std::to_string(event.button));
      break;
    case host::Event::Kind::ButtonUp:
      Log("ButtonUp " + std::to_string(event.button));
      break;
    case host::Event::Kind::Wheel:
      Log("Wheel");
      break;
    case host::Event::Kind::KeyDown:
      Log("KeyDown " + std::to_string(event.key_code));
      break;
    case host::Event::Kind::MouseMove:
      Log("MouseMove");
      break;
    case host::Event::Kind::Close:
      Log("Close");
      break;
  }
  // Delivery comes last: the log entry then precedes those its handler causes, and a handler that
  // destroys the window clears timers_, which the reference above points into.
  sink.Deliver(event);
}

std::vector<std::string> SimPlatform::events() const {
  std::vector<std::string> whats;
  for (const LogEntry& entry : log_) whats.push_back(entry.what);
  return whats;
}

// The counts live in timers_, so after DestroyWindow every name gives 0, as an unknown one does.
int SimPlatform::ticks(std::string_view timer) const {
  for (const SimTimer& t : timers_) {
    if (t.name == timer) return t.ticks;
  }
  return 0;
}

std::unique_ptr<host::PictureImage> SimPlatform::DecodePicture(std::span<const std::uint8_t> file) {
  if (file.size() < 10 || file[0] != 'G' || file[1] != 'I' || file[2] != 'F')
    host::RunTimeError("bad picture: not a GIF");
  // Sizes are stored low byte first: 0x2C, 0x01 gives 44 + 256 = 300.
  const int width = file[6] | file[7] << 8;
  const int height = file[8] | file[9] << 8;
  return std::make_unique<SimPicture>(width, height, pictures_decoded_++,
                                      std::vector<std::uint8_t>(file.begin(), file.end()));
}

void SimPlatform::CreateWindow(const host::WindowRecord& window,
                               std::span<const host::TimerSpec> timers) {
  Log("CreateWindow \"" + std::string(window.caption) + "\"");
  for (const host::TimerSpec& timer : timers) {
    const auto offset = offsets_.find(timer.name);
    const int offset_ms = offset == offsets_.end() ? 0 : offset->second;
    // The offset enters only the first due time, and later ticks keep the shift: interval 100 and
    // offset 30 from time 0 give 130, 230, 330.
    timers_.push_back(
        {std::string(timer.name), timer.interval_ms, now_ + timer.interval_ms + offset_ms});
  }
}

void SimPlatform::ShowWindow() {
  shown_ = true;
  Log("Show");
  now_ += show_takes_ms_;
}

void SimPlatform::DestroyWindow() {
  destroyed_ = true;
  timers_.clear();
  Log("DestroyWindow");
}

void SimPlatform::ShowCursor(bool show, std::int32_t counter) {
  cursor_counter_ = counter;
  Log(std::string("ShowCursor(") + (show ? "-1" : "0") + ") = " + std::to_string(counter));
}

// Ticks missed by a clock that jumped are not merged: with an interval of 100 and a move from 0 to
// 250, those due at 100 and 200 both come out, and the next is due at 300.
void SimPlatform::PumpWaiting(host::EventSink& sink) {
  while (auto next = TakeNext(now_)) DeliverLogged(sink, *next);
}

void SimPlatform::WaitAndDeliver(host::EventSink& sink) {
  // Without a limit the clock can jump to the next event however far off; the pump below then
  // delivers whatever else is due by that time.
  auto next = TakeNext(INT64_MAX);
  if (!next) host::RunTimeError("nothing left to wait for");
  now_ = std::max(now_, next->at_ms);
  DeliverLogged(sink, *next);
  PumpWaiting(sink);
}

void SimPlatform::ReportError(std::string_view line) {
  error_line_ = line;
  Log(std::string(line));
}

void SimPlatform::Exit(int status) {
  // Stored before the throw, so later RunUntil calls return false at once.
  exit_status_ = status;
  Log("Exit(" + std::to_string(status) + ")");
  throw Exited{status};
}

}  // namespace host::sim
