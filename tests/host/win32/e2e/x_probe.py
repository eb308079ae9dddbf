"""What the X server shows, read through Xlib and XFixes with ctypes: the
windows that get mapped, the screen's pixels and whether the pointer is blank.
Debian's /usr/bin/python3 has ctypes; no extra module is needed."""

import ctypes
import ctypes.util
import time

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")

_Window = ctypes.c_ulong
_MAP_NOTIFY = 19
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFFFFFFFFFF)


class _MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", _Window), ("window", _Window),
                ("override_redirect", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", _MapEvent), ("pad", ctypes.c_long * 24)]


class _Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p), ("root", _Window),
                ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort),
                ("yhot", ctypes.c_ushort), ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong)), ("atom", ctypes.c_ulong),
                ("name", ctypes.c_char_p)]


_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = _Window
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, _Window, ctypes.c_long]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XFetchName.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(ctypes.c_char_p)]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_Attributes)]
_x11.XGetImage.restype = ctypes.POINTER(_Image)
_x11.XGetImage.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
_xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]

# A window that is gone by the time it is asked about is no reason to end the
# test: the default handler would exit the process.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
    lambda display, error: 0)
_x11.XSetErrorHandler(_ERROR_HANDLER)


class Window:
    def __init__(self, name, x, y, width, height, override_redirect, id):
        self.name, self.x, self.y, self.id = name, x, y, id
        self.width, self.height = width, height
        self.override_redirect = override_redirect


class Picture:
    """Pixels as R, G, B bytes, row by row."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def region(self, x, y, width, height):
        rows = [self.rgb[3 * ((y + row) * self.width + x):3 * ((y + row) * self.width + x + width)]
                for row in range(height)]
        return Picture(width, height, b"".join(rows))

    def box_not_of(self, colour):
        """The smallest (x, y, width, height) holding every pixel of another
        colour, or None."""
        plain_row = bytes(colour) * self.width
        left, top, right, bottom = self.width, self.height, -1, -1
        for y in range(self.height):
            row = self.rgb[3 * y * self.width:3 * (y + 1) * self.width]
            if row == plain_row:
                continue
            # By halving, as slices compare in C: a pixel loop in Python
            # takes half a second over a screen of another colour.
            width = self.width
            first = _fewest(width, lambda n: row[:3 * n] != plain_row[:3 * n]) - 1
            last = width - _fewest(width, lambda n: row[-3 * n:] != plain_row[-3 * n:])
            left, right = min(left, first), max(right, last)
            top, bottom = min(top, y), y
        if right < 0:
            return None
        return left, top, right - left + 1, bottom - top + 1


def _fewest(width, holds):
    """The smallest n in 1..width for which holds(n), holds being false for 0,
    true for width and never false again once true."""
    low, high = 0, width
    while high - low > 1:
        middle = (low + high) // 2
        if holds(middle):
            high = middle
        else:
            low = middle
    return high


class Probe:
    """One connection to the display, watching the root for mapped windows
    from the moment it is opened."""

    def __init__(self, display):
        self._display = _x11.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {display}")
        self._root = _x11.XDefaultRootWindow(self._display)
        _x11.XSelectInput(self._display, self._root, _SUBSTRUCTURE_NOTIFY_MASK)
        _x11.XSync(self._display, 0)
        self.mapped = []  # every window mapped so far, with its name then

    def close(self):
        _x11.XCloseDisplay(self._display)

    def _name(self, window):
        name = ctypes.c_char_p()
        if not _x11.XFetchName(self._display, window, ctypes.byref(name)) or not name.value:
            return None
        text = name.value.decode(errors="replace")
        _x11.XFree(name)
        return text

    def collect(self):
        """Takes the map notifications the server has sent up to now."""
        _x11.XSync(self._display, 0)
        event = _Event()
        while _x11.XPending(self._display):
            _x11.XNextEvent(self._display, ctypes.byref(event))
            if event.type != _MAP_NOTIFY:
                continue
            attributes = _Attributes()
            window = event.map.window
            if not _x11.XGetWindowAttributes(self._display, window, ctypes.byref(attributes)):
                continue
            self.mapped.append(Window(self._name(window), attributes.x, attributes.y,
                                      attributes.width, attributes.height,
                                      bool(attributes.override_redirect), window))
        return self.mapped

    def named(self, name):
        return [w for w in self.collect() if w.name == name]

    def wait_for_window(self, name, deadline):
        while time.monotonic() < deadline:
            windows = self.named(name)
            if windows:
                return windows[0]
            time.sleep(0.05)
        return None

    def geometry(self, window=None):
        """(x, y, width, height) of a window now, or of the root."""
        attributes = _Attributes()
        _x11.XGetWindowAttributes(self._display, window or self._root, ctypes.byref(attributes))
        return attributes.x, attributes.y, attributes.width, attributes.height

    def screen_size(self):
        return self.geometry()[2:]

    def screenshot(self):
        width, height = self.screen_size()
        image = _x11.XGetImage(self._display, self._root, 0, 0, width, height, _ALL_PLANES,
                               _Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            info = image.contents
            if info.bits_per_pixel != 32 or info.bytes_per_line != 4 * width:
                raise RuntimeError("not a 24-bit TrueColor screen without padding")
            raw = ctypes.string_at(info.data, 4 * width * height)
        finally:
            info.destroy_image(ctypes.cast(image, ctypes.c_void_p))
        # Little-endian TrueColor pixels are B, G, R and an unused byte.
        rgb = bytearray(3 * width * height)
        rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
        return Picture(width, height, bytes(rgb))

    def pointer_is_blank(self):
        cursor = _xfixes.XFixesGetCursorImage(self._display)
        if not cursor:
            raise RuntimeError("XFixesGetCursorImage failed")
        try:
            image = cursor.contents
            count = image.width * image.height
            return all((image.pixels[i] >> 24) & 0xFF == 0 for i in range(count))
        finally:
            _x11.XFree(cursor)
