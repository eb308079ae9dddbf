/*
 * Exit throws rather than ending the process, so destructors run up to RunSaver's catch.
 */
#include "host/posix/event_loop.h"

#include "host/diagnostics.h"
#include "host/posix/program_exit.h"

namespace host::posix {

void ReportError(std::string_view line) { WriteToStandardError(line); }

void Exit(int status) { throw ProgramExit{status}; }

}  // namespace host::posix
