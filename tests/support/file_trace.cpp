#include "tests/support/file_trace.h"

#include <fstream>
#include <regex>
#include <utility>

namespace test_support {

std::vector<std::string> UnderStrace(const std::string& trace_path,
                                     const std::vector<std::string>& argv) {
  // -y: a descriptor shows with its path, so a path relative to a directory
  // descriptor (openat(4</run/user/1>, "name", ...)) can be made whole.
  std::vector<std::string> traced{"strace", "-f",         "-qq", "-y",
                                  "-e",     "trace=file", "-o",  trace_path};
  traced.insert(traced.end(), argv.begin(), argv.end());
  return traced;
}

namespace {
// The loader reads these whatever the program does; a library it opens is
// read only.
bool LoadersOwn(const FileUse& use) {
  static const std::regex library(R"(^/(usr/)?lib(64|32|x32)?/.*\.so(\.[0-9]+)*$)");
  return !use.writes && (use.path == "/etc/ld.so.cache" || use.path == "/etc/ld.so.preload" ||
                         std::regex_match(use.path, library));
}

bool Writes(const std::string& call, const std::string& arguments) {
  static const std::set<std::string> changing{
      "mkdir",     "mkdirat",   "rmdir",   "unlink", "unlinkat", "rename",
      "renameat",  "renameat2", "link",    "linkat", "symlink",  "symlinkat",
      "chmod",     "fchmodat",  "chown",   "lchown", "fchownat", "truncate",
      "utimensat", "mknod",     "mknodat", "creat"};
  if (changing.contains(call)) return true;
  static const std::regex writing(R"(O_(WRONLY|RDWR|CREAT|TRUNC))");
  return (call == "open" || call == "openat" || call == "openat2") &&
         std::regex_search(arguments, writing);
}
}  // namespace

std::set<FileUse> FilesUsed(const std::string& trace_path) {
  // "PID call(arguments) = result", or a call cut in two by another thread:
  // "PID call(arguments <unfinished ...>" and later "PID <... call resumed>".
  static const std::regex line(R"(^\d+ +(\w+)\((.*?)(\) += .*| <unfinished \.\.\.>)$)");
  static const std::regex first_path(R"rx("((?:[^"\\]|\\.)*)")rx");
  static const std::regex directory_fd(R"(^\d+<([^>]*)>, ")");
  std::set<FileUse> uses;
  std::ifstream trace(trace_path);
  bool first_exec = true;
  for (std::string text; std::getline(trace, text);) {
    std::smatch call;
    if (!std::regex_match(text, call, line)) continue;
    const std::string name = call[1], arguments = call[2];
    if (name == "execve" && std::exchange(first_exec, false)) continue;
    std::smatch path;
    if (!std::regex_search(arguments, path, first_path) || path[1].length() == 0) continue;
    std::string whole = path[1];
    std::smatch directory;
    if (whole.front() != '/' && std::regex_search(arguments, directory, directory_fd))
      whole = directory[1].str() + "/" + whole;
    FileUse use{whole, Writes(name, arguments)};
    if (!LoadersOwn(use)) uses.insert(use);
  }
  return uses;
}

}  // namespace test_support
