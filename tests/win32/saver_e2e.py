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

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import x_probe

GREY = (192, 192, 192)
# Large enough that the sprite's first bounce comes half a minute after the
# start or later, at 96 and at 120 dpi: every sighting lies on the first
# stretch of its path.
SCREEN = (1280, 1600)
WAIT = 20  # seconds: generous, nothing here measures speed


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


class Session:
    def __init__(self, wine_env, scr, send_message):
        self.wine_env, self.scr, self.send_message = wine_env, scr, send_message
        self.processes = []
        self.xvfb = self.probe = self.prefix = None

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
        if self.xvfb:
            self.xvfb.kill()
            self.xvfb.wait()

    def _start_x(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as reader:
            number = reader.readline().strip()  # empty if Xvfb died
        check(number.isdigit(), "Xvfb did not start")
        self.display = ":" + number.decode()

    def _copy_prefix(self):
        template = os.environ["WINEPREFIX"]
        # Beside the template: hard links need the same file system.
        place = tempfile.mkdtemp(prefix="e2e-", dir=os.path.dirname(template))
        self.prefix = os.path.join(place, "prefix")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, DISPLAY=self.display)
        shutil.copytree(template, self.prefix, symlinks=True, copy_function=_link_or_copy)

    def start(self, *arguments):
        process = subprocess.Popen([self.wine_env, "wine", self.scr, *arguments], env=self.env)
        self.processes.append(process)
        return process

    def wine(self, *command):
        subprocess.run([self.wine_env, "wine", *command], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, timeout=WAIT)

    def xdotool(self, *command):
        # Never `key --window`: Wine would believe the key is still held.
        subprocess.run(["xdotool", *command], env=self.env, check=True, timeout=WAIT)


def ends_with_status_0(process, what):
    try:
        status = process.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"{what}: still running after {WAIT} s")
    check(status == 0, f"{what}: exit status {status}, not 0")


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


def find_sprite(session, frames):
    """The top-left corner of the sprite once the screen shows one of the
    frames, pixel for pixel, over grey and nothing else that is not grey."""
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        shot = session.probe.screenshot()
        box = shot.box_not_of(GREY)
        for picture, (fx, fy, fw, fh) in frames if box else []:
            x, y = box[0] - fx, box[1] - fy
            if box[2:] == (fw, fh) and shot.region(x, y, 50, 50).rgb == picture.rgb:
                return x, y
        time.sleep(0.05)
    raise Failure(f"no frame of the butterfly, 50 by 50 over grey, within {WAIT} s")


def wait_for_saver_window(session):
    window = session.probe.wait_for_window("Flitterpane", time.monotonic() + WAIT)
    check(window is not None, f"no window \"Flitterpane\" mapped within {WAIT} s")
    return window


def check_on_first_stretch(x, y, twips_per_pixel):
    # The sprite starts at 2700, 1530 twips and moves 50 across and 100 down a
    # tick, so until its first bounce y - 2x stays (1530 - 5400) / twips per
    # pixel, give or take the rounding of each coordinate to whole pixels.
    expected = (1530 - 2 * 2700) / twips_per_pixel
    check(abs((y - 2 * x) - expected) <= 1.5,
          f"sprite at {x}, {y}: off the path of {twips_per_pixel} twips per pixel "
          f"(y - 2x = {y - 2 * x}, expected {expected})")


def case_runs(session, frames):
    check(not session.probe.pointer_is_blank(),
          "the pointer is blank before the saver starts: the probe cannot tell")
    saver = session.start("/S")
    window = wait_for_saver_window(session)
    check((window.x, window.y, window.width, window.height) == (0, 0, *SCREEN),
          f"window at {window.x}, {window.y}, {window.width} x {window.height}, "
          f"not over the whole {SCREEN[0]} x {SCREEN[1]} screen")
    wait_until(session.probe.pointer_is_blank, "the pointer is hidden")
    x, y = find_sprite(session, frames)
    check_on_first_stretch(x, y, 15)
    check(saver.poll() is None, "the saver ended without being asked to")
    session.xdotool("key", "space")
    ends_with_status_0(saver, "after a key")


def case_dpi120(session, frames):
    session.wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                 "REG_DWORD", "/d", "120", "/f")
    saver = session.start("/s")
    wait_for_saver_window(session)
    x, y = find_sprite(session, frames)  # still 50 by 50 pixels
    check_on_first_stretch(x, y, 12)
    session.xdotool("key", "Escape")
    ends_with_status_0(saver, "after a key")


# Alt alone comes as WM_SYSKEYDOWN, other keys as WM_KEYDOWN.
DISMISSALS = {"click": ("click", "1"), "move": ("mousemove_relative", "1", "0"),
              "alt_key": ("key", "alt")}


def dismissed_by(name):
    def case(session, frames):
        saver = session.start("/S")
        wait_for_saver_window(session)
        # By the first frame the saver has taken the resting pointer's place
        # from the move Windows (and Wine) report when a window appears under
        # it, so a one-pixel move is a move away.
        find_sprite(session, frames)
        check(saver.poll() is None, "the saver ended while nothing happened")
        session.xdotool(*DISMISSALS[name])
        ends_with_status_0(saver, f"after {name}")
    return case


def case_refusals(session, frames):
    for arguments in (["/c"], ["/c:1234"], ["/p", "1234"], ["/a", "1234"], []):
        ends_with_status_0(session.start(*arguments), f"started with {arguments}")
    mapped = session.probe.named("Flitterpane")
    check(not mapped, f"{len(mapped)} window(s) mapped by refused starts")


def case_second_copy(session, frames):
    first = session.start("/S")
    wait_for_saver_window(session)
    ends_with_status_0(session.start("/S"), "the second copy")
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


def case_end_session(session, frames):
    saver = session.start("/S")
    wait_for_saver_window(session)
    session.wine(session.send_message, "end_session")
    ends_with_status_0(saver, "after WM_ENDSESSION")


CASES = {name[len("case_"):]: function for name, function in globals().items()
         if name.startswith("case_")}
CASES.update({name: dismissed_by(name) for name in DISMISSALS})


def main():
    # A timeout's SIGTERM still stops the servers the case started.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))
    wine_env, scr, send_message, frames_dir, case = sys.argv[1:]
    frames = load_frames(frames_dir)
    try:
        with Session(wine_env, scr, send_message) as session:
            CASES[case](session, frames)
    except Failure as failure:
        print(f"FAIL {case}: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
