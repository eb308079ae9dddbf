/*
 * Parses the server's resource string into a temporary Xrm database and reads one number from it;
 * a failure at any step gives kDefaultDpi.
 */
#include "host/x11/dpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <charconv>
#include <cstring>
#include <memory>

namespace host::x11 {
namespace {
struct DatabaseCloser {
  void operator()(_XrmHashBucketRec* database) const { XrmDestroyDatabase(database); }
};
}  // namespace

double DpiFromResources(const char* resource_string) {
  if (resource_string == nullptr) return kDefaultDpi;
  XrmInitialize();
  std::unique_ptr<_XrmHashBucketRec, DatabaseCloser> database(
      XrmGetStringDatabase(resource_string));
  if (!database) return kDefaultDpi;
  char* type = nullptr;
  XrmValue value{};
  if (!XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) || value.addr == nullptr)
    return kDefaultDpi;
  // Read as Xft reads it: the leading number, whatever follows it.
  const char* begin = value.addr;
  // The size may count the terminating NUL: strnlen stops there and never reads past the size.
  const char* end = begin + strnlen(begin, value.size);
  double dpi = 0;
  if (std::from_chars(begin, end, dpi).ec != std::errc()) return kDefaultDpi;
  // Negated so that a NaN, which from_chars accepts as "nan", fails it too.
  if (!(dpi >= kMinDpi && dpi <= kMaxDpi)) return kDefaultDpi;
  return dpi;
}

}  // namespace host::x11
