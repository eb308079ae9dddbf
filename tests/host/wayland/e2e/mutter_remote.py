#!/usr/bin/python3
"""Pictures of a headless mutter and input into it, through mutter's own
remote desktop and screen cast interfaces, for the tests.

    mutter_remote.py SOCKET MONITORS

Run on mutter's session bus (DBUS_SESSION_BUS_ADDRESS) with its PipeWire
(XDG_RUNTIME_DIR). It starts one remote desktop session with a screen cast
of each of the MONITORS virtual monitors (Meta-0, Meta-1, ..., which mutter
lays out from left to right), pointer drawn in, and holds it for its whole
run: the
session's virtual keyboard and pointer are the seat's only devices, and a
device that comes and goes per key would leave a new client's keyboard
without its keymap, as on sway. Then it answers on the Unix socket SOCKET,
one request a connection, one line each:

    capture            a binary PPM of the latest frames, side by side
    key KEYSYM         a press and release (KEYSYM in hex, X11's numbers)
    button CODE        a press and release (CODE as in linux/input.h)
    move DX DY         a relative pointer motion
    wheel DX DY        the wheel turned by steps (right and down)

Each input request is answered with "ok" once mutter has taken it. The
socket appears once the first frame of each monitor has come."""

import os
import socket
import sys
import time

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gio, GLib, Gst  # noqa: E402

DESKTOP = "org.gnome.Mutter.RemoteDesktop"
CAST = "org.gnome.Mutter.ScreenCast"
CURSOR_EMBEDDED = 1
SHIFT_L = 0xFFE1
START_LIMIT = 10  # seconds


def proxy(bus, name, path, interface):
    return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.DO_NOT_AUTO_START, None, name, path,
                                  interface, None)


class Remote:
    def __init__(self, socket_path, monitors):
        self.socket_path = socket_path
        self.monitors = monitors
        self.frames = {}  # monitor -> (width, height, rows of RGB)
        self.listening = False
        self.streams = []
        self.pipelines = []
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        # mutter takes its names, and reaches PipeWire, a while after its start.
        deadline = time.monotonic() + START_LIMIT
        while True:
            try:
                self.start()
                return
            except GLib.Error:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)

    def start(self):
        self.streams = []
        desktop = proxy(self.bus, DESKTOP, "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop")
        (path,) = desktop.call_sync("CreateSession", None, 0, -1, None).unpack()
        self.session = proxy(self.bus, DESKTOP, path, "org.gnome.Mutter.RemoteDesktop.Session")
        session_id = self.session.get_cached_property("SessionId").unpack()
        cast = proxy(self.bus, CAST, "/org/gnome/Mutter/ScreenCast", "org.gnome.Mutter.ScreenCast")
        (cast_path,) = cast.call_sync(
            "CreateSession",
            GLib.Variant("(a{sv})", ({"remote-desktop-session-id": GLib.Variant("s", session_id)},)),
            0, -1, None).unpack()
        cast_session = proxy(self.bus, CAST, cast_path, "org.gnome.Mutter.ScreenCast.Session")
        for monitor in range(self.monitors):
            (stream_path,) = cast_session.call_sync(
                "RecordMonitor",
                GLib.Variant("(sa{sv})", (f"Meta-{monitor}",
                                          {"cursor-mode": GLib.Variant("u", CURSOR_EMBEDDED)})),
                0, -1, None).unpack()
            stream = proxy(self.bus, CAST, stream_path, "org.gnome.Mutter.ScreenCast.Stream")
            stream.connect("g-signal", self.on_stream_signal, monitor)
            self.streams.append(stream)
        self.session.call_sync("Start", None, 0, -1, None)
        # mutter makes the session's keyboard and pointer at their first use:
        # a shift and a motion by nothing, before any client is there.
        self.notify("NotifyKeyboardKeysym", "(ub)", SHIFT_L, True)
        self.notify("NotifyKeyboardKeysym", "(ub)", SHIFT_L, False)
        self.notify("NotifyPointerMotionRelative", "(dd)", 0.0, 0.0)

    def on_stream_signal(self, _proxy, _sender, signal, parameters, monitor):
        if signal != "PipeWireStreamAdded":
            return
        (node,) = parameters.unpack()
        pipeline = Gst.parse_launch(
            f"pipewiresrc path={node} always-copy=true ! videoconvert ! video/x-raw,format=RGB ! "
            "appsink name=sink emit-signals=true max-buffers=1 drop=true sync=false")
        pipeline.get_by_name("sink").connect("new-sample", self.on_sample, monitor)
        pipeline.set_state(Gst.State.PLAYING)
        self.pipelines.append(pipeline)

    def on_sample(self, sink, monitor):
        # On GStreamer's streaming thread: one assignment, under Python's lock.
        sample = sink.emit("pull-sample")
        structure = sample.get_caps().get_structure(0)
        width, height = structure.get_value("width"), structure.get_value("height")
        buffer = sample.get_buffer()
        data = buffer.extract_dup(0, buffer.get_size())
        stride = len(data) // height
        self.frames[monitor] = (width, height,
                                [data[y * stride:y * stride + width * 3] for y in range(height)])
        if len(self.frames) == self.monitors and not self.listening:
            self.listening = True
            GLib.idle_add(self.listen)
        return Gst.FlowReturn.OK

    def picture(self):
        frames = [self.frames[monitor] for monitor in range(self.monitors)]
        height = frames[0][1]
        if any(frame[1] != height for frame in frames):
            return b""
        width = sum(frame[0] for frame in frames)
        rows = (b"".join(frame[2][y] for frame in frames) for y in range(height))
        return b"P6\n%d %d\n255\n" % (width, height) + b"".join(rows)

    def listen(self):
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(self.socket_path + ".new")
        server.listen(8)
        os.rename(self.socket_path + ".new", self.socket_path)
        channel = GLib.IOChannel.unix_new(server.fileno())
        GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IO_IN, self.on_request, server)
        return False

    def notify(self, method, signature, *values):
        self.session.call_sync(method, GLib.Variant(signature, values), 0, -1, None)

    def answer(self, words):
        if words[0] == "capture":
            return self.picture()
        if words[0] == "key":
            keysym = int(words[1], 16)
            self.notify("NotifyKeyboardKeysym", "(ub)", keysym, True)
            self.notify("NotifyKeyboardKeysym", "(ub)", keysym, False)
        elif words[0] == "button":
            code = int(words[1])
            self.notify("NotifyPointerButton", "(ib)", code, True)
            self.notify("NotifyPointerButton", "(ib)", code, False)
        elif words[0] == "move":
            self.notify("NotifyPointerMotionRelative", "(dd)", float(words[1]), float(words[2]))
        elif words[0] == "wheel":
            for axis, steps in enumerate((int(words[2]), int(words[1]))):
                if steps:
                    self.notify("NotifyPointerAxisDiscrete", "(ui)", axis, steps)
        else:
            return b"unknown\n"
        return b"ok\n"

    def on_request(self, _channel, _condition, server):
        connection, _ = server.accept()
        with connection:
            request = b""
            while not request.endswith(b"\n"):
                chunk = connection.recv(256)
                if not chunk:
                    break
                request += chunk
            words = request.decode().split()
            try:
                reply = self.answer(words) if words else b"unknown\n"
            except GLib.Error as error:
                reply = f"error {error.message}\n".encode()
            connection.sendall(reply)
        return True


def main():
    Gst.init(None)
    loop = GLib.MainLoop()
    Remote(sys.argv[1], int(sys.argv[2]))
    loop.run()


if __name__ == "__main__":
    main()
