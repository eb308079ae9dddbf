#!/usr/bin/python3
"""Flitterpane.scr end to end: the real saver under Wine on a private Xvfb,
driven with real input from xdotool.

    saver_e2e.py WINE_ENV SCR SEND_MESSAGE FRAMES_DIR CASE

$WINEPREFIX names the prefix the wine_prefix fixture made. Each case works
on a copy of it, hard links but for the registry files, with a wineserver
and an X server of its own
(Xvfb -displayfd picks a free display), so cases run side by side without
seeing each other's saver. Everything a case starts is stopped by pid, or
with `wineserver -k` for the copy, however the case ends."""

import math
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

import x_probe

GREY = (192, 192, 192)
# At 96 dpi the sprite's first bounce comes half a minute after the start.
SCREEN = (1280, 1600)
# Small enough that the sprite turns at a side and at the bottom within a few
# seconds.
SMALL_SCREEN = (320, 240)
# Monitors side by side, as X heads left to right, and which one Wine makes
# the primary. Small, and of other sizes than their neighbours, so that the
# butterfly reaches the primary's edges within seconds, where a window over
# any other box would let it fly on.
MONITOR_LAYOUTS = {
    "two_monitors": (((320, 240), (400, 300)), 0),
    "primary_on_the_right": (((320, 240), (400, 300)), 1),
    "three_monitors": (((320, 240), (400, 300), (360, 200)), 0),
    "three_monitors_primary_on_the_right": (((320, 240), (400, 300), (360, 200)), 2),
}
WATCH_TICKS = 50  # 10 s of flight
WAIT = 20  # seconds: generous, nothing here measures speed
# Each call of ShowCursor, as WINEDEBUG=+cursor logs it: the argument and the
# display counter it leaves (0 before the first call).
SHOW_CURSOR_TRACE = re.compile(rb"trace:cursor:NtUserShowCursor (\d+), count=(-?\d+)")
HIDDEN = [(0, -1)]                # hidden once, never shown again by the saver
REFUSED = [(1, 1)]                # shown once by Unload, never hidden
HIDDEN_THEN_UNLOADED = [(0, -1), (1, 0)]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def _link_or_copy(source, destination):
    # The wineserver rewrites its registry files in place: those are copied.
    if source.endswith(".reg"):
        shutil.copy2(source, destination)
    else:
        os.link(source, destination)


