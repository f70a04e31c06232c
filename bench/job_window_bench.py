#!/usr/bin/env python3
"""The program's window while a job runs and after each of its effects, under Xvfb.

Usage: bench/job_window_bench.py BUILD_DIR [ROUNDS]
ZV_BENCH_DISPLAY fixes the X server's display number and ZV_BENCH_PORT the media server's port
(defaults: ones they pick).

The program runs on a virtual X server with Mesa's software OpenGL, driven with xdotool, with
Debian's yt-dlp and ffmpeg found in its data folder and a local HTTP server sending a 20 s test
video at about 32 KiB/s, so that a download lasts some 20 s. Reported, as medians over the
rounds:
  - frames presented per second and the program's own CPU use during the download (utime +
    stime of /proc/<pid>/stat: its threads only, yt-dlp and ffmpeg not counted), alone and with
    the X server's over the same time, against the bare clearing window (bench/bare_window) and
    the bare Dear ImGui window drawing a screen like the program's (bench/imgui_window), both at
    60 frames a second for as long, counted the same way (targets: at most 60 frames per second,
    at most 0.3 x the bare window's CPU; the program builds a frame only when something is due
    to change, and draws again and copies onto the screen only the box that changed);
  - for every effect (the finished job's flash, fade and confetti; the cancelled notice; the
    error's shake and fade; the menu's unfolding; the button's lift): how long after the effect's
    own end the last frame came (target: within 1 s), then frames and CPU over the next 5 s
    (targets: 0 frames, under 0.5 % of a core).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_bench import start_display  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICK = os.sysconf("SC_CLK_TCK")
SETTLE = 1.0  # the last frame may come at most this long after an effect's end
INTRO = 2.0  # the intro is over this long after the window shows (1.87 s from its first frame)
QUIET = 5.0  # then this long without frames

# Effect lengths, seconds from the moment the program sees their cause.
FLASH, DONE_FADE = 0.42, 0.2
CONFETTI_FALL = 1.3  # the slowest square, thrown up at 500 px/s from the bar, leaves the window
CANCEL_NOTICE = 1.6
SHAKE = 0.42
MENU_UNFOLD = 0.08
LIFT = 0.08


def own_cpu(pid):
    """CPU seconds of the process's own threads (children are counted apart, in cutime)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def frames_in(log, start, end):
    try:
        with open(log) as f:
            return [t for t in (float(line) for line in f if line.strip()) if start <= t < end]
    except OSError:
        return []


def last_frame(log):
    try:
        with open(log) as f:
            lines = [line for line in f if line.strip()]
        return float(lines[-1]) if lines else None
    except OSError:
        return None


def wait_for(condition, limit, what):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.02)
    raise RuntimeError(f"timed out waiting for {what}")


