#!/usr/bin/env python3
"""Serves Marovane's page from a browser build, on this machine's loopback by default.

    python3 web/serve.py [--bind ADDRESS] [--port PORT] [BUILD_FOLDER]   (default build-web, 8000)

then open http://127.0.0.1:8000/. The files go out as the build precompressed them
(web/pack.mjs): marovane.wasm.br with "Content-Encoding: br" to a browser that takes
brotli, marovane.wasm.gz with gzip to one that takes only that, the file itself to one
that takes neither; each with its own type (.wasm as application/wasm, which browsers
need to compile it as it arrives). The address of the folder is the page. Every file is
checked with the server at each use, so the browser's cache never mixes two builds.
Python's standard library only.
"""

import argparse
import email.utils
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
}
# The encodings the build writes, best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # redirects to the folder's address
            path = os.path.join(path, "marovane.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        name = os.path.basename(path)
        accepted = {
            part.split(";", 1)[0].strip().lower()
            for part in self.headers.get("Accept-Encoding", "").split(",")
        }
        sent, encoding = path, None
        for coding, suffix in ENCODINGS:
            if coding in accepted and os.path.isfile(path + suffix):
                sent, encoding = path + suffix, coding
                break
        try:
            body = open(sent, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        info = os.fstat(body.fileno())
        modified = email.utils.formatdate(info.st_mtime, usegmt=True)
        if self.headers.get("If-Modified-Since") == modified:
            body.close()
            self.send_response(304)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(info.st_size))
        self.send_header("Last-Modified", modified)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        # Asked again at every use (an unchanged file costs a "304 Not Modified"): a page
        # never meets a file of another build from the browser's cache.
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return body

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description="Serves Marovane's page from a browser build, precompressed.")
    parser.add_argument("folder", nargs="?", default="build-web", help="the browser build (default build-web)")
    parser.add_argument("--bind", default="127.0.0.1", help="the address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8000, help="the port (default 8000; 0 picks a free one)")
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    if not os.path.isfile(os.path.join(folder, "marovane.html")):
        print(f"serve.py: no marovane.html in {folder}; build it with make web", file=sys.stderr)
        return 2

    def handler(*handler_args, **handler_kwargs):
        return Handler(*handler_args, directory=folder, **handler_kwargs)

    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        server.quiet = args.quiet
        host, port = server.server_address[:2]
        print(f"serve.py: Marovane at http://{host}:{port}/ (from {folder})", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
