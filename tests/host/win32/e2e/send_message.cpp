// Sends the saver's window a message from another process, as Windows does:
// "end_session" is the end of a logon session (WM_QUERYENDSESSION, then
// WM_ENDSESSION with TRUE), "end_session_cancelled" one that another program
// vetoed (WM_ENDSESSION with FALSE). Sent, not posted: a sent message is
// handled inside the receiver's GetMessage, which then goes on waiting.
//
//   send_message end_session|end_session_cancelled
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  BOOL ending = FALSE;
  if (std::strcmp(argv[1], "end_session") == 0)
    ending = TRUE;
  else if (std::strcmp(argv[1], "end_session_cancelled") != 0)
    return 2;
  const HWND window = FindWindowW(L"FlitterpaneForm", nullptr);
  if (window == nullptr) return 3;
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
