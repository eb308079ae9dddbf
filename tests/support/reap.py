#!/usr/bin/python3
"""Runs one test so that nothing it starts outlives it, however it ends.

    reap.py COMMAND [ARGS...]

ctest ends a test that runs past its time with SIGKILL to the one process it
started, and a server that test started (Xvfb, sway, wayvnc, a wineserver that
made itself a session of its own) would be re-parented to PID 1 and live on.
So the process ctest starts is only a stand-in: a child of it, which ctest
does not know, runs COMMAND as a child subreaper (PR_SET_CHILD_SUBREAPER), so
every process under COMMAND whose parent ends comes to it, however far it ran
from its process group or session. It learns of the stand-in's end from
PR_SET_PDEATHSIG, and once COMMAND has ended or the stand-in is gone it kills
all that is left under it. The stand-in exits as COMMAND did."""

import ctypes
import os
import resource
import signal
import sys

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
_libc = ctypes.CDLL(None, use_errno=True)


def _prctl(option, value):
    if _libc.prctl(option, ctypes.c_ulong(value), 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl")


def _children():
    """The pids whose parent is this process (zombies too: they wait to be
    reaped)."""
    me, found = os.getpid(), []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", "rb") as stat:
                # pid (comm) state ppid ...: comm may hold spaces and ')'.
                fields = stat.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue  # ended meanwhile
        if int(fields[1]) == me:
            found.append(int(name))
    return found


def _kill_all_below():
    """SIGKILL to every process under this one until none is left: each
    killed process's children come here in turn, as orphans do to a
    subreaper."""
    while True:
        for pid in _children():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            os.waitpid(-1, 0)
        except ChildProcessError:
            return


def _end_as(status):
    """Exits as a process with wait status `status` did."""
    if os.WIFSIGNALED(status):
        number = os.WTERMSIG(status)
        # Python's own core is of no use to anyone.
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        signal.signal(number, signal.SIG_DFL)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, {number})
        os.kill(os.getpid(), number)
    sys.exit(os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 1)


def _guard(command, stand_in):
    _prctl(PR_SET_CHILD_SUBREAPER, 1)
    watched = {signal.SIGCHLD, signal.SIGTERM}
    signal.pthread_sigmask(signal.SIG_BLOCK, watched)
    # The stand-in's end as SIGTERM; it may have ended before this was set.
    _prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    status = None
    if os.getppid() == stand_in:
        test = os.fork()
        if test == 0:
            signal.pthread_sigmask(signal.SIG_UNBLOCK, watched)
            try:
                os.execvp(command[0], command)
            finally:
                os._exit(127)
        while status is None:
            if signal.sigwaitinfo(watched).si_signo == signal.SIGTERM:
                break  # the stand-in is gone: no one waits for the status
            while True:
                try:
                    pid, wait_status = os.waitpid(-1, os.WNOHANG)
                except ChildProcessError:
                    break
                if pid == 0:
                    break
                if pid == test:
                    status = wait_status
    _kill_all_below()
    if status is None:
        os._exit(1)
    _end_as(status)


def main():
    command = sys.argv[1:]
    if not command:
        sys.exit("usage: reap.py COMMAND [ARGS...]")
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    stand_in = os.getpid()
    guard = os.fork()
    if guard == 0:
        _guard(command, stand_in)
    # ctest's SIGTERM or SIGINT ends the stand-in by their default action; the
    # guard then takes everything down.
    _, status = os.waitpid(guard, 0)
    _end_as(status)


if __name__ == "__main__":
    main()
