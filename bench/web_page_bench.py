#!/usr/bin/env python3
"""Measures the built web page in headless Chromium (SwiftShader): the download, the time from
opening the page to its first drawn frame, and frames per second on the first level.

    python3 bench/web_page_bench.py --page build-web/page [--seconds 5] [--width 540 --height 960]

The frame rate is taken with the page's bench switch (one fixed game step on every animation
frame) and with Chromium's frame-rate limit off, after the level has loaded and the run started,
like the window's --bench.
"""
import argparse
import gzip
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import page_test  # noqa: E402  (the DevTools client and the file server)


def download_sizes(page):
    rows = []
    for name in ("index.html", "stompline.js", "stompline.wasm", "stompline.data"):
        raw = open(os.path.join(page, name), "rb").read()
        rows.append((name, len(raw), len(gzip.compress(raw, 9))))
    return rows


def open_page(browser, url):
    browser.open_page()
    browser.call("Network.enable")
    browser.call("Network.setCacheDisabled", {"cacheDisabled": True})
    browser.call("Page.navigate", {"url": url})
    browser.wait_for("window.stompline && window.stompline.firstFrameMs >= 0", "the first frame")
    return browser.evaluate("window.stompline.firstFrameMs")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", default="build-web/page")
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--width", type=int, default=540)
    parser.add_argument("--height", type=int, default=960)
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--shadows", default="1")
    parser.add_argument("--quality", default="", help="low, high or auto (default: the page's own decision)")
    parser.add_argument("--draw", default="", help="expanded or instanced (default: the page's own choice)")
    parser.add_argument("--runs", type=int, default=3, help="page openings for the first-frame time")
    args = parser.parse_args()

    total_raw = total_gz = 0
    for name, raw, gz in download_sizes(args.page):
        print("download: %-15s %9d bytes, %9d gzip -9" % (name, raw, gz))
        total_raw += raw
        total_gz += gz
    print("download: %-15s %9d bytes, %9d gzip -9" % ("total", total_raw, total_gz))

    page_test.CSS_WIDTH, page_test.CSS_HEIGHT, page_test.PIXEL_RATIO = args.width, args.height, 1
    server = page_test.serve(args.page)
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    work = tempfile.mkdtemp(prefix="stompline-web-bench-")
    try:
        firsts = []
        for i in range(args.runs):
            browser = page_test.Browser(args.chromium, os.path.join(work, "profile%d" % i), [])
            try:
                firsts.append(open_page(browser, base + "?consent=accept"))
            finally:
                browser.close()
        print("first frame: %s ms after opening the page (fresh profile, no cache, served from 127.0.0.1)"
              % ", ".join("%.0f" % f for f in firsts))

        flags = ["--disable-frame-rate-limit", "--disable-gpu-vsync"]
        browser = page_test.Browser(args.chromium, os.path.join(work, "profile-bench"), flags)
        try:
            extra = ("" if args.shadows == "1" else "&shadows=0") + ("&draw=" + args.draw if args.draw else "")
            extra += "&quality=" + args.quality if args.quality else ""
            open_page(browser, base + "?consent=accept&bench=1" + extra)
            renderer = browser.evaluate("window.stompline.renderer")
            # The level fades in, then the first touch starts the run and the runner is steered a little.
            browser.wait_for("window.stompline.frame() >= 150", "the level to load")
            x, y = args.width // 2, int(args.height * 0.425)
            browser.touch("down", x, y)
            browser.touch("up", x, y)
            browser.wait_for("window.stompline.frame() >= 240", "the run")
            f0, t0 = browser.evaluate("window.stompline.drawn()"), time.monotonic()
            time.sleep(args.seconds)
            f1, t1 = browser.evaluate("window.stompline.drawn()"), time.monotonic()
            fps = (f1 - f0) / (t1 - t0)
            print("frames: %.1f fps at %dx%d, shadows %s, quality %s, draw path %s (%d frames in %.1f s; %s)"
                  % (fps, args.width, args.height, "on" if args.shadows == "1" else "off", args.quality or "the page's decision",
                     args.draw or "the page's choice", f1 - f0, t1 - t0, renderer))
        finally:
            browser.close()
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