class Program:
    """The program on the display, with its own data folder, output folder and frame log."""

    def __init__(self, build, display, work, cpus):
        self.display, self.work = display, work
        data = os.path.join(work, "data")
        self.bin = os.path.join(data, "ZovezaVorarovero", "bin")
        self.tmp = os.path.join(data, "ZovezaVorarovero", "tmp")
        self.out = os.path.join(work, "out")
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.bin)
        os.makedirs(self.out)
        for tool in ("yt-dlp", "ffmpeg", "ffprobe"):
            os.symlink(f"/usr/bin/{tool}", os.path.join(self.bin, tool))
        with open(os.path.join(data, "ZovezaVorarovero", "config.txt"), "w") as f:
            f.write(f"dir={self.out}\nfmt=mp4\n")
        self.log = os.path.join(work, "frames.txt")
        env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", ZV_FRAME_LOG=self.log,
                   XDG_DATA_HOME=data, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   HOME=work)
        self.child = subprocess.Popen([os.path.join(build, "src", "zovezavorarovero")], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      preexec_fn=lambda: os.sched_setaffinity(0, cpus))
        wait_for(lambda: self.xdotool("search", "--name", "^ZovezaVorarovero$"), 30, "the window")
        self.window = self.xdotool("search", "--name", "^ZovezaVorarovero$").split()[0]
        # The intro: it builds frames only when a step is due, which can look like rest.
        self.settle(time.monotonic() + INTRO)
        self.row_y = self.find_row()

    def xdotool(self, *arguments):
        run = subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=self.display),
                             capture_output=True, text=True)
        return run.stdout.strip() if run.returncode == 0 else ""

    def pixel_column(self, x):
        """The darkest channel of every pixel of column x of the window."""
        shot = subprocess.run(["import", "-window", self.window, "-crop", f"1x620+{x}+0",
                               "-depth", "8", "gray:-"],
                              env=dict(os.environ, DISPLAY=self.display), capture_output=True)
        return shot.stdout

    def find_row(self):
        # The download button is the first black run in its column below the title's band. On a
        # loaded machine the intro may pause long enough to pass for rest before the row opens.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            column = self.pixel_column(860)
            for y in range(250, len(column)):
                if column[y] < 24:
                    top = y
                    while y < len(column) and column[y] < 24:
                        y += 1
                    return (top + y) // 2
            time.sleep(0.2)
        raise RuntimeError("no download button found")

    def click(self, x, y):
        self.xdotool("mousemove", str(x), str(y), "click", "1")

    def settle(self, not_before=0.0, limit=30.0):
        """Waits until the program has stopped drawing; the time of its last frame. The frame log
        is written out whenever the window goes idle, so once the program spends (almost) no CPU
        for a while, the log is complete. A frame that draws what is already shown is built but
        not presented and costs next to nothing, so a still picture within an effect (the
        cancelled notice) looks like rest: the wait starts at the effect's end, `not_before`."""
        while time.monotonic() < not_before:
            time.sleep(0.05)
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            before = own_cpu(self.child.pid)
            time.sleep(0.5)
            if own_cpu(self.child.pid) - before <= 1.0 / TICK:
                return last_frame(self.log)
        raise RuntimeError("the window never came to rest")

    def quiet_after(self, moment):
        """Frames and CPU share over QUIET seconds starting at `moment`, once they have passed."""
        cpu0 = own_cpu(self.child.pid)
        start = time.monotonic()
        time.sleep(QUIET)
        cpu = (own_cpu(self.child.pid) - cpu0) / (time.monotonic() - start)
        return len(frames_in(self.log, moment, moment + QUIET)), cpu

    def start_job(self, link):
        """Types the link and presses the button, again if the keys were lost; the press's time."""
        for _ in range(4):
            self.xdotool("windowfocus", "--sync", self.window)
            self.click(300, self.row_y)
            # Held: the toolkit reads keys once a frame and misses a quicker tap.
            self.xdotool("keydown", "ctrl+a", "sleep", "0.1", "keyup", "ctrl+a")
            before = len(frames_in(self.log, 0.0, float("inf")))
            self.xdotool("type", "--delay", "5", link)
            # The window takes about one typed key a frame, and each shows: the press must come
            # after the last. Its frames are in the log once it rests.
            try:
                wait_for(lambda: len(frames_in(self.log, 0.0, float("inf"))) - before >= len(link),
                         30, "the link typed")
            except RuntimeError:
                continue
            self.settle()
            pressed = time.monotonic()
            self.click(860, self.row_y)
            try:
                wait_for(lambda: os.path.isdir(self.tmp), 10, "the job to start")
                return pressed
            except RuntimeError:
                continue
        raise RuntimeError("the job never started")

    def close(self):
        if self.child.poll() is None:
            self.child.terminate()
            self.child.wait()


def effect(program, trigger, effect_end):
    """Runs `trigger`, which returns the moment the effect's cause was seen; the lateness of the
    last frame after the effect's end, and the frames and CPU of the quiet that follows."""
    cause = trigger()
    last = program.settle(cause + effect_end)
    frames, cpu = program.quiet_after(last + 1e-6)
    return {"late": last - (cause + effect_end), "frames": frames, "cpu": cpu}


def bare_window(build, name, display, work, cpus, server_pid, seconds):
    """Frames a second, CPU share and CPU share with the X server's of one of the bare windows
    drawing at the display's rate for `seconds`, from its second second on."""
    log = os.path.join(work, name + ".txt")
    env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", ZV_FRAME_LOG=log)
    bare = subprocess.Popen([os.path.join(build, "bench", name), str(seconds + 1.0)],
                            env=env, preexec_fn=lambda: os.sched_setaffinity(0, cpus))
    time.sleep(1.0)
    cpu0, x0, t0 = own_cpu(bare.pid), own_cpu(server_pid), time.monotonic()
    time.sleep(seconds - 1.0)
    cpu, x, t1 = own_cpu(bare.pid), own_cpu(server_pid), time.monotonic()
    bare.wait()
    return {"fps": len(frames_in(log, t0, t1)) / (t1 - t0), "cpu": (cpu - cpu0) / (t1 - t0),
            "with_x": (cpu - cpu0 + x - x0) / (t1 - t0)}


