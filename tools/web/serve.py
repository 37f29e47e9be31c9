#!/usr/bin/env python3
"""Serves the browser build's folder on localhost and prints the address.

    serve.py FOLDER [--port N]     (N = 0: any free port; default 8080, or the next free one)

Only 127.0.0.1 is bound. WebAssembly gets its own type (browsers compile it while it downloads
only then), and nothing is cached, so a rebuilt game is what the next reload gets.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream", ".html": "text/html; charset=utf-8"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):  # a quiet server: errors only
        if len(args) > 1 and str(args[1]).startswith(("4", "5")):
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description="Serve the browser build on localhost.")
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit(f"serve.py: {args.folder} holds no index.html (build it first: ./play --web)")
    handler = functools.partial(Handler, directory=args.folder)
    server = None
    ports = [args.port] if args.port == 0 else range(args.port, args.port + 20)
    for port in ports:
        try:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
            break
        except OSError:
            continue
    if server is None:
        sys.exit(f"serve.py: no free port from {args.port} to {args.port + 19}")
    print(f"Shoe Atelier is served at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
