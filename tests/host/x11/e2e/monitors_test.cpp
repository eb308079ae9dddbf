// Several monitors: the saver's window covers the primary one, where the
// butterfly flies, and every other monitor has a grey cover of its own whose
// input ends the saver as the window's does. Xvfb's Xinerama heads all stand
// at 0, 0, so the fixed layouts run on Xephyr (on an Xvfb of its own) with
// RandR off, whose screens are Xinerama heads placed with -origin; Xephyr
// lists them in the order given, and the first is the primary. Xvfb's RandR
// 1.5 monitors, which `xrandr --setmonitor` adds and removes while the saver
// runs, show it following the layout.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/host/x11/e2e/other_client.h"
#include "tests/host/x11/e2e/saver_test.h"

namespace x11_test {
namespace {

struct Layout {
  const char* name;
  std::vector<Rect> heads;  // side by side, left to right
  std::size_t primary;      // which of them
  // RandR on too: it then reports the first screen's monitor alone.
  bool randr = false;
};

// The primary monitor is always the 320 x 240 one: the butterfly, from
// 180, 102 at 3 1/3 across and 6 2/3 down a tick, turns at its bottom edge
// after about 3 s and at its right edge after about 5 s.
const Layout kLayouts[] = {
    {"TwoPrimaryLeft", {{0, 0, 320, 240}, {320, 0, 400, 300}}, 0},
    {"TwoPrimaryRight", {{0, 0, 400, 300}, {400, 0, 320, 240}}, 1},
    {"ThreePrimaryLeft", {{0, 0, 320, 240}, {320, 0, 400, 300}, {720, 0, 360, 200}}, 0},
    {"ThreePrimaryRight", {{0, 0, 400, 300}, {400, 0, 360, 200}, {760, 0, 320, 240}}, 2},
};

// With RandR on as well, which then reports the first screen's monitor
// alone. (What Xephyr then reads back outside its screens is not grey, so
// only the windows' places are looked at.)
const Layout kWithRandr{
    "TwoPrimaryRightWithRandr", {{0, 0, 400, 300}, {400, 0, 320, 240}}, 1, true};

void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }

std::vector<std::string> XephyrCommand(const Layout& layout) {
  std::vector<std::string> command{"Xephyr", "+xinerama"};
  if (!layout.randr) command.insert(command.end(), {"-extension", "RANDR"});
  std::vector<std::size_t> order{layout.primary};
  for (std::size_t i = 0; i < layout.heads.size(); ++i)
    if (i != layout.primary) order.push_back(i);
  for (const std::size_t i : order) {
    const Rect& head = layout.heads[i];
    command.insert(command.end(),
                   {"-origin", std::to_string(head.x) + "," + std::to_string(head.y), "-screen",
                    std::to_string(head.width) + "x" + std::to_string(head.height)});
  }
  return command;
}

Rect WindowArea(Display* display, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  return {attributes.x, attributes.y, attributes.width, attributes.height};
}

// A window the saver destroys between the tree's query and the read of its
// attributes (a cover dropped as the monitors change) is no error of the
// test's: Xlib's default handler would end the test process.
class BadWindowIgnored {
 public:
  explicit BadWindowIgnored(Display* display)
      : display_(display), previous_(XSetErrorHandler(Handle)) {
    forward_ = previous_;
  }
  ~BadWindowIgnored() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  BadWindowIgnored(const BadWindowIgnored&) = delete;
  BadWindowIgnored& operator=(const BadWindowIgnored&) = delete;

 private:
  static int Handle(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow) return 0;
    return forward_ != nullptr ? forward_(display, error) : 0;
  }
  static inline XErrorHandler forward_ = nullptr;
  Display* display_;
  XErrorHandler previous_;
};

// The places of the top-level windows mapped now, bottom to top.
std::vector<Rect> MappedAreas(Display* display) {
  const BadWindowIgnored gone_meanwhile(display);
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Rect> areas;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return areas;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      areas.push_back({attributes.x, attributes.y, attributes.width, attributes.height});
  }
  XFree(children);
  return areas;
}

std::vector<Rect> SortedByPlace(std::vector<Rect> areas) {
  std::sort(areas.begin(), areas.end(), [](const Rect& a, const Rect& b) {
    return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
  });
  return areas;
}

bool AllGrey(const Screenshot& part) {
  return std::all_of(part.rgb.begin(), part.rgb.end(),
                     [](std::uint32_t pixel) { return pixel == kGrey; });
}

// The server that Xephyr shows its screens in.
class HostServer {
 protected:
  HostServer() : host_(1100, 320) {}
  Xvfb host_;
};