def one_round(build, display, server_pid, work, cpus, server_port):
    results = {}
    slow = f"http://127.0.0.1:{server_port}/slow/long.mp4"
    program = Program(build, display, work, cpus)
    try:
        # The download, measured from a second after the press to the file's arrival.
        pressed = program.start_job(slow)
        time.sleep(1.0)
        cpu0, x0, t0 = own_cpu(program.child.pid), own_cpu(server_pid), time.monotonic()
        wait_for(lambda: os.listdir(program.out), 120, "the download")
        done = time.monotonic()
        cpu = (own_cpu(program.child.pid) - cpu0) / (done - t0)
        with_x = cpu + (own_cpu(server_pid) - x0) / (done - t0)
        last = program.settle(done + FLASH + max(DONE_FADE, CONFETTI_FALL))
        frames = frames_in(program.log, t0, done)
        results["job"] = {"seconds": done - pressed, "fps": len(frames) / (done - t0), "cpu": cpu,
                          "with_x": with_x}
        quiet_frames, quiet_cpu = program.quiet_after(last + 1e-6)
        results["done"] = {"late": last - (done + FLASH + max(DONE_FADE, CONFETTI_FALL)),
                           "frames": quiet_frames, "cpu": quiet_cpu}

        def cancel():
            for name in os.listdir(program.out):  # else yt-dlp finds the file already there
                os.remove(os.path.join(program.out, name))
            program.start_job(slow)
            time.sleep(2.0)
            program.click(860, program.row_y)
            wait_for(lambda: not os.path.isdir(program.tmp), 30, "the cancel")
            return time.monotonic()
        results["cancelled"] = effect(program, cancel, CANCEL_NOTICE)

        def fail():
            program.start_job(f"http://127.0.0.1:{server_port}/missing.mp4")
            wait_for(lambda: not os.path.isdir(program.tmp), 30, "the failure")
            return time.monotonic()
        results["failed"] = effect(program, fail, max(SHAKE, DONE_FADE))

        def open_menu():
            program.click(640, program.row_y)  # the format button
            return time.monotonic()
        results["menu"] = effect(program, open_menu, MENU_UNFOLD)
        program.xdotool("key", "Escape")
        program.settle()

        def lift():
            program.xdotool("mousemove", "850", str(program.row_y))
            return time.monotonic()
        results["lift"] = effect(program, lift, LIFT)
    finally:
        program.close()

    # The bare windows at the display's rate for as long as the download took.
    for name in ("bare_window", "imgui_window"):
        results[name] = bare_window(build, name, display, work, cpus, server_pid,
                                    results["job"]["seconds"])
    return results


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bench")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    cpus = sorted(os.sched_getaffinity(0))[:4]
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    server, display = start_display()
    with tempfile.TemporaryDirectory() as work:
        media = os.path.join(work, "media")
        os.makedirs(media)
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                        "-f", "lavfi", "-i", "testsrc=duration=20:size=320x240:rate=25",
                        "-f", "lavfi", "-i", "sine=frequency=440:duration=20",
                        "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                        "-c:a", "aac", "-b:a", "128k", "-movflags", "+faststart",
                        os.path.join(media, "long.mp4")], check=True)
        media_server = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "tests", "support", "media_server.py"),
             "--port", os.environ.get("ZV_BENCH_PORT", "0"), media],
            stdout=subprocess.PIPE, text=True)
        port = int(media_server.stdout.readline().split()[1])  # "PORT <n>"
        try:
            all_rounds = [one_round(build, display, server.pid, work, cpus, port)
                          for _ in range(rounds)]
        finally:
            media_server.terminate()
            media_server.wait()
            server.terminate()
            server.wait()

    def median(kind, key):
        return statistics.median(r[kind][key] for r in all_rounds)

    def spread(kind, key, scale=100.0):
        found = [r[kind][key] * scale for r in all_rounds]
        return f"{min(found):.1f}-{max(found):.1f}"

    print(f"rounds: {rounds}, display {display}, Mesa software OpenGL, processors {cpus}, "
          f"load {load}")
    print(f"download of {median('job', 'seconds'):.1f} s:")
    for kind, label in (("job", "program"), ("bare_window", "bare window"),
                        ("imgui_window", "imgui window")):
        print(f"  {label:>12}: {median(kind, 'fps'):.1f} frames presented/s, "
              f"{median(kind, 'cpu') * 100:.1f} % of a core ({spread(kind, 'cpu')}), "
              f"{median(kind, 'with_x') * 100:.1f} % with the X server ({spread(kind, 'with_x')})")
    for kind in ("bare_window", "imgui_window"):
        print(f"  program / {kind}: {median('job', 'cpu') / median(kind, 'cpu'):.2f} alone, "
              f"{median('job', 'with_x') / median(kind, 'with_x'):.2f} with the X server")
    print("  (targets <= 60 frames/s, <= 0.3 x the bare window)")
    for kind in ("done", "cancelled", "failed", "menu", "lift"):
        print(f"{kind:>9}: last frame {median(kind, 'late') * 1000:+.0f} ms from the effect's end "
              f"(target < +1000 ms); next {QUIET:.0f} s: {max(r[kind]['frames'] for r in all_rounds)}"
              f" frames, {median(kind, 'cpu') * 100:.3f} % of a core (targets 0, < 0.5 %)")


if __name__ == "__main__":
    main()
