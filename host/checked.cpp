// The overflow tests on the program's arithmetic. Float results are formed in
// double first, so a result that does not fit into a 32-bit float is caught
// before it is rounded to infinity.
#include <cfloat>
#include <cmath>
#include <limits>

#include "host/form_host.h"

namespace host {
namespace {
float CheckedFloat(double result) {
  if (std::isnan(result)) RunTimeError("invalid float operation");
  if (std::fabs(result) > static_cast<double>(FLT_MAX)) RunTimeError("overflow");
  return static_cast<float>(result);
}
}  // namespace

std::int16_t AddInteger(std::int16_t a, std::int16_t b) {
  const int sum = int{a} + int{b};
  if (sum < std::numeric_limits<std::int16_t>::min() ||
      sum > std::numeric_limits<std::int16_t>::max())
    RunTimeError("overflow");
  return static_cast<std::int16_t>(sum);
}

std::uint8_t ToByte(std::int16_t value) {
  if (value < 0 || value > 255) RunTimeError("overflow");
  return static_cast<std::uint8_t>(value);
}

float Add(float a, float b) { return CheckedFloat(double{a} + double{b}); }

float Subtract(float a, float b) { return CheckedFloat(double{a} - double{b}); }

float Negate(float value) { return CheckedFloat(-double{value}); }

}  // namespace host
