#include "host/posix/system_error.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "host/form_host.h"

namespace host::posix {

void SystemFailure(std::string_view what) {
  const int error = errno;  // before anything can change it
  RunTimeError(std::string(what).append(": ").append(std::strerror(error)));
}

}  // namespace host::posix
