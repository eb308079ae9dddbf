// A write that never waits for a reader: for the saver's diagnostic lines,
// whose standard error may be a pipe that nobody reads.
#pragma once

#include <string_view>

namespace host::posix {

// Writes `text` to `fd` if there is room for it now: a pipe, FIFO or
// terminal takes all of it or nothing when `text` fits in PIPE_BUF, other
// writes may be cut short; what does not fit is dropped. The descriptor's
// own flags, which other processes share with it, stay as they are.
void WriteWithoutWaiting(int fd, std::string_view text);

}  // namespace host::posix