def _start_x_server(command, env=None):
    """An X server on a display it picks (-displayfd), and that display."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        [*command, "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset"], env=env,
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end, "rb") as reader:
        number = reader.readline().strip()  # empty if the server died
    if not number.isdigit():
        server.kill()
        server.wait()
        raise Failure(f"{command[0]} did not start")
    return server, ":" + number.decode()


class Session:
    def __init__(self, wine_env, scr, send_message, screen):
        self.wine_env, self.scr, self.send_message = wine_env, scr, send_message
        self.screen = screen  # a size, or a tuple of monitor sizes side by side
        self.processes = []
        self.traces = {}  # process -> the file its stderr goes to
        self.servers = []  # the X servers, the one the saver uses last
        self.probe = self.prefix = None

    def __enter__(self):
        try:
            self._start_x()
            self._copy_prefix()
            self.probe = x_probe.Probe(self.display)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        if self.prefix:
            subprocess.run([self.wine_env, "wineserver", "-k"], env=self.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shutil.rmtree(os.path.dirname(self.prefix), ignore_errors=True)
        if self.probe:
            self.probe.close()
        for server in reversed(self.servers):
            server.kill()
            server.wait()

    def _start_x(self):
        if isinstance(self.screen[0], int):
            server, self.display = _start_x_server(
                ["Xvfb", "-screen", "0", "%dx%dx24" % self.screen])
            self.servers.append(server)
            return
        # Wine takes its monitors from RandR where the server has it, and
        # Xvfb's one RandR output cannot be two, while its Xinerama heads all
        # stand at 0, 0. Xephyr (on an Xvfb of its own) with RandR off lays its
        # screens side by side as Xinerama heads, which Wine reads as monitors.
        width, height = sum(w for w, _ in self.screen), max(h for _, h in self.screen)
        server, host = _start_x_server(["Xvfb", "-screen", "0", f"{width}x{height}x24"])
        self.servers.append(server)
        heads = [argument for w, h in self.screen for argument in ("-screen", f"{w}x{h}")]
        server, self.display = _start_x_server(
            ["Xephyr", "+xinerama", "-extension", "RANDR", *heads], dict(os.environ, DISPLAY=host))
        self.servers.append(server)

    def _copy_prefix(self):
        template = os.environ["WINEPREFIX"]
        # Beside the template: hard links need the same file system.
        place = tempfile.mkdtemp(prefix="e2e-", dir=os.path.dirname(template))
        self.prefix = os.path.join(place, "prefix")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, DISPLAY=self.display)
        shutil.copytree(template, self.prefix, symlinks=True, copy_function=_link_or_copy)

    def start(self, *arguments):
        trace = os.path.join(os.path.dirname(self.prefix), f"stderr{len(self.processes)}")
        with open(trace, "wb") as stderr:
            process = subprocess.Popen(
                [self.wine_env, "env", "WINEDEBUG=+cursor", "wine", self.scr, *arguments],
                env=self.env, stderr=stderr)
        self.processes.append(process)
        self.traces[process] = trace
        return process

    def show_cursor_calls(self, process):
        """The ShowCursor calls of a saver that has ended, in order."""
        with open(self.traces[process], "rb") as trace:
            return [(int(argument), int(count))
                    for argument, count in SHOW_CURSOR_TRACE.findall(trace.read())]

    def wine(self, *command):
        subprocess.run([self.wine_env, "wine", *command], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, timeout=WAIT)

    def xdotool(self, *command):
        # Never `key --window`: Wine would believe the key is still held.
        subprocess.run(["xdotool", *command], env=self.env, check=True, timeout=WAIT)

    def resize_screen(self, width, height, add_only=False):
        """Xvfb's one output to a mode of this size (up to the size it started
        with), as a resolution change made outside Wine; or the mode only
        added to the output's list."""
        mode = f"{width}x{height}"
        xrandr = ["xrandr", "--display", self.display]
        listed = subprocess.run(xrandr, check=True, capture_output=True, text=True).stdout
        if not re.search(rf"^\s+{mode}\s", listed, re.MULTILINE):
            subprocess.run(xrandr + ["--newmode", mode, "0", str(width), "0", "0", "0",
                                     str(height), "0", "0", "0"], check=True)
            subprocess.run(xrandr + ["--addmode", "screen", mode], check=True)
        if not add_only:
            subprocess.run(xrandr + ["--output", "screen", "--mode", mode], check=True)


def ends_with_status_0(process, what):
    try:
        status = process.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"{what}: still running after {WAIT} s")
    check(status == 0, f"{what}: exit status {status}, not 0")


def show_cursor_calls_are(session, process, expected, what):
    calls = session.show_cursor_calls(process)
    check(calls == expected, f"{what}: ShowCursor calls (argument, counter) {calls}, "
          f"not {expected}")


def wait_until(condition, what):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.05)
    raise Failure(f"not within {WAIT} s: {what}")


