// The gate and the window, on a real X server: who gets a window, what the
// window is, and that the pointer hides while it runs.
// GoogleTest before Xlib, whose None macro would break it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>

#include "tests/host/x11/e2e/other_client.h"
#include "tests/host/x11/e2e/saver_test.h"
#include "tests/support/refused_arguments.h"

namespace x11_test {
namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;

std::string TextProperty(Display* display, Window window, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                         &actual, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    text.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return text;
}

std::vector<Atom> AtomProperty(Display* display, Window window, const char* name) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Atom> atoms;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                         XA_ATOM, &actual, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    atoms.assign(values, values + count);
    XFree(data);
  }
  return atoms;
}

class RunSwitch : public SaverTestWithParam<const char*> {};

TEST_P(RunSwitch, CoversTheScreenWithAnOverrideRedirectWindowAndHidesThePointer) {
  Display* display = xvfb_.display();
  ASSERT_FALSE(PointerIsBlank(display));
  auto saver = StartSaver({GetParam()});
  const Window window = WaitForWindow();
  ASSERT_NE(window, None);

  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
  EXPECT_TRUE(attributes.override_redirect);
  EXPECT_EQ(attributes.x, 0);
  EXPECT_EQ(attributes.y, 0);
  EXPECT_EQ(attributes.width, xvfb_.width());
  EXPECT_EQ(attributes.height, xvfb_.height());
  EXPECT_EQ(attributes.border_width, 0);

  EXPECT_EQ(TextProperty(display, window, "WM_NAME", XA_STRING), "Flitterpane");
  EXPECT_EQ(
      TextProperty(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False)),
      "Flitterpane");
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(display, window, &hint));
  EXPECT_STREQ(hint.res_name, "flitterpane");
  EXPECT_STREQ(hint.res_class, "Flitterpane");
  XFree(hint.res_name);
  XFree(hint.res_class);
  EXPECT_THAT(AtomProperty(display, window, "_NET_WM_STATE"),
              IsSupersetOf({XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                            XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                            XInternAtom(display, "_NET_WM_STATE_ABOVE", False)}));
  EXPECT_THAT(AtomProperty(display, window, "WM_PROTOCOLS"),
              Contains(XInternAtom(display, "WM_DELETE_WINDOW", False)));

  EXPECT_TRUE(Eventually([&] { return PointerIsBlank(display); }, 2s));
  // Grey everywhere but the butterfly: no border, no white or black square.
  EXPECT_TRUE(WaitForSprite().has_value());

  saver->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kEndLimit), 0));
  EXPECT_FALSE(PointerIsBlank(display));
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(UpperAndLowerCase, RunSwitch, ::testing::Values("/S", "/s"));

class Refusal : public SaverTestWithParam<std::vector<std::string>> {};

TEST_P(Refusal, EndsWithoutMappingAWindow) {
  auto saver = StartSaver(GetParam());
  EXPECT_TRUE(ExitedWith(saver->WaitForExit(kMapLimit), 0));
  EXPECT_FALSE(xvfb_.AnyWindowMapped());
  EXPECT_EQ(Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, Refusal, ::testing::ValuesIn(test_support::kRefusedArguments));

TEST_F(SaverTest, SecondCopyEndsUnseenWhileTheFirstRuns) {
  auto first = StartSaver({"/S"}, "first");
  ASSERT_NE(WaitForWindow(), None);
  auto second = StartSaver({"/S"}, "second");
  EXPECT_TRUE(ExitedWith(second->WaitForExit(kMapLimit), 0));
  EXPECT_FALSE(xvfb_.AnyWindowMapped());
  EXPECT_FALSE(first->WaitForExit(0ms).has_value());
}

TEST_F(SaverTest, FollowsTheScreenWhenItShrinks) {
  auto saver = StartSaver({"/S"});
  const Window window = WaitForWindow();
  ASSERT_NE(window, None);
  ASSERT_TRUE(WaitForSprite().has_value());
  // Xvfb's RandR can shrink the screen below its start size (xrandr then
  // complains about the output, but the root has the new size).
  Tool({"xrandr", "--fb", "320x240"});
  XWindowAttributes root;
  ASSERT_TRUE(XGetWindowAttributes(xvfb_.display(), xvfb_.root(), &root));
  ASSERT_EQ(root.width, 320);
  EXPECT_TRUE(Eventually(
      [&] {
        XWindowAttributes attributes;
        XGetWindowAttributes(xvfb_.display(), window, &attributes);
        return attributes.width == 320 && attributes.height == 240;
      },
      2s));
  // The flight bounces off the new bottom edge, 240 - 50 = 190, from its
  // start at 102, so the sprite turns up without ever going past one step
  // below it.
  const auto descent = test_support::WatchUntilItTurnsUp([&] { return SpriteNow(); }, 6s);
  EXPECT_TRUE(descent.turned);
  EXPECT_GT(descent.deepest, 183);
  EXPECT_LE(descent.deepest, 197);
}

TEST_F(SaverTest, RaisesItselfOverAWindowMappedAfterIt) {
  auto saver = StartSaver({"/S"});
  const Window window = WaitForWindow();
  ASSERT_NE(window, None);
  ASSERT_TRUE(WaitForSprite().has_value());
  OtherClient notification(xvfb_.name(), 0, 0, xvfb_.width(), xvfb_.height());
  notification.MapRaised();
  // Back on top within a tick; the limit only bounds a failing wait.
  EXPECT_TRUE(Eventually([&] { return TopWindow(xvfb_.display()) == window; }, 1s));
  // Nothing of the other window shows: grey, and the butterfly.
  EXPECT_TRUE(WaitForSprite().has_value());
  EXPECT_FALSE(saver->WaitForExit(0ms).has_value());
}

TEST_F(SaverTest, TakesTurnsAtMostOnceATickWithAClientThatAlsoRaisesItself) {
  auto saver = StartSaver({"/S"});
  const Window window = WaitForWindow();
  ASSERT_NE(window, None);
  ASSERT_TRUE(WaitForSprite().has_value());
  // Another always-on-top client, raising its window as soon as the saver's
  // is raised over it.
  OtherClient rival(xvfb_.name(), 0, 0, 100, 100);
  Display* display = rival.display();
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  rival.MapRaised();
  int raises = 0;
  const auto since = std::chrono::steady_clock::now();
  Eventually(
      [&] {
        while (XPending(display) > 0) {
          XEvent event;
          XNextEvent(display, &event);
          if (event.type == ConfigureNotify && event.xconfigure.window == window) {
            ++raises;
            rival.MapRaised();
          }
        }
        return std::chrono::steady_clock::now() - since > 2s;
      },
      5s);
  const auto elapsed = std::chrono::steady_clock::now() - since;
  // The saver keeps coming back, but it raises itself once a tick at most:
  // no busy loop of raises between the two.
  EXPECT_GE(raises, 3);
  EXPECT_LE(raises, elapsed / 200ms + 2);
}

}  // namespace
}  // namespace x11_test
