"""How a helper script of this folder tells the test its port, and when it ends.

Left alone, a script prints "PORT <n>" on standard output and runs until its parent ends it. A
test that can neither read a Unix child's output nor end it (a Windows test program under Wine)
gives it --control DIR instead: the script then writes its port to DIR/port (whole, by a
rename), a script that runs to its end writes DIR/status (its exit code and complaint), and it
ends by itself once DIR is gone or the process --watch-pid has ended, so that a test that
crashed leaves no script behind for longer than that process lives.
"""
import os
import threading
import time


def add_arguments(parser):
    parser.add_argument("--control")
    parser.add_argument("--watch-pid", type=int)


def _alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def _watch(folder, pid):
    while os.path.isdir(folder) and (pid is None or _alive(pid)):
        time.sleep(0.2)
    os._exit(0)


def watch(args):
    """Ends the whole script once the test is gone; call first."""
    if args.control:
        threading.Thread(target=_watch, args=(args.control, args.watch_pid), daemon=True).start()


def _write_whole(args, name, text):
    temporary = os.path.join(args.control, name + ".new")
    with open(temporary, "w") as out:
        out.write(text)
    os.rename(temporary, os.path.join(args.control, name))


def announce_port(args, port):
    if args.control:
        _write_whole(args, "port", f"{port}\n")
    else:
        print(f"PORT {port}", flush=True)


def report_status(args, code, complaint=""):
    """For a script that runs to its end: what the test reads instead of its exit status."""
    if args.control:
        _write_whole(args, "status", f"{code}\n{complaint}")