class OnXephyr : protected HostServer, public SaverTest {
 protected:
  explicit OnXephyr(const Layout& layout)
      : SaverTest(XephyrCommand(layout), {{"DISPLAY", host_.name()}}), layout_(layout) {}

  const Rect& primary() const { return layout_.heads[layout_.primary]; }
  std::vector<Rect> others() const {
    std::vector<Rect> areas;
    for (std::size_t i = 0; i < layout_.heads.size(); ++i)
      if (i != layout_.primary) areas.push_back(layout_.heads[i]);
    return areas;
  }

  // The saver started, its window over the primary monitor and a cover over
  // each other one.
  std::unique_ptr<ChildProcess> StartOverEveryMonitor() {
    auto saver = StartSaver({"/S"});
    const Window window = WaitForWindow();
    EXPECT_EQ(WindowArea(xvfb_.display(), window), primary());
    std::vector<Rect> covers;
    for (std::size_t i = 0; i + 1 < layout_.heads.size(); ++i) {
      const Window cover = xvfb_.WaitForMap(kMapLimit);
      if (cover == None) continue;
      covers.push_back(WindowArea(xvfb_.display(), cover));
      cover_windows_.push_back(cover);
    }
    for (const Rect& other : others())
      EXPECT_NE(std::find(covers.begin(), covers.end(), other), covers.end())
          << "no cover at " << other.x << ", " << other.y;
    return saver;
  }

  // The cover over `area`, once StartOverEveryMonitor has seen it mapped.
  Window CoverOver(const Rect& area) const {
    for (const Window cover : cover_windows_)
      if (WindowArea(xvfb_.display(), cover) == area) return cover;
    return None;
  }

  const Layout& layout_;
  std::vector<Window> cover_windows_;
};

class Monitors : public OnXephyr, public ::testing::WithParamInterface<Layout> {
 protected:
  Monitors() : OnXephyr(GetParam()) {}
};

TEST_P(Monitors, ButterflyOnThePrimaryOnlyAndGreyElsewhere) {
  auto saver = StartOverEveryMonitor();
  const Rect& area = primary();
  std::vector<SpriteSeen> path;
  int non_grey_covers = 0;
  Eventually(
      [&] {
        const Screenshot now = Capture(xvfb_.display());
        for (const Rect& other : others())
          if (!AllGrey(Crop(now, other))) ++non_grey_covers;
        if (const auto seen = frames_.Find(Crop(now, area)); seen) path.push_back(*seen);
        return false;
      },
      10s);
  EXPECT_EQ(non_grey_covers, 0) << "a monitor other than the primary showed more than grey";
  ASSERT_GE(path.size(), 10U) << "the butterfly was not seen on the primary monitor";
  // It turns at the primary's edges, not at those of the box around all
  // monitors (which is 300 high): down to 190 and at most a step (7) beyond,
  // then up; right to 270 and at most a step (4) beyond, then left.
  const auto lowest = std::max_element(path.begin(), path.end(),
                                       [](const auto& a, const auto& b) { return a.y < b.y; });
  const auto rightmost = std::max_element(path.begin(), path.end(),
                                          [](const auto& a, const auto& b) { return a.x < b.x; });
  EXPECT_LE(lowest->y, area.height - 50 + 7);
  EXPECT_LE(rightmost->x, area.width - 50 + 4);
  EXPECT_LT(path.back().y, lowest->y) << "no turn at the primary's bottom edge";
  EXPECT_LT(path.back().x, rightmost->x) << "no turn at the primary's right edge";
  EXPECT_TRUE(!saver->WaitForExit(0ms).has_value());
}

INSTANTIATE_TEST_SUITE_P(Layouts, Monitors, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Monitors, CoversAreRaisedOverAWindowMappedOverThem) {
  auto saver = StartOverEveryMonitor();
  // A notification over every monitor: the saver's window and the covers
  // are back on top within a tick, in their order.
  OtherClient notification(xvfb_.name(), 0, 0, xvfb_.width(), xvfb_.height());
  notification.MapRaised();
  EXPECT_TRUE(Eventually(
      [&] {
        const Screenshot now = Capture(xvfb_.display());
        const auto grey = [&](const Rect& other) { return AllGrey(Crop(now, other)); };
        const std::vector<Rect> areas = others();
        return std::all_of(areas.begin(), areas.end(), grey) &&
               frames_.Find(Crop(now, primary())).has_value();
      },
      1s))
      << "a monitor still shows the other window";
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value());
}

struct TakenAway {
  const char* name;
  std::vector<std::string> command;  // "WINDOW" is the cover's id
};

void PrintTo(const TakenAway& taken, std::ostream* os) { *os << taken.name; }

