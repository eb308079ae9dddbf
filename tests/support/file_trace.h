// What a program does to the file system, read from `strace -f -e trace=file`:
// the paths it names and whether it would change them.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace test_support {

// A saver built with AddressSanitizer reads /proc for its runtime, and its
// leak check cannot run under strace (ptrace): what such a build does to the
// file system is not the saver's.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// `argv` run under strace, its file calls written to `trace_path`.
std::vector<std::string> UnderStrace(const std::string& trace_path,
                                     const std::vector<std::string>& argv);

struct FileUse {
  std::string path;
  bool writes = false;  // opened for writing or creation, made, removed, renamed
  auto operator<=>(const FileUse&) const = default;
  friend void PrintTo(const FileUse& use, std::ostream* out) {
    *out << (use.writes ? "writes " : "reads ") << use.path;
  }
};

// Each path the traced program named in a file call, with or without
// success; a call on a descriptor it already had ("" with AT_EMPTY_PATH)
// names none. The dynamic loader's own (ld.so.cache, ld.so.preload, shared
// libraries that it reads) and the program's own execve are left out.
std::set<FileUse> FilesUsed(const std::string& trace_path);

}  // namespace test_support
