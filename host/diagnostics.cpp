#include "host/diagnostics.h"

#ifdef _WIN32
#include <cstdio>
#else
#include <limits.h>
#include <unistd.h>

#include <algorithm>

#include "host/posix/write_without_waiting.h"
#endif

namespace host {
namespace {
constexpr std::string_view kPrefix = "Flitterpane: ";
constexpr std::string_view kRunTimeError = "run-time error: ";
}  // namespace

DiagnosticLine::DiagnosticLine(std::string_view kind,
                               std::initializer_list<std::string_view> parts) {
  auto append = [this](std::string_view part) {
    for (char c : part) {
      if (length_ == sizeof text_) return;
      text_[length_++] = c;
    }
  };
  append(kPrefix);
  append(kind);
  for (std::string_view part : parts) append(part);
}

DiagnosticLine DiagnosticLine::RunTimeError(std::initializer_list<std::string_view> parts) {
  return {kRunTimeError, parts};
}

DiagnosticLine DiagnosticLine::Warning(std::initializer_list<std::string_view> parts) {
  return {{}, parts};
}

void WriteToStandardError(std::string_view line) {
#ifdef _WIN32
  // fwrite, not fprintf: mingw's printf family would pull its float formatter
  // into the Windows saver.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
#else
  // A standard error that nobody reads (a full pipe) must not stop the
  // saver's loop: the line goes out whole if there is room for it now, or not
  // at all. One write with its line end, of at most PIPE_BUF bytes, so lines
  // from several copies sharing the pipe do not mix.
  char text[PIPE_BUF];
  const std::size_t length = std::min(line.size(), sizeof text - 1);
  std::copy_n(line.data(), length, text);
  text[length] = '\n';
  posix::WriteWithoutWaiting(STDERR_FILENO, {text, length + 1});
#endif
}

}  // namespace host
