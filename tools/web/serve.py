#!/usr/bin/env python3
"""Serves the browser build's page folder: serve.py --host ADDR --port N FOLDER.

Plain files with the types browsers insist on (application/wasm), nothing cached, so a rebuilt
game is what the next reload gets. Prints the address to open once it listens.
"""
import argparse
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):  # quiet unless asked
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("folder")
    args = parser.parse_args()
    handler = functools.partial(PageHandler, directory=args.folder)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as e:
        print(f"cannot serve on {args.host}:{args.port}: {e.strerror}", file=sys.stderr)
        return 2
    server.verbose = args.verbose
    host, port = server.server_address[:2]
    shown = f"[{host}]" if ":" in host else host
    print(f"serving the game on http://{shown}:{port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
