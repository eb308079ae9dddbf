// Sends the saver's window a message from another process, as Windows does:
// "end_session" is the end of a logon session (WM_QUERYENDSESSION, then
// WM_ENDSESSION with TRUE), "end_session_cancelled" one that another program
// vetoed (WM_ENDSESSION with FALSE). Sent, not posted: a sent message is
// handled inside the receiver's GetMessage, which then goes on waiting.
// "display_change W H" sets the display mode to W x H, as a user would in the
// display settings; ChangeDisplaySettingsEx returns once every top-level
// window has handled the WM_DISPLAYCHANGE it broadcasts, so the saver's
// window must have the new size then (status 6 if not).
//
//   send_message end_session|end_session_cancelled|display_change W H
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {
int ChangeDisplay(HWND window, const char* width, const char* height) {
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = static_cast<DWORD>(std::atoi(width));
  mode.dmPelsHeight = static_cast<DWORD>(std::atoi(height));
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  if (ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_FULLSCREEN, nullptr) !=
      DISP_CHANGE_SUCCESSFUL)
    return 5;
  RECT area{};
  if (!GetWindowRect(window, &area)) return 3;
  const bool resized = static_cast<DWORD>(area.right - area.left) == mode.dmPelsWidth &&
                       static_cast<DWORD>(area.bottom - area.top) == mode.dmPelsHeight;
  return resized ? 0 : 6;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // By its caption: the covers over other monitors have the same class.
  const HWND window = FindWindowW(L"FlitterpaneForm", L"Flitterpane");
  if (window == nullptr) return 3;
  if (argc == 4 && std::strcmp(argv[1], "display_change") == 0)
    return ChangeDisplay(window, argv[2], argv[3]);
  BOOL ending = FALSE;
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "end_session") == 0)
    ending = TRUE;
  else if (std::strcmp(argv[1], "end_session_cancelled") != 0)
    return 2;
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                           10000, &answer) ||
      answer == 0)
    return 4;
  if (!SendMessageTimeoutW(window, WM_ENDSESSION, ending, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                           10000, &answer))
    return 5;
  return 0;
}
