#pragma once

#include "host/twips.h"

namespace host::x11 {

inline constexpr double kMinDpi = 1;
inline constexpr double kMaxDpi = 10000;

// The display's dots per inch from the server's resource string
// (XResourceManagerString, NULL until someone runs xrdb): the Xft.dpi
// resource when it holds a number from 1 to 10000, else kDefaultDpi. Any client can set
// the resource, and a value near 0 or huge would make twips per pixel infinite
// or 0. The size Xvfb reports in millimetres is not used: it gives about
// 100 dpi whatever the screen.
double DpiFromResources(const char* resource_string);

}  // namespace host::x11
