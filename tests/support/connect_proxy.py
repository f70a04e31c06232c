#!/ usr / bin / env python3
"""CONNECT proxy on 127.0.0.1 that counts what it carries.

Tells its port once it listens (see helper_control.py). Each tunnel appends "OPEN <host:port>"
to --log before it answers the client, and "CONNECT <host:port> up=<bytes to the server>
down=<bytes from the server>" when it closes.
Tunnels lead only to 127.0.0.1, named so or "localhost" (as the Windows tests name it).
With --answer, it opens none: "407" asks for a password, "reset" resets the connection once the
request arrived.
"""
import argparse
import select
import socket
import socketserver
import struct
import sys

import helper_control


class Tunnel(socketserver.StreamRequestHandler):
    log_path = None
    answer = None
    rbufsize = 0  # unbuffered, so no byte meant for the tunnel stays behind in a buffer

    def handle(self):
        request = self.rfile.readline().decode("latin-1").split()
        while self.rfile.readline() not in (b"\r\n", b"\n", b""):
            pass
        if Tunnel.answer == "407":
            self.wfile.write(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                             b"Proxy-Authenticate: Basic realm=\"test\"\r\n"
                             b"Content-Length: 0\r\n\r\n")
            return
        if Tunnel.answer == "reset":
            # No lingering: the close sends a reset instead of the orderly end.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                       struct.pack("ii", 1, 0))
            self.connection.close()
            return
        host = request[1].rsplit(":", 1)[0] if len(request) > 1 else ""
        if len(request) < 2 or request[0] != "CONNECT" or host not in ("127.0.0.1", "localhost"):
            self.wfile.write(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")
            return
        port = request[1].rsplit(":", 1)[1]
        try:
            upstream = socket.create_connection(("127.0.0.1", int(port)))
        except OSError:
            self.wfile.write(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
            return
        with open(self.log_path, "a") as log:
            log.write(f"OPEN {request[1]}\n")
        self.wfile.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
        self.wfile.flush()
        counts = {self.connection: 0, upstream: 0}
        peer = {self.connection: upstream, upstream: self.connection}
        open_ends = [self.connection, upstream]
        while open_ends:
            ready, _, _ = select.select(open_ends, [], [])
            for end in ready:
                data = end.recv(1 << 16)
                if not data:
                    open_ends = []
                    break
                peer[end].sendall(data)
                counts[end] += len(data)
        upstream.close()
        with open(self.log_path, "a") as log:
            log.write(f"CONNECT {request[1]} up={counts[self.connection]} "
                      f"down={counts[upstream]}\n")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a connection reset on purpose is part of the tests


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--answer", choices=["407", "reset"])
    helper_control.add_arguments(parser)
    args = parser.parse_args()
    helper_control.watch(args)
    Tunnel.log_path = args.log
    Tunnel.answer = args.answer
    open(args.log, "w").close()
    server = Server(("127.0.0.1", 0), Tunnel)
    helper_control.announce_port(args, server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
