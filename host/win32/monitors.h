// The monitors as Windows lays them out: the primary one, which the form's
// window covers, and the others, each of which gets a plain cover.
#pragma once

#include <vector>

#include "host/win32/win32_api.h"

namespace host::win32 {

struct MonitorLayout {
  RECT primary{};            // virtual-screen pixels; its top-left corner is 0, 0
  std::vector<RECT> others;  // in the order Windows enumerates them

  bool operator==(const MonitorLayout& other) const;
};

MonitorLayout CurrentMonitors();

}  // namespace host::win32
