"""A plain HTTP server on 127.0.0.1 for the job tests, serving the files of one folder.

Paths under /slow/ are sent at about 32 KiB/s, so that a download is still running when a test
cancels it; paths under /paced/ are answered after a short pause, so that every fragment of a
stream takes a moment; paths under /stall/ send their first 64 KiB and then nothing more for a
minute; paths under /cookie/ answer 403 to a request without the cookie "zv=pass", as a site
does to a visitor who is not signed in; paths under /held/ send the first --allowance bytes of
their body and the rest only once the test opens the gate (creates the file --gate names), so
that a download, or each fragment of a DASH stream, runs for as long as the test wants and no
longer; paths under /endless/ answer 200 with a JPEG's first bytes and then zeros without end (up
to 1 GiB, so that a client that never stops cannot fill the disk). It tells its port once it
listens (see helper_control.py).
"""
import argparse
import functools
import http.server
import os
import time

import helper_control

SLOW_CHUNK = 4096
SLOW_PAUSE = 0.125
PACED_PAUSE = 0.05
STALL_AFTER = 64 * 1024
STALL_PAUSE = 60
GATE_POLL = 0.01
ENDLESS_CHUNK = 64 * 1024
ENDLESS_LIMIT = 1024 * 1024 * 1024


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass

    def translate_path(self, path):
        for prefix in ("/slow/", "/paced/", "/stall/", "/cookie/", "/held/"):
            if path.startswith(prefix):
                path = "/" + path[len(prefix):]
        return super().translate_path(path)

    def do_GET(self):
        if self.path.startswith("/cookie/") and "zv=pass" not in self.headers.get("Cookie", ""):
            self.send_response(403)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path.startswith("/paced/"):
            time.sleep(PACED_PAUSE)
        if self.path.startswith("/stall/"):
            return self.send_then_stall()
        if self.path.startswith("/held/"):
            return self.send_held()
        if self.path.startswith("/endless/"):
            return self.send_endless()
        if not self.path.startswith("/slow/"):
            return super().do_GET()
        body = self.send_head()
        if body is None:
            return
        try:
            while True:
                chunk = body.read(SLOW_CHUNK)
                if not chunk:
                    break
                self.wfile.write(chunk)
                self.wfile.flush()
                time.sleep(SLOW_PAUSE)
        except (BrokenPipeError, ConnectionResetError):
            pass
        finally:
            body.close()

    def send_then_stall(self):
        body = self.send_head()
        if body is None:
            return
        try:
            self.wfile.write(body.read(STALL_AFTER))
            self.wfile.flush()
            time.sleep(STALL_PAUSE)
        except (BrokenPipeError, ConnectionResetError):
            pass
        finally:
            body.close()

    def send_endless(self):
        self.send_response(200)
        self.send_header("Content-Type", "image/jpeg")
        self.end_headers()
        try:
            self.wfile.write(b"\xff\xd8\xff\xe0")
            sent = 0
            while sent < ENDLESS_LIMIT:
                self.wfile.write(bytes(ENDLESS_CHUNK))
                sent += ENDLESS_CHUNK
        except (BrokenPipeError, ConnectionResetError):
            pass

    def send_held(self):
        body = self.send_head()
        if body is None:
            return
        try:
            self.wfile.write(body.read(self.server.allowance))
            self.wfile.flush()
            while not os.path.exists(self.server.gate):
                time.sleep(GATE_POLL)
            self.wfile.write(body.read())
        except (BrokenPipeError, ConnectionResetError):
            pass
        finally:
            body.close()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that hangs up mid-transfer (a cancelled download) is no error here, and
        # nobody reads this server's standard error.
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--gate", default="")
    parser.add_argument("--allowance", type=int, default=SLOW_CHUNK)
    # A fixed port, for a test whose links are fixed (in a network namespace of its own).
    parser.add_argument("--port", type=int, default=0)
    helper_control.add_arguments(parser)
    args = parser.parse_args()
    helper_control.watch(args)
    handler = functools.partial(Handler, directory=args.root)
    server = Server(("127.0.0.1", args.port), handler)
    server.gate = args.gate
    server.allowance = args.allowance
    helper_control.announce_port(args, server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
