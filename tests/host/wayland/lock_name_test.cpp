/*
 * Checks that a socket path becomes a single file name, with slashes, spaces and the escape
 * character escaped.
 */
#include "host/wayland/lock_name.h"

#include <gtest/gtest.h>

namespace {

using host::wayland::LockName;

TEST(LockName, IsAPlainFileNameForTheCompositorsSocket) {
  EXPECT_EQ(LockName("/run/user/1000/wayland-1"),
            "flitterpane-wayland-%2Frun%2Fuser%2F1000%2Fwayland-1.lock");
  EXPECT_EQ(LockName("/tmp/a b/wayland-0"), "flitterpane-wayland-%2Ftmp%2Fa%20b%2Fwayland-0.lock");
}

// With its % left alone, "/a%2Fb" would end in "%2Fa%2Fb", just as "/a/b" does.
TEST(LockName, TwoSocketsNeverShareOne) {
  // The escape character is escaped itself.
  EXPECT_NE(LockName("/a%2Fb"), LockName("/a/b"));
  EXPECT_NE(LockName("/run/user/1000/wayland-1"), LockName("/run/user/1000/wayland-2"));
}

TEST(LockName, ASocketPairHasOneOfItsOwn) { EXPECT_EQ(LockName(""), "flitterpane-wayland.lock"); }

}  // namespace