const TakenAway kTakenAway[] = {
    {"Unmapped", {"xdotool", "windowunmap", "WINDOW"}},
    {"MovedOffTheScreen", {"xdotool", "windowmove", "WINDOW", "5000", "5000"}},
    {"ResizedTo1x1", {"xdotool", "windowsize", "WINDOW", "1", "1"}},
    // XDestroyWindow: any client may destroy any window.
    {"Destroyed", {"xdotool", "windowclose", "WINDOW"}},
};

// Three monitors: the cover taken away is the second one made.
class ACoverTakenAway : public OnXephyr, public ::testing::WithParamInterface<TakenAway> {
 protected:
  ACoverTakenAway() : OnXephyr(kLayouts[2]) {}
};

TEST_P(ACoverTakenAway, IsPutBackWithinATick) {
  auto saver = StartOverEveryMonitor();
  Display* display = xvfb_.display();
  const Rect area = others().back();
  const Window cover = CoverOver(area);
  ASSERT_NE(cover, None);
  ASSERT_TRUE(Eventually([&] { return AllGrey(Crop(Capture(display), area)); }, 2s));
  std::vector<std::string> command = GetParam().command;
  for (std::string& arg : command)
    if (arg == "WINDOW") arg = std::to_string(cover);
  ASSERT_EQ(Tool(command), 0);
  // Within a tick, and the time a capture takes: the cover, or one made
  // anew for a destroyed one.
  EXPECT_TRUE(Eventually(
      [&] {
        const std::vector<Rect> mapped = MappedAreas(display);
        return std::find(mapped.begin(), mapped.end(), area) != mapped.end() &&
               AllGrey(Crop(Capture(display), area));
      },
      400ms))
      << "the monitor is not grey again";
  EXPECT_FALSE(saver->WaitForExit(300ms).has_value()) << Stderr();
  ASSERT_EQ(Tool({"xdotool", "key", "space"}), 0);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Changes, ACoverTakenAway, ::testing::ValuesIn(kTakenAway),
                         [](const auto& info) { return std::string(info.param.name); });

class RandrOfOneScreen : public OnXephyr {
 protected:
  RandrOfOneScreen() : OnXephyr(kWithRandr) {}
};

