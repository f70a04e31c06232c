#!/usr/bin/env python3
"""Side-by-side measurement of the program's window and two bare windows under Xvfb.

Usage: bench/window_bench.py BUILD_DIR [ROUNDS]
ZV_BENCH_DISPLAY fixes the X server's display number (default: one the server picks).

The program, a bare GLFW window that only clears and swaps (bench/bare_window) and a bare Dear
ImGui window that draws a screen like the program's (bench/imgui_window), both at the display's
rate, run on one virtual X server with Mesa's software OpenGL, in alternating rounds. Every CPU
figure is given twice: the client's own, and the client's with the X server's (which does the
client's drawing work on its side: a frame presented is a picture copied into the server).
Reported, as medians over the rounds with their spread:
  - time from start to the first frame shown (target: at most 50 ms after the bare window's);
  - frames presented per second and CPU use while the program's intro animates, against the bare
    windows drawing at the display's rate (targets: at most 60 per second, at most 1.2 x the bare
    window);
  - frames drawn and CPU use over 10 s of idle after the intro (targets: 0 frames, < 0.5 %);
  - peak resident memory (target: at most 25 MiB above the bare window).
All three write the moment of every frame shown to the file named by ZV_FRAME_LOG.
"""
import glob
import os
import statistics
import subprocess
import sys
import tempfile
import time

INTRO = (0.0, 1.8)  # seconds after the first frame: the title types, the row opens
IDLE = (2.5, 12.5)  # ten seconds after the intro has ended


def cpu_seconds(pid):
    """On-CPU time of every thread of the process, from the scheduler's nanosecond counters."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total / 1e9


def peak_rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def cpu_between(samples, start, end):
    """CPU seconds spent between two moments, interpolated from (moment, cpu) samples."""
    def at(moment):
        before = [s for s in samples if s[0] <= moment]
        after = [s for s in samples if s[0] >= moment]
        if not before or not after:
            return None
        (t0, c0), (t1, c1) = before[-1], after[0]
        return c0 if t1 == t0 else c0 + (c1 - c0) * (moment - t0) / (t1 - t0)
    a, b = at(start), at(end)
    return None if a is None or b is None else b - a


def measure(argv, env, duration, log_path, cpus, server_pid):
    launch = time.monotonic()
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             preexec_fn=lambda: os.sched_setaffinity(0, cpus))
    samples, server_samples, peak = [], [], 0
    while time.monotonic() - launch < duration and child.poll() is None:
        now = time.monotonic()
        samples.append((now, cpu_seconds(child.pid)))
        server_samples.append((now, cpu_seconds(server_pid)))
        peak = max(peak, peak_rss_kib(child.pid))
        time.sleep(0.02)
    if child.poll() is None:
        child.terminate()
    child.wait()
    with open(log_path) as f:
        frames = [float(line) for line in f if line.strip()]
    if not frames:
        raise RuntimeError(f"{argv[0]} showed no frame")
    first = frames[0]

    def window(span):
        """Frames a second, the client's CPU share, and the client's with the X server's."""
        start, end = first + span[0], first + span[1]
        count = sum(1 for t in frames if start <= t < end)
        cpu = cpu_between(samples, start, end)
        server = cpu_between(server_samples, start, end)
        if cpu is None or server is None:
            return count / (end - start), None, None
        return count / (end - start), cpu / (end - start), (cpu + server) / (end - start)

    return {
        "first_frame_ms": (first - launch) * 1000.0,
        "intro": window(INTRO),
        "idle_frames": sum(1 for t in frames if first + IDLE[0] <= t < first + IDLE[1]),
        "idle": window(IDLE),
        "peak_mib": peak / 1024.0,
    }


