// The entry of the Windows saver.
#include "host/host.h"
#include "host/win32/win32_platform.h"

namespace host {

// argv is ignored: the C runtime builds it in the ANSI code page, and
// Command reads the UTF-16 command line itself.
[[noreturn]] void RunProgram(int argc, char** argv, std::unique_ptr<Form> form,
                             const SceneDescription& scene) {
  (void)argc;
  (void)argv;
  win32::Win32Platform platform(GetModuleHandleW(nullptr));
  RunOnPlatform(platform, std::move(form), scene);
}

}  // namespace host
