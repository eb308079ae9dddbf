// How the saver ends when the C++ library fails: an allocation that fails or
// a length past a container's limit (std::__throw_*), or an exception that
// nothing catches (the terminate handler). Each writes the run-time error line
// and ends the process with status 1, as the one handler the saver has, the
// catch around WndProc, would.
//
// These replace libstdc++'s functexcept.o and verbose terminate handler in the
// static link: the throwing versions bring in std::logic_error with a
// copy-on-write string and the C++ demangler for std::terminate's message,
// about 90 KB of a 190 KB .scr. Linked into the .scr only; the tests keep the
// library's own.
#include <bits/functexcept.h>

#include <exception>
#include <string_view>

#include "host/diagnostics.h"
#include "host/exit_status.h"
#include "host/win32/error_line.h"

namespace {
// Allocates nothing: the failure may be that memory is gone.
[[noreturn]] void LibraryFailure(std::string_view what) {
  host::win32::WriteErrorLine(GetStdHandle(STD_ERROR_HANDLE),
                              host::DiagnosticLine::RunTimeError({what}).text());
  ExitProcess(host::kExitError);
}
}  // namespace

namespace __gnu_cxx {
void __verbose_terminate_handler() { LibraryFailure("unhandled exception"); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() { LibraryFailure("out of memory"); }
void __throw_bad_array_new_length() { LibraryFailure("out of memory"); }
void __throw_bad_cast() { LibraryFailure("bad cast"); }
void __throw_bad_typeid() { LibraryFailure("bad typeid"); }
void __throw_bad_exception() { LibraryFailure("bad exception"); }
void __throw_logic_error(const char* what) { LibraryFailure(what); }
void __throw_domain_error(const char* what) { LibraryFailure(what); }
void __throw_invalid_argument(const char* what) { LibraryFailure(what); }
void __throw_length_error(const char* what) { LibraryFailure(what); }
void __throw_out_of_range(const char* what) { LibraryFailure(what); }
void __throw_out_of_range_fmt(const char* what, ...) { LibraryFailure(what); }
void __throw_runtime_error(const char* what) { LibraryFailure(what); }
void __throw_range_error(const char* what) { LibraryFailure(what); }
void __throw_overflow_error(const char* what) { LibraryFailure(what); }
void __throw_underflow_error(const char* what) { LibraryFailure(what); }
}  // namespace std
