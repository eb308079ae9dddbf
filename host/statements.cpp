/*
 * Carries out the program-level statements by passing them to the current Host, which is looked up
 * afresh in each call. Without a host they end in RunTimeError, which never returns, so the code
 * after a null check can use the pointer.
 */
#include <cstdlib>
#include <string>

#include "host/diagnostics.h"
#include "host/host.h"

namespace host {
namespace {
Platform& CurrentPlatform() {
  Host* host = Host::Current();
  if (host == nullptr) RunTimeError("no form host is running");
  return host->platform();
}
}  // namespace

bool PrevInstance() { return CurrentPlatform().PrevInstance(); }

std::string Command() { return CurrentPlatform().Command(); }

void Unload(Form& form) {
  Host* host = Host::Current();
  if (host == nullptr || host->form() != &form) RunTimeError("unload of a form that is not loaded");
  host->UnloadForm();
}

int DoEvents() {
  Host* host = Host::Current();
  if (host == nullptr) RunTimeError("no form host is running");
  // Pumping can destroy the window, so the flag is read again below; 0 tells the caller that it is
  // gone.
  if (!host->window_destroyed()) host->platform().PumpWaiting(*host);
  return host->window_destroyed() ? 0 : 1;
}

void End() {
  CurrentPlatform().Exit(kExitNormal);
  std::abort();  // a backend whose Exit returned must not let the program run on
}

std::int32_t ShowCursor(std::int32_t bShow) {
  Host* host = Host::Current();
  if (host == nullptr) RunTimeError("no form host is running");
  return host->ShowCursor(bShow != 0);
}

void RunTimeError(std::string_view what) {
  const DiagnosticLine line = DiagnosticLine::RunTimeError({what});
  if (Host* host = Host::Current()) {
    host->platform().ReportError(line.text());
    host->platform().Exit(kExitError);
  }
  // Reached without a host, or when the platform's Exit came back.
  WriteToStandardError(line.text());
  std::_Exit(kExitError);
}

}  // namespace host
