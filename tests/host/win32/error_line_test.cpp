// The run-time error line goes to a real pipe, whole, with a line end.
#include <gtest/gtest.h>

#include <string>

#include "host/win32/error_line.h"
#include "host/win32/handles.h"

namespace {
using host::win32::UniqueHandle;
using host::win32::WriteErrorLine;

TEST(ErrorLine, ReachesThePipeWithALineEnd) {
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  UniqueHandle reader(read_end), writer(write_end);

  WriteErrorLine(writer.get(), "Flitterpane: run-time error: overflow");
  writer.reset();  // end of file for the reader

  std::string received;
  char buffer[64];
  DWORD got = 0;
  while (ReadFile(reader.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
    received.append(buffer, got);
  EXPECT_EQ(received, "Flitterpane: run-time error: overflow\r\n");
}

}  // namespace
