#!/usr/bin/env python3
"""Serves the built web page (build-web/page) with its pre-compressed files.

    python3 scripts/web_serve.py --directory build-web/page [--bind 127.0.0.1] [--port 8080]

A request for stompline.wasm is answered with stompline.wasm.br (Content-Encoding: br) when the
browser accepts brotli and the build wrote one, else with stompline.wasm.gz (gzip), else with the
file itself. Every answer says Vary: Accept-Encoding and Cache-Control: no-cache, so a browser
asks again for a new version (the service worker keeps the page for offline play).
Used by scripts/web, tests/web/page_test.py and bench/web_page_bench.py.
"""
import argparse
import email.utils
import functools
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}
# Tried in this order when the browser accepts them.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The codings of an Accept-Encoding header that the browser takes (q above 0)."""
    taken = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        name = fields[0].lower()
        if not name:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if q > 0:
            taken.add(name)
    return taken


class PageHandler(http.server.SimpleHTTPRequestHandler):
    quiet = False

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        base, ext = os.path.splitext(path)
        if ext in (".br", ".gz") or not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        taken = accepted_encodings(self.headers.get("Accept-Encoding"))
        chosen, encoding = path, None
        for name, suffix in ENCODINGS:
            if name in taken and os.path.isfile(path + suffix):
                chosen, encoding = path + suffix, name
                break
        try:
            f = open(chosen, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            st = os.fstat(f.fileno())
            since = self.headers.get("If-Modified-Since")
            if since and "If-None-Match" not in self.headers:
                try:
                    when = email.utils.parsedate_to_datetime(since)
                    if int(st.st_mtime) <= when.timestamp():
                        self.send_response(304)
                        self.send_header("Vary", "Accept-Encoding")
                        self.end_headers()
                        f.close()
                        return None
                except (TypeError, ValueError, OverflowError, IndexError):
                    pass
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", str(st.st_size))
            self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise


class Server:
    """The page's server on a thread of its own (tests and benchmarks)."""

    def __init__(self, directory, host="127.0.0.1", port=0):
        class Quiet(PageHandler):
            quiet = True
        handler = functools.partial(Quiet, directory=directory)
        self.httpd = http.server.ThreadingHTTPServer((host, port), handler)
        self.server_address = self.httpd.server_address
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def shutdown(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--directory", required=True)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.directory, "index.html")):
        print("web: %s holds no built page (run scripts/web --build-only)" % args.directory, file=sys.stderr)
        return 2
    handler = functools.partial(PageHandler, directory=args.directory)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as httpd:
        try:
            httpd.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
