#!/usr/bin/env python3
"""Records what Debian's yt-dlp prints during real downloads, for the line handler benchmark.

Makes a 20-second clip with ffmpeg, serves it on 127.0.0.1 (a port the system picks) both as a
DASH manifest with separate video and audio files (an MP4 job: two streams, then a merge) and as
one file (an MP3 job: audio extraction), and runs yt-dlp with the job's own arguments. A small
fixed read buffer and a rate limit make yt-dlp report often. Each output line is written as
"O<TAB>text" (standard output) or "E<TAB>text" (standard error), in the order read.

Usage: bench/record_ytdlp_progress.py [output file]   (default: bench/data/ytdlp_progress_lines.txt)
"""
import functools
import http.server
import os
import re
import selectors
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "data", "ytdlp_progress_lines.txt")

PROGRESS_TEMPLATE = (
    "download:__P__%(progress.downloaded_bytes)s|%(progress.total_bytes)s|"
    "%(progress.total_bytes_estimate)s|%(progress.speed)s|%(progress.eta)s"
)
FORMAT_TAILS = {
    "mp4": ["-f", "bv*+ba/b", "-S", "vcodec:h264,res,acodec:m4a", "--merge-output-format", "mp4"],
    "mp3": ["-f", "ba/b", "-x", "--audio-format", "mp3", "--audio-quality", "320K"],
}
# Only for recording: many small reads at a steady pace.
RECORDING_OPTIONS = ["--buffer-size", "1024", "--no-resize-buffer", "--limit-rate", "300K"]


def ytdlp_arguments(output_folder, temp_folder, fmt, link):
    """The arguments the job passes to yt-dlp, in the same order."""
    return [
        "--ignore-config", "--newline", "--no-playlist", "--no-mtime", "--encoding", "utf-8",
        "--no-simulate", "--progress", "--print", "before_dl:__T__%(title)j", "--print",
        "after_move:__F__%(filepath)j", "--progress-template", PROGRESS_TEMPLATE,
        "-o", "%(title).150B.%(ext)s", "-P", output_folder, "-P", "temp:" + temp_folder,
        "--ffmpeg-location", "/usr/bin/ffmpeg",
    ] + FORMAT_TAILS[fmt] + RECORDING_OPTIONS + ["--", link]


def make_media(folder):
    clip = os.path.join(folder, "clip.mp4")
    subprocess.run(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
         "testsrc=size=640x360:rate=25:duration=20", "-f", "lavfi", "-i",
         "sine=frequency=440:duration=20", "-c:v", "libx264", "-preset", "veryfast", "-g", "50",
         "-b:v", "1500k", "-c:a", "aac", "-b:a", "128k", "-shortest", clip], check=True)
    dash = os.path.join(folder, "dash")
    os.mkdir(dash)
    subprocess.run(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-i", clip, "-map", "0:v", "-map",
         "0:a", "-c", "copy", "-f", "dash", "-single_file", "1",
         os.path.join(dash, "manifest.mpd")], check=True)
    # Without segment lists every representation is one plain file, as a video site serves its
    # separate video and audio streams; the test server then needs no byte ranges.
    with open(os.path.join(dash, "manifest.mpd")) as f:
        manifest = re.sub(r"\s*<SegmentList.*?</SegmentList>", "", f.read(), flags=re.S)
    with open(os.path.join(dash, "streams.mpd"), "w") as f:
        f.write(manifest)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def run_and_record(arguments, out):
    environment = dict(os.environ, PYTHONIOENCODING="utf-8", YTDLP_NO_PLUGINS="1")
    child = subprocess.Popen(["yt-dlp"] + arguments, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment)
    selector = selectors.DefaultSelector()
    pending = {}
    for stream, tag in ((child.stdout, "O"), (child.stderr, "E")):
        selector.register(stream, selectors.EVENT_READ, tag)
        pending[tag] = b""
    open_streams = 2
    while open_streams:
        for key, _ in selector.select():
            chunk = os.read(key.fileobj.fileno(), 8192)
            tag = key.data
            if not chunk:
                selector.unregister(key.fileobj)
                open_streams -= 1
                if pending[tag]:
                    out.append((tag, pending[tag]))
                continue
            pending[tag] += chunk
            *lines, pending[tag] = pending[tag].split(b"\n")
            out.extend((tag, line) for line in lines)
    return child.wait()


def main():
    lines = []
    with tempfile.TemporaryDirectory(prefix="zv-record-") as folder:
        make_media(folder)
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d/" % server.server_address[1]
        jobs = [("mp4", base + "dash/streams.mpd"), ("mp3", base + "clip.mp4")]
        for fmt, link in jobs:
            out_dir = os.path.join(folder, "out-" + fmt)
            tmp_dir = os.path.join(folder, "tmp-" + fmt)
            code = run_and_record(ytdlp_arguments(out_dir, tmp_dir, fmt, link), lines)
            if code != 0:
                sys.exit("yt-dlp failed with code %d for the %s job" % (code, fmt))
        server.shutdown()
    with open(OUTPUT, "w", encoding="utf-8") as f:
        for tag, raw in lines:
            f.write(tag + "\t" + raw.decode("utf-8", "replace").rstrip() + "\n")
    print("%d lines written to %s" % (len(lines), OUTPUT))


if __name__ == "__main__":
    main()
