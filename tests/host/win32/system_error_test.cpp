// Win32 failures in the system's own words, from the real FormatMessageW.
#include <gtest/gtest.h>

#include <string>

#include "host/host.h"
#include "host/sim/sim_platform.h"
#include "host/win32/system_error.h"

namespace {
using host::win32::SystemFailure;
using host::win32::SystemMessage;

TEST(SystemMessage, IsTheSystemsTextOnOneLine) {
  const std::string text(SystemMessage(ERROR_FILE_NOT_FOUND).text());
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.rfind("error ", 0), 0u) << text;
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(text.back(), ' ');
}

TEST(SystemMessage, IsTheNumberForACodeWithoutText) {
  // Bit 29 marks an application's own code: the system has no text for it.
  EXPECT_EQ(SystemMessage(0x20001234).text(), "error 536875572");
}

TEST(SystemFailure, IsTheRunTimeErrorWithTheReasonOfTheFailedCall) {
  host::sim::SimPlatform sim;
  host::Host host(sim);
  ASSERT_EQ(GetFileAttributesW(L"C:\\flitterpane-no-such-file"), INVALID_FILE_ATTRIBUTES);
  const DWORD error = GetLastError();
  EXPECT_THROW(SystemFailure("cannot read the file"), host::sim::Exited);
  EXPECT_EQ(sim.error_line(), "Flitterpane: run-time error: cannot read the file: " +
                                  std::string(SystemMessage(error).text()));
}

}  // namespace
