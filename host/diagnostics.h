// The lines the saver writes for whoever started it, each beginning
// "Flitterpane: ". Two kinds: the run-time error, after which the program
// ends with status 1 (RunTimeError in form_host.h writes it), and the
// warning, which ends nothing by itself (a host that cannot run at all says
// why with one, then ends).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace host {

// A line composed in place, without allocating: what it tells may be that
// memory is gone. Text past its 512 bytes is cut.
class DiagnosticLine {
 public:
  // "Flitterpane: run-time error: " and `parts`.
  static DiagnosticLine RunTimeError(std::initializer_list<std::string_view> parts);
  // "Flitterpane: " and `parts`.
  static DiagnosticLine Warning(std::initializer_list<std::string_view> parts);

  std::string_view text() const { return {text_, length_}; }

 private:
  DiagnosticLine(std::string_view kind, std::initializer_list<std::string_view> parts);

  char text_[512];
  std::size_t length_ = 0;
};

// Writes `line` and a line end to standard error unbuffered: it is out before
// the process ends, however it ends. On Linux it never waits for a reader: a
// pipe without room for the whole line now gets none of it.
void WriteToStandardError(std::string_view line);

// A warning line on standard error.
inline void Warn(std::initializer_list<std::string_view> parts) {
  WriteToStandardError(DiagnosticLine::Warning(parts).text());
}

}  // namespace host
