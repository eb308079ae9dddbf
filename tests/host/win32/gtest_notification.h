// GoogleTest's Notification on a Win32 event, for mingw-w64's win32 thread
// model, which has no std::mutex or std::condition_variable. GoogleTest uses
// it only to start threads of its own; the rest of its Windows port (mutexes,
// death tests) is Win32 already. Force-included with GTEST_HAS_NOTIFICATION_.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The tests see host::Platform::CreateWindow, which the macro would rename.
#undef CreateWindow

namespace testing::internal {

class Notification {
 public:
  Notification() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Notification() { CloseHandle(event_); }
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { SetEvent(event_); }
  void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

 private:
  HANDLE event_;
};

}  // namespace testing::internal
