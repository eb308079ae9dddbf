// The benchmark's eyes on the X server: times a saver's start and its exit on
// a key press as another X client sees them.
//
//   probe startup <saver> <runs>   exec to window mapped, exec to first butterfly
//   probe keyexit <saver> <runs>   key press (XTest) to process exit
//
// Prints one line per run: milliseconds, tab-separated.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

pid_t Spawn(const char* saver) {
  char* argv[] = {const_cast<char*>(saver), const_cast<char*>("/S"), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, saver, nullptr, nullptr, argv, environ) != 0) {
    std::perror("posix_spawn");
    std::exit(2);
  }
  return pid;
}

// Waits for the next MapNotify of a top-level window, up to `timeout_ms`.
bool WaitForMap(Display* d, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < deadline) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify) return true;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 5);
  }
  return false;
}

// True once any pixel of the sprite's start place differs from the grey.
bool ButterflyShown(Display* d) {
  // 2700, 1530 twips at 15 twips per pixel.
  XImage* image = XGetImage(d, DefaultRootWindow(d), 180, 102, 50, 50, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool shown = false;
  for (int y = 0; y < 50 && !shown; ++y)
    for (int x = 0; x < 50 && !shown; ++x) shown = (XGetPixel(image, x, y) & 0xFFFFFF) != 0xC0C0C0;
  XDestroyImage(image);
  return shown;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

int Startup(Display* d, const char* saver, int runs) {
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  for (int run = 0; run < runs; ++run) {
    XSync(d, True);
    const auto exec = Clock::now();
    const pid_t pid = Spawn(saver);
    if (!WaitForMap(d, 5000)) {
      std::fprintf(stderr, "no window mapped\n");
      Stop(pid);
      return 1;
    }
    const auto mapped = Clock::now();
    while (!ButterflyShown(d) && Ms(exec, Clock::now()) < 5000) usleep(500);
    const auto butterfly = Clock::now();
    std::printf("%.3f\t%.3f\n", Ms(exec, mapped), Ms(exec, butterfly));
    std::fflush(stdout);
    Stop(pid);
  }
  return 0;
}

int KeyExit(Display* d, const char* saver, int runs) {
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  const KeyCode space = XKeysymToKeycode(d, XK_space);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> phase_us(0, 400'000);
  for (int run = 0; run < runs; ++run) {
    XSync(d, True);
    const pid_t pid = Spawn(saver);
    if (!WaitForMap(d, 5000)) {
      Stop(pid);
      return 1;
    }
    // Past the grabs and the first ticks, at a random phase of the timers.
    std::this_thread::sleep_for(std::chrono::microseconds(1'000'000 + phase_us(random)));
    XTestFakeKeyEvent(d, space, True, 0);
    XTestFakeKeyEvent(d, space, False, 0);
    XFlush(d);
    const auto pressed = Clock::now();
    waitpid(pid, nullptr, 0);
    std::printf("%.3f\n", Ms(pressed, Clock::now()));
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: probe startup|keyexit <saver> <runs>\n");
    return 2;
  }
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "probe: cannot open the display\n");
    return 2;
  }
  const int runs = std::atoi(argv[3]);
  if (std::strcmp(argv[1], "startup") == 0) return Startup(display.get(), argv[2], runs);
  if (std::strcmp(argv[1], "keyexit") == 0) return KeyExit(display.get(), argv[2], runs);
  return 2;
}
