#!/usr/bin/env python3
"""Serves the browser build's folder and prints the address to open.

    serve.py FOLDER [--port N] [--host ADDR]

--port N: N = 0 takes any free port; by default 8080, or the next free one.
--host ADDR: the address to listen on, 127.0.0.1 by default (this machine only). 0.0.0.0 (or this
machine's address on the local network) lets a phone on the same network play; the address to
type on the phone is printed.

A file the build also keeps compressed (FILE.br, FILE.gz) is sent compressed when the browser
accepts that encoding, brotli first. WebAssembly gets its own type (browsers compile it while it
downloads only then). Every answer must be checked with the server before a cached copy is used
(no-cache, with Last-Modified), so a rebuilt game is what the next load gets, and an unchanged
file costs a round trip instead of its bytes.
"""
import argparse
import email.utils
import functools
import http.server
import os
import socket
import sys

ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The encodings an Accept-Encoding header takes (those with q=0 refused)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name.strip().lower())
    return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream", ".html": "text/html; charset=utf-8",
                      ".webmanifest": "application/manifest+json"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, "index.html")
            if not self.path.split("?", 1)[0].endswith("/") or not os.path.isfile(index):
                return super().send_head()
            path = index
        if not os.path.isfile(path):
            return super().send_head()
        taken = accepted(self.headers.get("Accept-Encoding"))
        encoding, file_path = None, path
        for name, suffix in ENCODINGS:
            if name in taken and os.path.isfile(path + suffix):
                encoding, file_path = name, path + suffix
                break
        try:
            f = open(file_path, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(f.fileno())
        modified = email.utils.formatdate(os.path.getmtime(path), usegmt=True)
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if int(os.path.getmtime(path)) <= email.utils.parsedate_to_datetime(since).timestamp():
                    f.close()
                    self.send_response(304)
                    self.send_header("Last-Modified", modified)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError):
                pass
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", modified)
        if os.path.basename(path) == "index.html":
            # The game's two big files are asked for as the page's first bytes arrive, a moment
            # before its first script runs (which asks for them again and is handed these).
            self.send_header("Link", "<atelier.wasm>; rel=preload; as=fetch; crossorigin, <atelier.data>; rel=preload; as=fetch; crossorigin")
        self.end_headers()
        return f

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # a quiet server: errors only
        if len(args) > 1 and str(args[1]).startswith(("4", "5")):
            super().log_message(format, *args)


def lan_address():
    """This machine's address on its local network (where a phone would reach it), or None. No
    packet is sent: connecting a UDP socket only picks the outgoing interface."""
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))
            address = s.getsockname()[0]
            return None if address.startswith("127.") else address
    except OSError:
        return None


def main():
    parser = argparse.ArgumentParser(description="Serve the browser build.")
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--host", default="127.0.0.1")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit(f"serve.py: {args.folder} holds no index.html (build it first: ./play --web)")
    if not 0 <= args.port <= 65535:
        sys.exit(f"serve.py: --port {args.port} is not a port (0 to 65535)")
    handler = functools.partial(Handler, directory=args.folder)
    server = None
    ports = [args.port] if args.port == 0 else range(args.port, min(args.port + 20, 65536))
    error = None
    for port in ports:
        try:
            server = http.server.ThreadingHTTPServer((args.host, port), handler)
            break
        except OSError as e:
            error = e
            if e.errno not in (98, 48):  # only "address in use" tries the next port
                break
    if server is None:
        if error is not None and error.errno not in (98, 48):
            sys.exit(f"serve.py: cannot listen on {args.host}: {error.strerror or error}")
        sys.exit(f"serve.py: no free port from {args.port} to {args.port + 19} on {args.host}")
    port = server.server_address[1]
    if args.host in ("0.0.0.0", ""):
        shown = lan_address()
        print(f"Shoe Atelier is served at http://127.0.0.1:{port}/ on this machine", flush=True)
        if shown:
            print(f"On a phone on the same network, open http://{shown}:{port}/", flush=True)
        else:
            print("This machine has no address on a local network for a phone to reach", flush=True)
    else:
        print(f"Shoe Atelier is served at http://{args.host}:{port}/", flush=True)
        if not args.host.startswith("127.") and args.host != "localhost":
            print(f"On a phone on the same network, open http://{args.host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
