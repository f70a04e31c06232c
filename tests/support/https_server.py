#!/usr/bin/env python3
"""HTTPS server on 127.0.0.1 for the download tests and benchmarks.

Makes its own certificate authority and server certificate with openssl in --dir, serves the
files under --root, logs each request line to --dir/requests.log and tells its port once it
listens (see helper_control.py). Query parameters make a response misbehave on purpose:

  length=none       no content-length: the body goes chunked
  length=<text>     this exact content-length text
  gzip=1            gzip-encoded body; content-length is the compressed size
  drop=<n>          announce the whole body, send <n> bytes, close the connection
  stall=<s>         after the first <after> bytes (default 1024) wait <s> seconds, then close
  wait=<s>          wait <s> seconds before answering at all
  gate=<file>       answer only once <file> exists: the test holds the response as long as it needs
  hold=<n>          with gate: answer at once, but send the body's last <n> bytes only once <file>
                    exists, so that a client is held with the rest of the body in its hands
  endless=1         a chunked body of 16 KiB pieces that never ends
  pace=<s>          the body in 16 KiB pieces with a pause of <s> seconds after each
  link=<s>          the body in 16 KiB pieces, each taking its turn of <s> seconds on one link
                    that every response with link= shares: a cap on the whole host, not on each
                    connection

A file "<name>.query" beside a served file gives the parameters for requests of <name> that
carry none, for clients whose URLs are fixed.

Paths /redirect/<n>/<rest> answer 302 towards /redirect/<n-1>/<rest>, the last one towards
/<rest>; /to-http/<rest> answers 302 towards plain http.
"""
import argparse
import gzip
import http.server
import os
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

import helper_control


def make_certificates(folder, host):
    def run(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    curve = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("req", "-x509", *curve, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=ZV test authority",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *curve, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=" + host)
    kind = "IP" if host.replace(".", "").isdigit() else "DNS"
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        ext.write(f"subjectAltName={kind}:{host}\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."
    log_path = None

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(self.log_path, "a") as log:
            log.write(f"GET {self.path}\n")
        url = urllib.parse.urlsplit(self.path)
        path = os.path.join(self.root, urllib.parse.unquote(url.path).lstrip("/"))
        if not url.query and os.path.isfile(path + ".query"):
            with open(path + ".query") as preset:
                url = url._replace(query=preset.read().strip())
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        parts = url.path.split("/")
        if len(parts) > 3 and parts[1] == "redirect":
            left = int(parts[2]) - 1
            rest = "/".join(parts[3:])
            target = f"/redirect/{left}/{rest}" if left > 0 else "/" + rest
            return self.redirect(target + ("?" + url.query if url.query else ""))
        if len(parts) > 2 and parts[1] == "to-http":
            port = self.server.server_address[1]
            return self.redirect(f"http://127.0.0.1:{port}/" + "/".join(parts[2:]))
        if "wait" in query:
            time.sleep(float(query["wait"]))
        if "hold" not in query:
            self.wait_for_gate(query)
        if query.get("endless"):
            return self.send_endless()
        if not os.path.isfile(path):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_file(path, query)

    @staticmethod
    def wait_for_gate(query):
        while "gate" in query and not os.path.exists(query["gate"]):
            time.sleep(0.01)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_endless(self):
        self.send_response(200)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        piece = b"x" * 16384
        try:
            while True:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                time.sleep(0.005)
        except OSError:
            self.close_connection = True

    def send_file(self, path, query):
        length = query.get("length")
        self.send_response(200)
        if query.get("gzip"):
            with open(path, "rb") as source:
                body = gzip.compress(source.read())
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        size = os.path.getsize(path)
        if length == "none":
            self.send_header("Transfer-Encoding", "chunked")
        elif length is not None:
            self.send_header("Content-Length", length)
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(size))
        self.end_headers()
        limit = size
        if "drop" in query:
            limit = int(query["drop"])
        if "stall" in query:
            limit = int(query.get("after", "1024"))
        sent = 0
        pace = float(query.get("pace", "0"))
        link = float(query.get("link", "0"))
        block_size = 16384 if pace or link else 1 << 20
        held_from = size - int(query["hold"]) if "hold" in query else None
        with open(path, "rb") as source:
            while sent < limit:
                if sent and pace:
                    self.wfile.flush()
                    time.sleep(pace)
                if link:
                    self.wfile.flush()
                    Link.wait_for_turn(link)
                if sent == held_from:
                    self.wfile.flush()
                    self.wait_for_gate(query)
                end = limit if held_from is None or sent >= held_from else held_from
                block = source.read(min(block_size, end - sent))
                if not block:
                    break
                if length == "none":
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(block), block))
                else:
                    self.wfile.write(block)
                sent += len(block)
        if length == "none" and sent == size:
            self.wfile.write(b"0\r\n\r\n")
        if sent < size:
            self.wfile.flush()
            if "stall" in query:
                time.sleep(float(query["stall"]))
            self.close_connection = True


class Link:
    """The one link that responses with link= share: turns of a given length, one at a time."""
    lock = threading.Lock()
    free_at = 0.0

    @classmethod
    def wait_for_turn(cls, seconds):
        with cls.lock:
            now = time.monotonic()
            start = max(now, cls.free_at)
            cls.free_at = start + seconds
        time.sleep(start + seconds - now)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that refuse the certificate or hang up are part of the tests


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert-host", default="127.0.0.1")
    # A fixed port, for a test that serves a real host's name (in a network namespace of its own).
    parser.add_argument("--port", type=int, default=0)
    helper_control.add_arguments(parser)
    args = parser.parse_args()
    helper_control.watch(args)
    make_certificates(args.dir, args.cert_host)
    Handler.root = args.root
    Handler.log_path = os.path.join(args.dir, "requests.log")
    open(Handler.log_path, "w").close()
    server = Server(("127.0.0.1", args.port), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(args.dir, "server.pem"),
                            os.path.join(args.dir, "server.key"))
    # The handshake happens on the first read, in the request's own thread, so a client that
    # refuses the certificate never holds up the others.
    server.socket = context.wrap_socket(server.socket, server_side=True,
                                        do_handshake_on_connect=False)
    helper_control.announce_port(args, server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
