#include "host/diagnostics.h"

#include <cstdio>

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
  // fwrite, not fprintf: mingw's printf family would pull its float formatter
  // into the Windows saver.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace host
