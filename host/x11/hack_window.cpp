/*
 * Finds a window id in the argument string or the environment, then draws in that window without
 * owning it. A request keeps its text beside the parsed id, so a malformed id still differs from
 * no request. Adopt checks the window before building a HackWindow; Configure then follows its
 * size, and Vanished keeps Release from naming a destroyed id.
 */
#include "host/x11/hack_window.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace host::x11 {
namespace {
// xscreensaver writes the id as "0x" and hex digits; decimal is taken too.
// An X resource id has 32 bits, and 0 is None.
std::optional<Window> ParseWindowId(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
  // The whole text must be digits: "0x1A" gives 26, while "12z" stops early and 4294967296
  // overflows, so both give none.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || id == 0)
    return std::nullopt;
  return Window{id};
}

std::vector<std::string_view> Words(std::string_view command) {
  std::vector<std::string_view> words;
  while (!command.empty()) {
    const std::size_t end = command.find(' ');
    // An end of 0 is a blank at the front, so runs of blanks yield no empty words.
    if (end != 0) words.push_back(command.substr(0, end));
    if (end == std::string_view::npos) break;
    command.remove_prefix(end + 1);
  }
  return words;
}
}  // namespace

std::optional<HackWindowRequest> FindHackWindowRequest(std::string_view command,
                                                       const char* environment) {
  const std::vector<std::string_view> words = Words(command);
  std::optional<HackWindowRequest> request;
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string_view word = words[i];
    // Dropping one dash lets a single comparison match both "--window-id" and "-window-id".
    if (word.starts_with("--")) word.remove_prefix(1);
    std::string_view given;
    if (word == "-window-id") {
      // As the last word it has no value: the empty text gives a request without an id, which
      // still keeps the environment from being read.
      given = i + 1 < words.size() ? words[i + 1] : std::string_view();
    } else if (word.starts_with("-window-id=")) {
      // The long option's other spelling, as getopt reads it.
      given = word.substr(word.find('=') + 1);
    } else {
      continue;
    }
    request = HackWindowRequest{"--window-id", std::string(given), ParseWindowId(given)};
  }
  if (!request && environment != nullptr && *environment != '\0')
    request = HackWindowRequest{"XSCREENSAVER_WINDOW", environment, ParseWindowId(environment)};
  return request;
}

std::unique_ptr<HackWindow> HackWindow::Adopt(Display* display, Window id) {
  // Selected before the window is read: once the read finds it, its
  // DestroyNotify is sure to come, however soon it goes.
  XSelectInput(display, id, ExposureMask | StructureNotifyMask);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, id, &attributes) == 0 || attributes.c_class != InputOutput)
    return nullptr;
  return std::make_unique<HackWindow>(display, id, attributes);
}

HackWindow::HackWindow(Display* display, Window id, const XWindowAttributes& attributes)
    : display_(display),
      id_(id),
      visual_(attributes.visual),
      depth_(attributes.depth),
      size_{attributes.width, attributes.height} {}

void HackWindow::Show(unsigned long background_pixel) {
  XSetWindowBackground(display_, id_, background_pixel);
  // Setting the background repaints nothing by itself; the clear fills the window with it now.
  XClearWindow(display_, id_);
}

void HackWindow::Configure(const XConfigureEvent& event) {
  if (event.window == id_) size_ = {event.width, event.height};
}

void HackWindow::Release(bool) {
  if (!gone_) XSelectInput(display_, id_, NoEventMask);
}

}  // namespace host::x11