def start_display():
    """A virtual X server of its own: on the display ZV_BENCH_DISPLAY names (a number), so that two
    benchmarks can run side by side, else on one the server picks. Fails rather than use a
    display that another server holds."""
    fixed = os.environ.get("ZV_BENCH_DISPLAY", "")
    server = subprocess.Popen(
        ["Xvfb", *([":" + fixed.lstrip(":")] if fixed else []), "-displayfd", "1",
         "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    number = server.stdout.readline().strip()
    if not number:
        server.wait()
        raise RuntimeError(f"Xvfb did not start{' on :' + fixed if fixed else ''}")
    return server, ":" + number


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bench")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    clients = {
        "program": ([os.path.join(build, "src", "zovezavorarovero")], IDLE[1] + 1.5),
        "bare": ([os.path.join(build, "bench", "bare_window"), "3"], 4.0),
        "imgui": ([os.path.join(build, "bench", "imgui_window"), "3"], 4.0),
    }
    # All run on the same few processors, so other work on the machine disturbs them alike.
    cpus = sorted(os.sched_getaffinity(0))[:4]
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    server, display = start_display()
    results = {kind: [] for kind in clients}
    try:
        with tempfile.TemporaryDirectory() as home:
            log = os.path.join(home, "frames.txt")
            env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", ZV_FRAME_LOG=log,
                       XDG_DATA_HOME=os.path.join(home, "data"),
                       XDG_CONFIG_HOME=os.path.join(home, "config"))
            for _ in range(rounds):
                for kind, (argv, duration) in clients.items():
                    results[kind].append(measure(argv, env, duration, log, cpus, server.pid))
    finally:
        server.terminate()
        server.wait()

    def values(kind, pick):
        found = [pick(r) for r in results[kind]]
        return [v for v in found if v is not None]

    def median(kind, pick, scale=1.0):
        found = values(kind, pick)
        return statistics.median(found) * scale if found else float("nan")

    def spread(kind, pick, scale=1.0, digits=1):
        found = values(kind, pick)
        if not found:
            return "none"
        return f"{min(found) * scale:.{digits}f}-{max(found) * scale:.{digits}f}"

    def described(kind, pick, scale, unit, digits=1):
        return (f"{median(kind, pick, scale):.{digits}f}{unit} "
                f"({spread(kind, pick, scale, digits)})")

    print(f"rounds: {rounds}, display {display}, Mesa software OpenGL, processors {cpus}, "
          f"load {load}")
    print("first frame: " + ", ".join(
        f"{kind} {described(kind, lambda r: r['first_frame_ms'], 1, ' ms', 0)}"
        for kind in clients) + " (target: program <= bare + 50 ms)")
    print("intro (the bare windows at the display's rate):")
    for kind in clients:
        print(f"  {kind:>8}: {described(kind, lambda r: r['intro'][0], 1, ' frames/s')}, "
              f"{described(kind, lambda r: r['intro'][1], 100, ' %')} of a core, "
              f"{described(kind, lambda r: r['intro'][2], 100, ' %')} with the X server")
    with_server = {kind: median(kind, lambda r: r["intro"][2], 100) for kind in clients}
    alone = {kind: median(kind, lambda r: r["intro"][1], 100) for kind in clients}
    print(f"  ratios: program / bare {alone['program'] / alone['bare']:.2f} alone, "
          f"{with_server['program'] / with_server['bare']:.2f} with the X server; "
          f"program / imgui {alone['program'] / alone['imgui']:.2f} alone, "
          f"{with_server['program'] / with_server['imgui']:.2f} with the X server "
          f"(targets <= 60 frames/s, <= 1.2 x bare)")
    print(f"idle after the intro, 10 s: {median('program', lambda r: r['idle_frames']):.0f} frames, "
          f"{described('program', lambda r: r['idle'][1], 100, ' %', 3)} of a core, "
          f"{described('program', lambda r: r['idle'][2], 100, ' %', 3)} with the X server "
          f"(targets 0, < 0.5 %)")
    rss = {kind: median(kind, lambda r: r["peak_mib"]) for kind in clients}
    print("peak resident memory: " + ", ".join(
        f"{kind} {described(kind, lambda r: r['peak_mib'], 1, ' MiB')}" for kind in clients)
        + f"; program - bare {rss['program'] - rss['bare']:.1f} MiB (target <= 25 MiB)")


if __name__ == "__main__":
    main()
