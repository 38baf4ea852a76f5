#!/usr/bin/env python3
"""Serves a folder as a real host would: every file compressed ahead (brotli where the `brotli`
tool is installed, and gzip), picked by the request's Accept-Encoding, with ETags, 304 answers
and headers that make the browser revalidate.
  serve.py DIR [--port 8080] [--bind 127.0.0.1] [--quiet]"""
import argparse
import gzip
import hashlib
import http.server
import mimetypes
import os
import shutil
import subprocess
import sys
import threading
import urllib.parse
from email.utils import formatdate

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".json": "application/json",
         ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml", ".html": "text/html",
         ".css": "text/css", ".txt": "text/plain"}
TEXTUAL = ("text/", "application/json", "application/manifest+json", "image/svg+xml")
# Already compressed: a second pass only costs time.
STORED = {".png", ".jpg", ".jpeg", ".webp", ".gif", ".woff2", ".gz", ".br", ".zip", ".ogg", ".mp3"}
BROTLI = shutil.which("brotli")


def content_type(path):
    ext = os.path.splitext(path)[1].lower()
    t = TYPES.get(ext) or mimetypes.guess_type(path)[0] or "application/octet-stream"
    return t + "; charset=utf-8" if t.startswith(TEXTUAL) else t


class Entry:
    """One file's bytes in every encoding worth sending, made once per version of the file."""

    def __init__(self, path, stamp):
        self.stamp = stamp
        with open(path, "rb") as f:
            raw = f.read()
        self.bodies = {"identity": raw}
        ext = os.path.splitext(path)[1].lower()
        if ext not in STORED and len(raw) > 256:
            gz = gzip.compress(raw, 9, mtime=0)
            if len(gz) < len(raw):
                self.bodies["gzip"] = gz
            if BROTLI:
                br = subprocess.run([BROTLI, "-c", "-q", "11", "-"], input=raw, stdout=subprocess.PIPE,
                                    check=False).stdout
                if br and len(br) < len(gz):
                    self.bodies["br"] = br
        self.tag = hashlib.sha256(raw).hexdigest()[:20]
        self.modified = formatdate(stamp[0] / 1e9, usegmt=True)
        self.type = content_type(path)


class Site:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.entries = {}
        self.lock = threading.Lock()

    def locate(self, url_path):
        """The file a request path names under the root (symlinks followed, '..' refused)."""
        parts = [p for p in urllib.parse.unquote(url_path).split("/") if p not in ("", ".")]
        if any(p == ".." or "\\" in p or "\0" in p for p in parts):
            return None
        path = os.path.join(self.root, *parts)
        if os.path.isdir(path):
            if not url_path.endswith("/"):
                return "/"  # the folder's address wants its slash
            path = os.path.join(path, "index.html")
        return path if os.path.isfile(path) else None

    def entry(self, path):
        st = os.stat(path)
        stamp = (st.st_mtime_ns, st.st_size)
        with self.lock:
            e = self.entries.get(path)
            if e is None or e.stamp != stamp:
                e = self.entries[path] = Entry(path, stamp)
            return e

    def warm(self):
        """Compresses everything up front, so the first visit is not the one that waits."""
        for dirpath, _, files in os.walk(self.root, followlinks=True):
            for name in files:
                try:
                    self.entry(os.path.join(dirpath, name))
                except OSError:
                    pass


def accepted(header):
    """The encodings a request accepts (q > 0)."""
    out = set()
    for part in (header or "").split(","):
        bits = [b.strip() for b in part.split(";")]
        name = bits[0].lower()
        q = 1.0
        for b in bits[1:]:
            if b.startswith("q="):
                try:
                    q = float(b[2:])
                except ValueError:
                    q = 0.0
        if name and q > 0:
            out.add(name)
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "quillmark-serve"
    protocol_version = "HTTP/1.1"
    site = None
    quiet = False

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def answer(self, with_body):
        url = urllib.parse.urlsplit(self.path)
        path = self.site.locate(url.path)
        if path is None:
            self.send_error(404)
            return
        if path == "/":
            self.send_response(301)
            self.send_header("Location", url.path + "/" + ("?" + url.query if url.query else ""))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        try:
            e = self.site.entry(path)
        except OSError:
            self.send_error(404)
            return
        ok = accepted(self.headers.get("Accept-Encoding"))
        enc = next((x for x in ("br", "gzip") if x in ok and x in e.bodies), "identity")
        body = e.bodies[enc]
        tag = '"%s%s"' % (e.tag, "" if enc == "identity" else "-" + enc)
        varies = len(e.bodies) > 1
        wanted = self.headers.get("If-None-Match")
        fresh = wanted is not None and (wanted.strip() == "*" or tag in [t.strip() for t in wanted.split(",")])
        self.send_response(304 if fresh else 200)
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", e.modified)
        # The file names carry no version, so every file is revalidated (a 304 when unchanged):
        # a new build never meets an old program kept by the browser's cache.
        self.send_header("Cache-Control", "no-cache")
        if varies:
            self.send_header("Vary", "Accept-Encoding")
        if fresh:
            self.end_headers()
            return
        self.send_header("Content-Type", e.type)
        if enc != "identity":
            self.send_header("Content-Encoding", enc)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("%s - %s\n" % (self.address_string(), fmt % args))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("dir")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--quiet", action="store_true")
    a = ap.parse_args()
    Handler.site = Site(a.dir)
    Handler.quiet = a.quiet
    httpd = http.server.ThreadingHTTPServer((a.bind, a.port), Handler)
    httpd.daemon_threads = True
    Handler.site.warm()  # requests meanwhile wait in the listen queue
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
