#!/usr/bin/env python3
"""The program's window while yt-dlp prints a 400 MB title line, under Xvfb.

Usage: bench/flood_window_bench.py BUILD_DIR
ZV_BENCH_DISPLAY fixes the X server's display number (default: one the server picks).

A stand-in yt-dlp prints a progress line, a title line of 400 MB, another progress line, and
then waits. Reported: the program's CPU use (its own threads) over 3 s once the title is out,
its peak memory, and the time from the click on the cancel button to the job's end (its
temporary folder gone).
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from job_window_bench import Program, own_cpu, wait_for  # noqa: E402
from window_bench import start_display  # noqa: E402

STAND_IN = """#!/bin/sh
echo '__P__1|100|NA|NA|NA'
printf '__T__"'
head -c 400000000 /dev/zero | tr '\\0' a
printf '"\\n'
echo '__P__2|100|NA|NA|NA'
touch "$0.printed"
exec sleep 120
"""


def peak_memory_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bench")
    cpus = sorted(os.sched_getaffinity(0))[:4]
    server, display = start_display()
    try:
        with tempfile.TemporaryDirectory() as work:
            program = Program(build, display, work, cpus)
            try:
                ytdlp = os.path.join(program.bin, "yt-dlp")
                os.remove(ytdlp)
                with open(ytdlp, "w") as f:
                    f.write(STAND_IN)
                os.chmod(ytdlp, 0o755)
                program.start_job("https://example.invalid/v")
                wait_for(lambda: os.path.exists(ytdlp + ".printed"), 120, "the title line")
                time.sleep(1.0)
                cpu0, t0 = own_cpu(program.child.pid), time.monotonic()
                time.sleep(3.0)
                cpu = (own_cpu(program.child.pid) - cpu0) / (time.monotonic() - t0)
                clicked = time.monotonic()
                program.click(860, program.row_y)
                wait_for(lambda: not os.path.isdir(program.tmp), 120, "the cancel")
                cancel = time.monotonic() - clicked
                peak = peak_memory_mib(program.child.pid)
            finally:
                program.close()
    finally:
        server.terminate()
        server.wait()
    print(f"with a 400 MB title: {cpu * 100:.1f} % of a core while the job runs, "
          f"peak memory {peak:.0f} MiB, cancel {cancel:.2f} s from the click")


if __name__ == "__main__":
    main()