TEST_F(RandrOfOneScreen, XineramaHeadsAreTheMonitors) {
  auto saver = StartOverEveryMonitor();
  // As it starts, Xephyr sizes its first screen, and tells of that with
  // that screen's size (320 x 240) in the root's ConfigureNotify, while the
  // joined root stays 720 x 300: two ticks on, the windows still stand over
  // every monitor.
  std::this_thread::sleep_for(400ms);
  const std::vector<Rect> mapped = SortedByPlace(MappedAreas(xvfb_.display()));
  EXPECT_EQ(mapped, SortedByPlace(layout_.heads)) << mapped.size() << " windows mapped";
  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

struct WayOut {
  const char* name;
  std::vector<std::string> command;  // "MOVE" for a move within the cover
};

void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

const WayOut kWaysOut[] = {
    {"Key", {"xdotool", "key", "space"}},
    {"Click", {"xdotool", "click", "1"}},
    {"Wheel", {"xdotool", "click", "4"}},
    {"Move", {"MOVE"}},
};

class OverACover : public OnXephyr,
                   public ::testing::WithParamInterface<std::tuple<Layout, WayOut>> {
 protected:
  OverACover() : OnXephyr(std::get<0>(GetParam())) {}
};

TEST_P(OverACover, EndsTheSaver) {
  auto saver = StartOverEveryMonitor();
  ASSERT_TRUE(Eventually(
      [&] { return frames_.Find(Crop(Capture(xvfb_.display()), primary())).has_value(); }, 2s));
  const Rect cover = others().back();
  const int x = cover.x + cover.width / 2, y = cover.y + cover.height / 2;
  // The first move only records where the pointer rests, over the cover as
  // over the window; no pointer shows there.
  Tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
  EXPECT_TRUE(Eventually([&] { return PointerIsBlank(xvfb_.display()); }, 1s));
  std::this_thread::sleep_for(400ms);  // two ticks
  ASSERT_TRUE(!saver->WaitForExit(0ms).has_value()) << "the first move ended the saver";

  std::vector<std::string> command = std::get<1>(GetParam()).command;
  if (command.front() == "MOVE")
    command = {"xdotool", "mousemove", std::to_string(x + 7), std::to_string(y + 5)};
  Tool(command);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, OverACover,
                         ::testing::Combine(::testing::ValuesIn(kLayouts),
                                            ::testing::ValuesIn(kWaysOut)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

// Xvfb's one output, and RandR 1.5 monitors made with `xrandr --setmonitor`.
class MonitorsChanging : public SaverTest {
 protected:
  MonitorsChanging() : SaverTest(1280, 960) {}

  void SetMonitor(const std::string& name, const Rect& area, const std::string& output) {
    const std::string geometry = std::to_string(area.width) + "/100x" +
                                 std::to_string(area.height) + "/100+" + std::to_string(area.x) +
                                 "+" + std::to_string(area.y);
    ASSERT_EQ(Tool({"xrandr", "--setmonitor", name, geometry, output}), 0);
  }
  void RemoveMonitor(const std::string& name) {
    ASSERT_EQ(Tool({"xrandr", "--delmonitor", name}), 0);
  }
  // Within a tick or two of the change, the mapped windows (the test's
  // connection's own unseen) stand over exactly `areas`, the saver's window
  // over `primary`.
  bool Covers(Window window, const Rect& primary, std::vector<Rect> areas) {
    std::vector<Rect> mapped;
    areas.push_back(primary);
    areas = SortedByPlace(std::move(areas));
    const bool done = Eventually(
        [&] {
          mapped = SortedByPlace(MappedAreas(xvfb_.display()));
          return mapped == areas && WindowArea(xvfb_.display(), window) == primary;
        },
        3s);
    EXPECT_TRUE(done) << mapped.size() << " windows mapped";
    return done;
  }
};

TEST_F(MonitorsChanging, CoversAndTheWindowFollowTheMonitors) {
  // The output's monitor stands bottom right; the primary is the one that
  // holds the origin (RandR marks none of these primary).
  const Rect top_left{0, 0, 640, 480}, top_right{640, 0, 640, 480};
  const Rect bottom_left{0, 480, 640, 480}, bottom_right{640, 480, 640, 480};
  SetMonitor("B", bottom_right, "screen");
  SetMonitor("A", top_left, "none");
  SetMonitor("C", top_right, "none");
  auto saver = StartSaver({"/S"});
  const Window window = WaitForWindow();
  ASSERT_NE(window, None);
  ASSERT_TRUE(Covers(window, top_left, {top_right, bottom_right}));

  SetMonitor("D", bottom_left, "none");
  EXPECT_TRUE(Covers(window, top_left, {top_right, bottom_right, bottom_left}));
  RemoveMonitor("C");
  EXPECT_TRUE(Covers(window, top_left, {bottom_right, bottom_left}));
  // Resized (xrandr replaces no monitor in place): the butterfly comes back
  // into the smaller primary, from as far as 590, 430 at 3 1/3 across and
  // 6 2/3 down a tick (the limit only bounds a failing wait).
  const Rect smaller{0, 0, 320, 240};
  RemoveMonitor("A");
  SetMonitor("A", smaller, "none");
  EXPECT_TRUE(Covers(window, smaller, {bottom_right, bottom_left}));
  EXPECT_TRUE(Eventually(
      [&] { return frames_.Find(Crop(Capture(xvfb_.display()), smaller)).has_value(); }, 20s));
  // The primary gone: none holds the origin now, so the first listed, B, is
  // the primary, and the saver's window moves there.
  RemoveMonitor("A");
  EXPECT_TRUE(Covers(window, bottom_right, {bottom_left}));
  EXPECT_TRUE(Eventually(
      [&] { return frames_.Find(Crop(Capture(xvfb_.display()), bottom_right)).has_value(); }, 5s));
  EXPECT_TRUE(!saver->WaitForExit(0ms).has_value());
  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

TEST_F(MonitorsChanging, AMonitorAddedAsTheWindowMapsIsCoveredToo) {
  // The output's monitor alone, on the right: the saver's window starts over
  // the whole screen.
  const Rect left{0, 0, 640, 960}, right{640, 0, 640, 960};
  SetMonitor("B", right, "screen");
  Display* display = xvfb_.display();
  int event_base = 0, error_base = 0;
  ASSERT_TRUE(XRRQueryExtension(display, &event_base, &error_base));
  XRRMonitorInfo monitor{};
  monitor.name = XInternAtom(display, "A", False);
  monitor.width = left.width;
  monitor.height = left.height;
  monitor.mwidth = left.width / 10;
  monitor.mheight = left.height / 10;
  auto saver = StartSaver({"/S"});
  const Window window = WaitForWindow();
  ASSERT_NE(window, None);
  // Within a round trip of the map, with nothing asked of the server first:
  // the saver may not have its layout's events yet, and must still follow.
  XRRSetMonitor(display, DefaultRootWindow(display), &monitor);
  XFlush(display);
  EXPECT_TRUE(Covers(window, left, {right}));
  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_EQ(Stderr(), "");
}

}  // namespace
}  // namespace x11_test
