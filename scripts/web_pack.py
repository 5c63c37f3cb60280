#!/usr/bin/env python3
"""Finishes the built web page in build-web/page after the link (run by the web build).

    python3 scripts/web_pack.py --page build-web/page --source src/app/web/page

- draws the app icons (web_icons.py) and copies the manifest;
- names the build's version by a hash of its files and writes it, with the files' sizes, into
  index.html, and with every file's SHA-256 into the service worker sw.js, which keeps exactly
  these files for offline play;
- writes a brotli (.br, when Debian's brotli is installed) and a gzip (.gz) copy of every file
  that compresses, which scripts/web_serve.py sends to browsers that accept them.
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GAME_FILES = ["stompline.js", "stompline.wasm", "stompline.data"]
ICONS = ["icons/icon-192.png", "icons/icon-512.png", "icons/icon-maskable-512.png"]
COMPRESSED = ["index.html", "sw.js", "manifest.webmanifest"] + GAME_FILES


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def write_text(path, text):
    with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def fill(template, marker, value):
    if marker not in template:
        raise SystemExit("web_pack: %s has no %s" % ("the template", marker))
    return template.replace(marker, value, 1)


def compress(page, name):
    path = os.path.join(page, name)
    raw = open(path, "rb").read()
    for suffix in (".gz", ".br"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    packed = gzip.compress(raw, 9, mtime=0)
    if len(packed) < len(raw):
        with open(path + ".gz", "wb") as f:
            f.write(packed)
    if shutil.which("brotli"):
        subprocess.run(["brotli", "-q", "11", "-f", "-o", path + ".br", path], check=True)
        if os.path.getsize(path + ".br") >= len(raw):
            os.remove(path + ".br")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    page, source = args.page, args.source

    icons = os.path.join(page, "icons")
    script = os.path.join(HERE, "web_icons.py")
    if not all(os.path.exists(os.path.join(page, i)) and os.path.getmtime(os.path.join(page, i)) >= os.path.getmtime(script)
               for i in ICONS):
        subprocess.run([sys.executable, script, "--out", icons], check=True)
    shutil.copyfile(os.path.join(source, "manifest.webmanifest"), os.path.join(page, "manifest.webmanifest"))

    kept = GAME_FILES + ["manifest.webmanifest"] + ICONS
    for name in kept:
        if not os.path.isfile(os.path.join(page, name)):
            raise SystemExit("web_pack: %s is missing from %s" % (name, page))
    hashes = {name: sha256(os.path.join(page, name)) for name in kept}
    index_template = open(os.path.join(source, "index.html"), encoding="utf-8").read()
    sw_template = open(os.path.join(source, "sw.js"), encoding="utf-8").read()
    whole = hashlib.sha256()
    for name in sorted(hashes):
        whole.update((name + " " + hashes[name] + "\n").encode())
    whole.update(index_template.encode())
    whole.update(sw_template.encode())
    version = whole.hexdigest()[:16]

    build = {"version": version, "sizes": {n: os.path.getsize(os.path.join(page, n)) for n in GAME_FILES}}
    write_text(os.path.join(page, "index.html"), fill(index_template, '/*@BUILD@*/{"version": "dev", "sizes": {}}',
                                                       json.dumps(build, sort_keys=True)))
    hashes["index.html"] = sha256(os.path.join(page, "index.html"))
    sw = fill(sw_template, '/*@VERSION@*/"dev"', json.dumps(version))
    sw = fill(sw, "/*@FILES@*/{}", json.dumps(hashes, sort_keys=True, indent=1))
    write_text(os.path.join(page, "sw.js"), sw)

    for name in COMPRESSED:
        compress(page, name)
    print("web_pack: version %s, %d files kept for offline play" % (version, len(hashes)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
