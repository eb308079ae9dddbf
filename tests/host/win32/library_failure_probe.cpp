// Ends through the saver's own library failure functions, as the .scr does
// when an allocation fails or a length passes a container's limit: the
// run-time error line must come out whole, and nothing may be allocated on
// the way, since the failure may be that memory is gone.
#include <bits/functexcept.h>

#include <cstdlib>
#include <new>

#include "host/win32/win32_api.h"

namespace {
bool failing = false;
}  // namespace

void* operator new(std::size_t size) {
  if (failing) {
    static const char kLine[] = "allocated while failing\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), kLine, sizeof kLine - 1, &written, nullptr);
    ExitProcess(3);
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  std::__throw_bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

int main() {
  failing = true;
  std::__throw_length_error("vector::reserve");
}
