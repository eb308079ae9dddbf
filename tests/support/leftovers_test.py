#!/usr/bin/python3
"""End-to-end tests killed in the middle leave no process behind.

    leftovers_test.py REAP CTEST BUILD_DIR X11_TESTS WAYLAND_TESTS

Each case starts a real e2e test, waits until the servers it starts are up,
kills it as ctest does at its time limit (or lets ctest do so), and counts
the processes that are still alive a few seconds later. This process is a
child subreaper (PR_SET_CHILD_SUBREAPER): whatever the killed test leaves,
however it left its process group or session, comes to it as its child and
is counted, then killed."""

import collections
import ctypes
import os
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36
UP_LIMIT = 20       # seconds for the servers to come up
GRACE = 5           # seconds for what is left to end by itself
XSCREENSAVER_TEST = "Xscreensaver.RunsTheSaverInItsWindowPastTheWatchdogAndEndsItOnAKey"
# A short test repeated: whenever it is killed, its servers are up or coming.
WAYLAND_TEST = ["--gtest_filter=SaverTest.FollowsTheOutputWhenItShrinks",
                "--gtest_repeat=1000"]
WESTON_TEST = ["--gtest_filter=Compositor/SecondCopy.EndsUnseenWhileTheFirstRuns/Weston",
               "--gtest_repeat=1000"]
MUTTER_TEST = ["--gtest_filter=Compositor/SecondCopy.EndsUnseenWhileTheFirstRuns/Mutter",
               "--gtest_repeat=1000"]


def processes():
    """pid -> (parent pid, state, name) of every process."""
    table = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", "rb") as stat:
                head, tail = stat.read().rsplit(b")", 1)
        except OSError:
            continue
        fields = tail.split()
        table[int(name)] = (int(fields[1]), fields[0].decode(),
                            head.split(b"(", 1)[1].decode(errors="replace"))
    return table


def below(root):
    """The live processes under `root`: pid -> name."""
    table, found, level = processes(), {}, {root}
    while level:
        level = {pid for pid, (parent, state, _) in table.items()
                 if parent in level and state != "Z"}
        found.update({pid: table[pid][2] for pid in level})
    return found


def reap_zombies():
    while True:
        try:
            if os.waitpid(-1, os.WNOHANG)[0] == 0:
                return
        except ChildProcessError:
            return


def run_case(name, command, wanted, kill):
    """Starts `command`, waits until processes with all the `wanted` names
    run under it, ends it with `kill` and gives what is left."""
    test = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + UP_LIMIT
    seen = {}
    while not collections.Counter(wanted) <= collections.Counter(seen.values()):
        if time.monotonic() > deadline or test.poll() is not None:
            test.kill()
            test.wait()
            return f"{name}: saw only {sorted(seen.values())} of {wanted} start"
        time.sleep(0.05)
        seen = below(test.pid)
    if kill:
        os.kill(test.pid, signal.SIGKILL)
    test.wait()
    deadline = time.monotonic() + GRACE
    while True:
        reap_zombies()
        left = below(os.getpid())
        if not left or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    for pid in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    reap_zombies()
    if left:
        return f"{name}: left {sorted(left.values())} of {sorted(seen.values())}"
    print(f"{name}: nothing left of {sorted(set(seen.values()))}")
    return None


def main():
    reap, ctest, build_dir, x11_tests, wayland_tests = sys.argv[1:6]
    if ctypes.CDLL(None).prctl(PR_SET_CHILD_SUBREAPER, ctypes.c_ulong(1), 0, 0, 0) != 0:
        sys.exit("cannot be a subreaper")
    python = sys.executable
    xscreensaver = ["Xvfb", "xscreensaver", "flitterpane"]
    sway = ["sway", "wayvnc", "swaymsg", "flitterpane"]
    weston = ["weston", "weston-desktop-", "flitterpane"]
    mutter = ["dbus-daemon", "pipewire", "wireplumber", "mutter", "python3", "flitterpane"]
    cases = [
        # ctest's own time limit, on a test whose hack is the daemon's child.
        ("ctest at its time limit",
         [ctest, "--test-dir", build_dir, "-R", "^" + XSCREENSAVER_TEST + "$", "--timeout", "8"],
         xscreensaver, False),
        ("the test under reap.py killed",
         [python, reap, x11_tests, "--gtest_filter=" + XSCREENSAVER_TEST], xscreensaver, True),
        ("the x11 test binary killed",
         [x11_tests, "--gtest_filter=" + XSCREENSAVER_TEST], xscreensaver, True),
        ("the test under reap.py killed", [python, reap, wayland_tests, *WAYLAND_TEST], sway, True),
        ("the wayland test binary killed", [wayland_tests, *WAYLAND_TEST], sway, True),
        ("the weston test binary killed", [wayland_tests, *WESTON_TEST], weston, True),
        # mutter in a D-Bus session of its own, with PipeWire beside it.
        ("the mutter test under reap.py killed", [python, reap, wayland_tests, *MUTTER_TEST],
         mutter, True),
        ("the mutter test binary killed", [wayland_tests, *MUTTER_TEST], mutter, True),
        # A server that makes itself a session of its own, as a wineserver
        # does, and one whose parent ended.
        ("a daemon under reap.py killed",
         [python, reap, "sh", "-c", "setsid sleep 300 & (sleep 301 &); exec sleep 302"],
         ["sleep"] * 3, True),
    ]
    failures = [failure for failure in (run_case(*case) for case in cases) if failure]
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