def load_frames(frames_dir):
    """The five distinct frame pictures as they must look over the grey."""
    frames = []
    for i in range(5):
        rgb = subprocess.run(
            ["convert", os.path.join(frames_dir, f"frame{i}.gif"), "-background", "#C0C0C0",
             "-flatten", "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
        picture = x_probe.Picture(50, 50, rgb)
        frames.append((picture, picture.box_not_of(GREY)))
    return frames


def sprite_now(session, frames, area=None):
    """The top-left corner of the sprite if the screen shows one of the
    frames, pixel for pixel, over grey and nothing else that is not grey;
    only in `area` (x, y, width, height) and relative to it, if given."""
    shot = session.probe.screenshot()
    if area:
        shot = shot.region(*area)
    box = shot.box_not_of(GREY)
    for picture, (fx, fy, fw, fh) in frames if box else []:
        x, y = box[0] - fx, box[1] - fy
        if box[2:] == (fw, fh) and shot.region(x, y, 50, 50).rgb == picture.rgb:
            return x, y
    return None


def _f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def _nearest(value):  # lround: halves away from zero
    return int(math.copysign(math.floor(abs(value) + 0.5), value))


def flight_path(dpi, screen, ticks=400, shrunk=None):
    """Where the saver must draw the sprite's top-left corner, in pixels, after
    each flight tick (0: the start place): from 2700, 1530 twips, 50 across
    and 100 down a tick, a step turned when it carries the sprite further
    beyond an edge of the 50 by 50 frame's limits, all in 32-bit floats at
    1440 / dpi twips per pixel, rounded to the nearest pixel. `shrunk`, if
    given, is (tick, screen): the screen the flight finds from that tick on."""
    twips = _f32(1440 / dpi)
    size = _f32(50 * twips)

    def limits(screen):
        return _f32(_f32(screen[0] * twips) - size), _f32(_f32(screen[1] * twips) - size)

    left, top, step_x, step_y = 2700.0, 1530.0, 50.0, 100.0
    path = []
    for tick in range(ticks):
        path.append((_nearest(_f32(left / twips)), _nearest(_f32(top / twips))))
        limit_x, limit_y = limits(shrunk[1] if shrunk and tick + 1 >= shrunk[0] else screen)
        left, top = left + step_x, top + step_y  # whole twips: exact
        if (left < 0 and step_x < 0) or (limit_x < left and step_x > 0):
            step_x = -step_x
        if (top < 0 and step_y < 0) or (limit_y < top and step_y > 0):
            step_y = -step_y
    return path


def turns(path):
    """The ticks after which the path turns across and turns vertically."""
    def first_turn(axis):
        return next(tick for tick in range(1, len(path) - 1)
                    if (path[tick][axis] - path[tick - 1][axis]) *
                    (path[tick + 1][axis] - path[tick][axis]) < 0)
    return first_turn(0), first_turn(1)


class Follow:
    """The sprite along its path from the saver's start: each sighting on the
    path, no earlier than the last one and no further on than the time since
    then allows (a timer tick can come late, never early)."""

    def __init__(self, session, frames, path, area=None, each_look=None):
        self.session, self.frames, self.path = session, frames, path
        self.area = area  # where the saver flies it, if not the whole screen
        self.each_look = each_look  # a check made before each look for it
        self.tick, self.seen_at = 0, time.monotonic()

    def next(self):
        """The tick of the next sighting."""
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if self.each_look:
                self.each_look()
            place = sprite_now(self.session, self.frames, self.area)
            if place:
                return self._sighted(place)
            time.sleep(0.02)
        raise Failure(f"no frame of the butterfly, 50 by 50 over grey, within {WAIT} s")

    def until(self, tick):
        while self.tick < tick:
            self.next()
        return self.tick

    def _sighted(self, place):
        now = time.monotonic()
        latest = min(self.tick + int((now - self.seen_at) / 0.2) + 2, len(self.path) - 1)
        for tick in range(self.tick, latest + 1):
            if self.path[tick] == place:
                self.tick, self.seen_at = tick, now
                return tick
        raise Failure(f"sprite at {place[0]}, {place[1]}: not on its path between ticks "
                      f"{self.tick} and {latest} (there {self.path[self.tick]} to "
                      f"{self.path[latest]})")


def wait_for_saver_window(session):
    window = session.probe.wait_for_window("Flitterpane", time.monotonic() + WAIT)
    check(window is not None, f"no window \"Flitterpane\" mapped within {WAIT} s")
    return window


def case_runs(session, frames):
    check(not session.probe.pointer_is_blank(),
          "the pointer is blank before the saver starts: the probe cannot tell")
    saver = session.start("/S")
    window = wait_for_saver_window(session)
    check((window.x, window.y, window.width, window.height) == (0, 0, *SCREEN),
          f"window at {window.x}, {window.y}, {window.width} x {window.height}, "
          f"not over the whole {SCREEN[0]} x {SCREEN[1]} screen")
    # The timers start with the window, in the same phase: the first frame
    # comes with the first flight tick, so it shows at the start place or one
    # step on, never later.
    tick = Follow(session, frames, flight_path(96, SCREEN)).next()
    check(tick <= 1, f"the butterfly first seen at flight tick {tick}, not within the first")
    # Only now: until Wine has handled the first move over the window, whose
    # class has the arrow, it shows no pointer whether hidden or not.
    check(session.probe.pointer_is_blank(), "the pointer shows over the saver")
    check(saver.poll() is None, "the saver ended without being asked to")
    session.xdotool("key", "space")
    ends_with_status_0(saver, "after a key")
    show_cursor_calls_are(session, saver, HIDDEN, "after a key")


def flies_at(dpi):
    """Speed and turning points follow 1440 / dpi twips per pixel exactly,
    with 50 by 50 pixel frames, at a side and at the bottom."""
    def case(session, frames):
        session.wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                     "REG_DWORD", "/d", str(dpi), "/f")
        saver = session.start("/s")
        path = flight_path(dpi, SMALL_SCREEN)
        Follow(session, frames, path).until(max(turns(path)) + 3)
        session.xdotool("key", "Escape")
        ends_with_status_0(saver, "after a key")
    return case


# Alt alone comes as WM_SYSKEYDOWN, other keys as WM_KEYDOWN. Wine makes X
# buttons 4 and 5 WM_MOUSEWHEEL, 6 and 7 WM_MOUSEHWHEEL.
DISMISSALS = {"click": ("click", "1"), "right_click": ("click", "3"),
              "middle_click": ("click", "2"), "move": ("mousemove_relative", "1", "0"),
              "move_down": ("mousemove_relative", "0", "1"), "alt_key": ("key", "alt"),
              "wheel_up": ("click", "4"), "wheel_down": ("click", "5"),
              "wheel_left": ("click", "6"), "wheel_right": ("click", "7")}


def dismissed_by(name):
    def case(session, frames):
        saver = session.start("/S")
        wait_for_saver_window(session)
        # By the first frame the saver has taken the resting pointer's place
        # from the move Windows (and Wine) report when a window appears under
        # it, so a one-pixel move is a move away.
        Follow(session, frames, flight_path(96, SCREEN)).next()
        check(saver.poll() is None, "the saver ended while nothing happened")
        session.xdotool(*DISMISSALS[name])
        ends_with_status_0(saver, f"after {name}")
        show_cursor_calls_are(session, saver, HIDDEN, f"after {name}")
    return case


def keeps_flying(follow, saver, what):
    """Two more flight ticks, then still running: a quit request would have
    ended it on the first."""
    try:
        follow.until(follow.next() + 2)
    except Failure:
        check(saver.poll() is None, f"the saver ended after {what}")
        raise
    check(saver.poll() is None, f"the saver ended after {what}")


def case_held_button(session, frames):
    session.xdotool("mousedown", "1")
    saver = session.start("/S")
    follow = Follow(session, frames, flight_path(96, SCREEN))
    follow.next()
    session.xdotool("mouseup", "1")
    keeps_flying(follow, saver, "a button held since before the start was let go")
    session.xdotool("click", "1")
    ends_with_status_0(saver, "after a click")


def case_refusals(session, frames):
    for arguments in (["/c"], ["/c:1234"], ["/p", "1234"], ["/a", "1234"], []):
        refused = session.start(*arguments)
        ends_with_status_0(refused, f"started with {arguments}")
        show_cursor_calls_are(session, refused, REFUSED, f"started with {arguments}")
    mapped = session.probe.named("Flitterpane")
    check(not mapped, f"{len(mapped)} window(s) mapped by refused starts")


def case_second_copy(session, frames):
    first = session.start("/S")
    wait_for_saver_window(session)
    second = session.start("/S")
    ends_with_status_0(second, "the second copy")
    show_cursor_calls_are(session, second, REFUSED, "the second copy")
    check(len(session.probe.named("Flitterpane")) == 1, "the second copy mapped a window")
    check(first.poll() is None, "the first copy ended with the second")
    session.xdotool("key", "space")
    ends_with_status_0(first, "the first copy after a key")


def case_close(session, frames):
    saver = session.start("/S")
    wait_for_saver_window(session)
    # taskkill without /f posts WM_CLOSE to the process's windows.
    session.wine("taskkill", "/im", "Flitterpane.scr")
    ends_with_status_0(saver, "after WM_CLOSE")
    show_cursor_calls_are(session, saver, HIDDEN_THEN_UNLOADED, "after WM_CLOSE")


def case_end_session(session, frames):
    saver = session.start("/S")
    wait_for_saver_window(session)
    session.wine(session.send_message, "end_session")
    ends_with_status_0(saver, "after WM_ENDSESSION")
    show_cursor_calls_are(session, saver, HIDDEN_THEN_UNLOADED, "after WM_ENDSESSION")


def case_end_session_cancelled(session, frames):
    saver = session.start("/S")
    follow = Follow(session, frames, flight_path(96, SCREEN))
    follow.next()
    session.wine(session.send_message, "end_session_cancelled")
    keeps_flying(follow, saver, "WM_ENDSESSION with FALSE")
    session.xdotool("key", "space")
    ends_with_status_0(saver, "after a key")
    show_cursor_calls_are(session, saver, HIDDEN, "after a key")


def case_screen_resize(session, frames):
    def covers(size):
        wait_until(lambda: session.probe.geometry(window.id) == (0, 0, *size),
                   f"the window covers the {size[0]} x {size[1]} screen")

    low, grown, shrunk = (1280, 300), (1280, 1200), (1024, 400)
    session.resize_screen(*low)
    saver = session.start("/S")
    window = wait_for_saver_window(session)
    follow = Follow(session, frames, flight_path(96, low))
    follow.next()
    session.resize_screen(*grown)
    covers(grown)
    # On past where the low screen's bottom edge turned it, with grey all
    # round at every sighting: the new part of the screen is painted.
    follow.path = flight_path(96, grown)
    tick = follow.until(turns(flight_path(96, low))[1] + 3)
    # Then down to a bottom edge some ticks ahead: it turns there.
    follow.path = flight_path(96, shrunk)
    check(tick + 4 < turns(follow.path)[1], f"at tick {tick}: too late to shrink the screen")
    session.resize_screen(*shrunk)
    covers(shrunk)
    follow.until(turns(follow.path)[1] + 3)
    session.xdotool("key", "space")
    ends_with_status_0(saver, "after a key")


def case_shrink_far(session, frames):
    """A screen shrunk while the butterfly is far beyond its new bottom edge:
    it flies back in at its normal speed, fully inside within its distance
    in steps and two ticks."""
    small = (SCREEN[0], 120)
    twips = 15  # at 96 dpi
    session.resize_screen(*small, add_only=True)
    session.xdotool("mousemove", "0", "0")  # where the smaller screen leaves it
    saver = session.start("/S")
    wait_for_saver_window(session)
    before = Follow(session, frames, flight_path(96, SCREEN)).until(22)
    session.resize_screen(*small)
    deadline, inside = time.monotonic() + WAIT, None
    while time.monotonic() < deadline and not inside:
        # Seen whole only: a sprite cut by the bottom edge matches no frame.
        inside = sprite_now(session, frames)
    check(inside is not None, f"the butterfly not back within {WAIT} s")
    # Across it stays far from the edges, so where it stands across tells the
    # tick. Wine tells the saver of a change made outside it only some time
    # later: the flight finds the small screen from some tick soon after the
    # last sighting on, and then the path must be the one from there.
    tick = round((inside[0] * twips - 2700) / 50)
    found = [found for found in range(before + 1, before + 8)
             if flight_path(96, SCREEN, tick + 1, (found, small))[tick] == inside]
    check(found, f"at {inside} at tick {tick}: on no path from a shrink after tick {before}")
    last_before = found[0] - 1
    beyond = 1530 + 100 * last_before - (small[1] - 50) * twips
    check(beyond > 300, f"the butterfly only {beyond} twips beyond the new edge")
    entered = next(t for t, (_, y) in enumerate(flight_path(96, SCREEN, tick + 1, (found[0], small)))
                   if t >= found[0] and y + 50 <= small[1])
    check(entered - last_before <= math.ceil(beyond / 100) + 2,
          f"back inside {entered - last_before} ticks after the shrink, from {beyond} twips")
    check(saver.poll() is None, "the saver ended while nothing happened")
    session.xdotool("key", "space")
    ends_with_status_0(saver, "after a key")


def case_display_change(session, frames):
    """A resolution change made in Windows resizes the window while its
    WM_DISPLAYCHANGE is handled, not at the next tick: several changes, so
    that a tick falling inside one cannot hide a window left behind."""
    sizes = ((1024, 768), (800, 600))
    for size in sizes:
        session.resize_screen(*size, add_only=True)
    session.xdotool("mousemove", "0", "0")  # where no smaller screen moves it
    saver = session.start("/S")
    wait_for_saver_window(session)
    Follow(session, frames, flight_path(96, SCREEN)).next()
    for change in range(6):
        width, height = sizes[change % 2]
        status = subprocess.run([session.wine_env, "wine", session.send_message, "display_change",
                                 str(width), str(height)], env=session.env, timeout=WAIT).returncode
        check(status != 6, f"the window not {width} x {height} when the change to it returned")
        check(status == 0, f"send_message display_change {width} {height}: status {status}")
    check(saver.poll() is None, "the saver ended while nothing happened")
    session.xdotool("key", "space")
    ends_with_status_0(saver, "after a key")


def case_key_held(session, frames):
    """A key ends the saver when it goes down, not when it is let go."""
    saver = session.start("/S")
    wait_for_saver_window(session)
    Follow(session, frames, flight_path(96, SCREEN)).next()
    session.xdotool("keydown", "shift")
    try:
        ends_with_status_0(saver, "with a key held down")
    finally:
        session.xdotool("keyup", "shift")


def one_butterfly_on_the_primary(heads, primary):
    """The form's window covers the primary monitor alone and the butterfly
    flies there, turning at its edges; every other monitor has a grey cover,
    over which a key, a click, a move and the wheel end the saver as they do
    over the form."""
    lefts = [sum(w for w, _ in heads[:i]) for i in range(len(heads))]
    monitors = [(left, 0, w, h) for left, (w, h) in zip(lefts, heads)]
    primary_area = monitors[primary]
    cover_areas = [area for i, area in enumerate(monitors) if i != primary]

    def case(session, frames):
        def covers_grey():
            shot = session.probe.screenshot()
            for x, y, w, h in cover_areas:
                check(shot.region(x, y, w, h).box_not_of(GREY) is None,
                      f"the monitor at {x}, {y}, {w} x {h} is not all grey")

        def start_over(cover):
            """A saver started with the pointer resting over a cover, and the
            butterfly followed from its first frame."""
            x, y, w, h = cover
            session.xdotool("mousemove", str(x + w // 2), str(y + h // 2))
            saver = session.start("/S")
            window = wait_for_saver_window(session)
            follow = Follow(session, frames, flight_path(96, primary_area[2:]), primary_area)
            follow.next()
            # From the first frame on: the covers are painted by then.
            follow.each_look = covers_grey
            covers_grey()
            return saver, window, follow

        session.wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "PrimaryMonitor",
                     "/t", "REG_SZ", "/d", str(primary), "/f")
        saver, window, follow = start_over(cover_areas[0])
        check((window.x, window.y, window.width, window.height) == primary_area,
              f"window at {window.x}, {window.y}, {window.width} x {window.height}, "
              f"not over the primary monitor, {primary_area}")
        mapped = [(w.x, w.y, w.width, w.height) for w in session.probe.collect()]
        for area in cover_areas:
            check(area in mapped, f"no window mapped over the monitor {area}")
        follow.until(WATCH_TICKS)
        check(session.probe.pointer_is_blank(), "the pointer shows over a cover")
        for i, (name, action) in enumerate((("key", ("key", "space")),
                                             ("click", ("click", "1")),
                                             ("move", ("mousemove_relative", "1", "0")),
                                             ("wheel turn", ("click", "5")))):
            if i > 0:
                saver = start_over(cover_areas[i % len(cover_areas)])[0]
            check(saver.poll() is None, "the saver ended while nothing happened")
            session.xdotool(*action)
            ends_with_status_0(saver, f"after a {name} over a cover")
            show_cursor_calls_are(session, saver, HIDDEN, f"after a {name} over a cover")

    return case


CASES = {name[len("case_"):]: function for name, function in globals().items()
         if name.startswith("case_")}
CASES.update({name: dismissed_by(name) for name in DISMISSALS})
CASES.update({f"dpi{dpi}": flies_at(dpi) for dpi in (120, 110)})
CASES.update({name: one_butterfly_on_the_primary(*layout)
              for name, layout in MONITOR_LAYOUTS.items()})
SCREENS = {"dpi120": SMALL_SCREEN, "dpi110": SMALL_SCREEN,
           **{name: heads for name, (heads, _) in MONITOR_LAYOUTS.items()}}


def main():
    # A timeout's SIGTERM still stops the servers the case started.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))
    wine_env, scr, send_message, frames_dir, case = sys.argv[1:]
    frames = load_frames(frames_dir)
    try:
        with Session(wine_env, scr, send_message, SCREENS.get(case, SCREEN)) as session:
            CASES[case](session, frames)
    except Failure as failure:
        print(f"FAIL {case}: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
