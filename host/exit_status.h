// The program's exit statuses, for every part of the host that ends it.
#pragma once

namespace host {

inline constexpr int kExitNormal = 0;  // every normal way out, refusals included
inline constexpr int kExitError = 1;   // the run-time error, or the host could not run

}  // namespace host
