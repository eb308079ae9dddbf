/*
 * Turns two facts of the environment into the hosts to try, and later turns the same choice into
 * the words for a start that found none.
 */
#include "host/linux/host_choice.h"

#include <string_view>

namespace host {

std::optional<HostChoice> ChooseHost(const char* forced, bool compositor_named) {
  const std::string_view name = forced ? forced : "";
  // Unforced, X11 stays on as the second try even when a compositor is named.
  if (name.empty()) return HostChoice{compositor_named, true, false};
  if (name == "wayland") return HostChoice{true, false, true};
  if (name == "x11") return HostChoice{false, true, true};
  return std::nullopt;
}

std::string NoHostLine(const HostChoice& choice, const std::string& why_no_compositor,
                       const std::string& why_no_x_display) {
  const std::string compositor =
      choice.wayland ? why_no_compositor : "no Wayland compositor (WAYLAND_DISPLAY is not set)";
  if (choice.forced) return choice.wayland ? compositor : why_no_x_display;
  return compositor + " and " + why_no_x_display;
}

}  // namespace host
