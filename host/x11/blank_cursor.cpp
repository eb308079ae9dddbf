#include "host/x11/blank_cursor.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

namespace host::x11 {

CursorHandle MakeBlankCursor(Display* display, Window window) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  // Xlib hands its queued requests to XCB before XCB sends one of its own,
  // so the two kinds of request reach the server in the order made.
  const PixmapHandle empty(display, xcb_generate_id(connection));
  xcb_create_pixmap(connection, 1, static_cast<xcb_pixmap_t>(empty.get()),
                    static_cast<xcb_drawable_t>(window), 1, 1);
  // A new pixmap's contents are undefined: cleared, the mask shows nothing.
  XGCValues clear{};
  clear.foreground = 0;
  const GcHandle gc(display, XCreateGC(display, empty.get(), GCForeground, &clear));
  XFillRectangle(display, empty.get(), gc.get(), 0, 0, 1, 1);
  const xcb_cursor_t cursor = xcb_generate_id(connection);
  const auto bitmap = static_cast<xcb_pixmap_t>(empty.get());
  xcb_create_cursor(connection, cursor, bitmap, bitmap, 0, 0, 0, 0, 0, 0, 0, 0);
  return CursorHandle(display, cursor);
}

}  // namespace host::x11
