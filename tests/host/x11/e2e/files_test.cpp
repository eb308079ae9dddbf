// What the saver reads and writes on X11, seen by strace: the authority file
// that Xlib reads to connect, and nothing else; no file is written. The
// blank pointer is made then too (the saver hides it at once), and a cursor
// made through Xlib's bitmap calls would have libXcursor load and read
// ~/.Xdefaults and every cursor theme's index.theme.
#include <gmock/gmock.h>

#include "tests/host/x11/e2e/saver_test.h"
#include "tests/support/file_trace.h"

namespace x11_test {
namespace {

using test_support::FilesUsed;
using test_support::FileUse;
using ::testing::ElementsAre;

TEST_F(SaverTest, ReadsOnlyTheAuthorityFileAndWritesNothing) {
  if (test_support::kSanitizedBuild) GTEST_SKIP() << "a sanitized build reads files of its own";
  const std::string trace = runtime_.path() + "/strace.txt";
  const std::string authority = runtime_.path() + "/Xauthority";
  ChildProcess saver(test_support::UnderStrace(trace, {FLITTERPANE_BINARY, "/S"}),
                     Environment({{"XAUTHORITY", authority}}), runtime_.path() + "/saver.err");
  WaitForWindow();
  ASSERT_TRUE(WaitForSprite(2s).has_value());
  ASSERT_EQ(Tool({"xdotool", "key", "space"}), 0);
  EXPECT_TRUE(ExitedWith(saver.WaitForExit(kMapLimit), 0)) << Stderr();

  EXPECT_THAT(FilesUsed(trace), ElementsAre(FileUse{authority, false}));
}

}  // namespace
}  // namespace x11_test
