#!/usr/bin/env python3
"""Side-by-side measurement of the program's window and a bare GLFW window under Xvfb.

Usage: bench/window_bench.py BUILD_DIR [ROUNDS]

Both run on one virtual X server with Mesa's software OpenGL, in alternating rounds. Reported,
as medians over the rounds:
  - time from start to the first frame shown (target: at most 50 ms after the bare window's);
  - frames presented per second and CPU use while the program's intro animates, against the bare
    window drawing at the display's rate (targets: at most 60 per second, at most 1.2 x the bare
    window);
  - frames drawn and CPU use over 10 s of idle after the intro (targets: 0 frames, < 0.5 %);
  - peak resident memory (target: at most 25 MiB above the bare window).
Both programs write the moment of every frame shown to the file named by ZV_FRAME_LOG.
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


def measure(argv, env, duration, log_path, cpus):
    launch = time.monotonic()
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             preexec_fn=lambda: os.sched_setaffinity(0, cpus))
    samples, peak = [], 0
    while time.monotonic() - launch < duration and child.poll() is None:
        samples.append((time.monotonic(), cpu_seconds(child.pid)))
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
        start, end = first + span[0], first + span[1]
        count = sum(1 for t in frames if start <= t < end)
        cpu = cpu_between(samples, start, end)
        return count / (end - start), (None if cpu is None else cpu / (end - start))

    return {
        "first_frame_ms": (first - launch) * 1000.0,
        "intro": window(INTRO),
        "idle_frames": sum(1 for t in frames if first + IDLE[0] <= t < first + IDLE[1]),
        "idle": window(IDLE),
        "peak_mib": peak / 1024.0,
    }


def start_display():
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    number = server.stdout.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bench")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    program = os.path.join(build, "src", "zovezavorarovero")
    bare = os.path.join(build, "bench", "bare_window")
    # Both run on the same few processors, so other work on the machine disturbs them alike.
    cpus = sorted(os.sched_getaffinity(0))[:4]
    server, display = start_display()
    results = {"program": [], "bare": []}
    try:
        with tempfile.TemporaryDirectory() as home:
            log = os.path.join(home, "frames.txt")
            env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", ZV_FRAME_LOG=log,
                       XDG_DATA_HOME=os.path.join(home, "data"),
                       XDG_CONFIG_HOME=os.path.join(home, "config"))
            for _ in range(rounds):
                results["program"].append(measure([program], env, IDLE[1] + 1.5, log, cpus))
                results["bare"].append(measure([bare, "3"], env, 4.0, log, cpus))
    finally:
        server.terminate()
        server.wait()

    def median(kind, pick):
        values = [pick(r) for r in results[kind]]
        values = [v for v in values if v is not None]
        return statistics.median(values) if values else float("nan")

    ours_ttff = median("program", lambda r: r["first_frame_ms"])
    bare_ttff = median("bare", lambda r: r["first_frame_ms"])
    ours_fps = median("program", lambda r: r["intro"][0])
    bare_fps = median("bare", lambda r: r["intro"][0])
    ours_cpu = median("program", lambda r: r["intro"][1]) * 100
    bare_cpu = median("bare", lambda r: r["intro"][1]) * 100
    idle_frames = median("program", lambda r: r["idle_frames"])
    idle_cpu = median("program", lambda r: r["idle"][1]) * 100
    ours_rss = median("program", lambda r: r["peak_mib"])
    bare_rss = median("bare", lambda r: r["peak_mib"])
    print(f"rounds: {rounds}, display {display}, Mesa software OpenGL, processors {cpus}")
    print(f"first frame: program {ours_ttff:.0f} ms, bare window {bare_ttff:.0f} ms (target <= bare + 50 ms)")
    print(f"intro: program {ours_fps:.1f} frames/s at {ours_cpu:.1f} % of a core; "
          f"bare window {bare_fps:.1f} frames/s at {bare_cpu:.1f} %; "
          f"ratio {ours_cpu / bare_cpu:.2f} (targets <= 60 frames/s, <= 1.2)")
    print(f"idle after the intro, 10 s: {idle_frames:.0f} frames, {idle_cpu:.3f} % of a core "
          f"(targets 0, < 0.5 %)")
    print(f"peak resident memory: program {ours_rss:.1f} MiB, bare window {bare_rss:.1f} MiB, "
          f"difference {ours_rss - bare_rss:.1f} MiB (target <= 25 MiB)")


if __name__ == "__main__":
    main()
