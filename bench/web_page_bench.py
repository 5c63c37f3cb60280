#!/usr/bin/env python3
"""Measures the built web page in headless Chromium (SwiftShader): the download as served, the
time from opening the page to its first drawn frame, and frames per second on the first level,
with the page's CPU slowed down (DevTools Emulation.setCPUThrottlingRate, 4x by default, a
middling phone next to this machine).

    python3 bench/web_page_bench.py --page build-web/page [--cpu-slowdown 4] [--seconds 5]
        [--width 540 --height 960] [--runs 3] [--plain-server] [--quality low|high]
        [--no-frame-rate-limit] [--trace FILE]

The download is counted as scripts/web's server sends it to a browser that accepts brotli and
gzip (--plain-server: a server that sends every file as it is, as scripts/web did before it
sent the pre-compressed files). The frame rate is taken with the page's bench switch (one fixed
game step on every animation frame) after the level has loaded, the run started and the page's
quality decision settled, like the window's --bench. Chromium keeps its frame clock (60 Hz, as a
browser on a 60 Hz display) unless --no-frame-rate-limit; either way the frames the display
compositor drew are counted from a trace, since without the limit Chromium runs animation
frames far faster than it composites them when the page is cheap. Also printed: what the page
drew (its own figures), and the CPU time of Chromium's processes and busiest threads per frame
(SwiftShader's workers spin while they wait, so that is an upper bound).
"""
import argparse
import base64
import collections
import functools
import gzip
import json
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
import page_test  # noqa: E402  (the DevTools client)
import web_serve  # noqa: E402

FILES = ("index.html", "stompline.js", "stompline.wasm", "stompline.data")
CODE_AND_DATA = ("stompline.js", "stompline.wasm", "stompline.data")


def brotli_size(raw):
    if not shutil.which("brotli"):
        return None
    return len(subprocess.run(["brotli", "-q", "11", "-c"], input=raw, stdout=subprocess.PIPE, check=True).stdout)


def served_size(base, name):
    """Bytes on the wire for a browser that takes brotli and gzip, and the coding sent."""
    request = urllib.request.Request(base + name, headers={"Accept-Encoding": "br, gzip"})
    with urllib.request.urlopen(request) as response:
        return len(response.read()), response.headers.get("Content-Encoding") or "none"


class PlainServer:
    def __init__(self, directory):
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=directory))
        self.server_address = self.httpd.server_address
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def shutdown(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def process_tree(root):
    """The pid of root and of every process below it."""
    children = collections.defaultdict(list)
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = open("/proc/%s/stat" % entry).read()
        except OSError:
            continue
        children[int(stat.rsplit(")", 1)[1].split()[1])].append(int(entry))
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo += children.get(pid, [])
    return found


def process_kind(pid):
    """Chromium's name for a process: browser, renderer, gpu-process, utility:NetworkService, ..."""
    try:
        # Chromium rewrites its command line into one string with spaces.
        argv = open("/proc/%d/cmdline" % pid).read().replace("\0", " ")
    except OSError:
        return "?"
    kind = re.search(r"--type=(\S+)", argv)
    sub = re.search(r"--utility-sub-type=(\S+)", argv)
    return (kind.group(1) if kind else "browser") + (":" + sub.group(1).split(".")[-1] if sub else "")


def cpu_times(root):
    """CPU clock ticks (user + system) under root: by process (its kind, pid), and by thread (kind, name, tid)."""
    processes, threads = {}, {}
    for pid in process_tree(root):
        kind = process_kind(pid)
        try:
            # A process's own line counts the threads that have ended too.
            fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
            processes[(kind, pid)] = int(fields[11]) + int(fields[12])
            tids = os.listdir("/proc/%d/task" % pid)
        except OSError:
            continue
        for tid in tids:
            try:
                stat = open("/proc/%d/task/%s/stat" % (pid, tid)).read()
            except OSError:
                continue
            name = stat[stat.index("(") + 1:stat.rindex(")")]
            fields = stat.rsplit(")", 1)[1].split()
            threads[(kind, name, tid)] = int(fields[11]) + int(fields[12])
    return processes, threads


def cpu_report(before, after, seconds, frames):
    """Where the browser's CPU went over the measurement: cores in use, and ms per drawn frame by
    process and by thread (SwiftShader's workers spin while they wait, so this is an upper bound)."""
    hz = os.sysconf("SC_CLK_TCK")
    per_frame = 1000.0 / hz / max(frames, 1)
    by_process = collections.Counter()
    for key, t in after[0].items():
        if key in before[0]:
            by_process[key[0]] += t - before[0][key]
    by_thread = collections.Counter()
    for key, t in after[1].items():
        if key in before[1]:
            # Numbered pools (SwiftShader's workers, ThreadPoolForegroundWorker) count as one.
            by_thread[(key[0], re.sub(r"[0-9<>/ ]+$", "", key[1]) or key[1])] += t - before[1][key]
    total = sum(by_process.values())
    lines = ["cpu: %.2f cores busy, %.1f ms of CPU per drawn frame (%s)"
             % (total / hz / seconds, total * per_frame,
                ", ".join("%s %.1f" % (k, t * per_frame) for k, t in by_process.most_common(4)))]
    for (kind, name), t in by_thread.most_common(6):
        lines.append("cpu:   %-22s %-28s %6.2f ms a frame" % (kind, name, t * per_frame))
    return "\n".join(lines)


TRACE_CATEGORIES = ("toplevel,gpu,gpu.angle,cc,viz,blink,benchmark,devtools.timeline,v8,"
                    "disabled-by-default-gpu.service,disabled-by-default-devtools.timeline")


def start_trace(browser, categories):
    browser.call("Tracing.start", {"traceConfig": {"includedCategories": categories.split(",")},
                                   "transferMode": "ReturnAsStream"}, session=False)


def end_trace(browser):
    """The events of the trace started last, as a list."""
    browser.call("Tracing.end", session=False)
    deadline = time.monotonic() + 120
    handle = None
    while handle is None:
        for e in browser.events:
            if e.get("method") == "Tracing.tracingComplete":
                handle = e["params"]["stream"]
                browser.events.remove(e)
                break
        if handle is None:
            browser.events.append(browser._read_message(deadline))
    data = b""
    while True:
        chunk = browser.call("IO.read", {"handle": handle, "size": 1 << 20}, session=False)
        text = chunk.get("data", "")
        data += base64.b64decode(text) if chunk.get("base64Encoded") else text.encode()
        if chunk.get("eof"):
            break
    browser.call("IO.close", {"handle": handle}, session=False)
    events = json.loads(data)
    return events["traceEvents"] if isinstance(events, dict) else events


def presented_frames(events):
    """Frames the browser's display compositor drew and swapped (what reaches the screen)."""
    return sum(1 for e in events if e.get("name") == "Display::DrawAndSwap" and e.get("ph") in ("X", "B"))


def open_page(browser, url, slowdown, mbit=0.0):
    browser.open_page()
    browser.call("Network.enable")
    browser.call("Network.setCacheDisabled", {"cacheDisabled": True})
    if mbit > 0:
        # A phone's network: this many megabits a second down, 40 ms there and back.
        rate = mbit * 1e6 / 8
        browser.call("Network.emulateNetworkConditions", {"offline": False, "latency": 40,
                                                           "downloadThroughput": rate, "uploadThroughput": rate / 4})
    if slowdown > 1:
        browser.call("Emulation.setCPUThrottlingRate", {"rate": slowdown})
    browser.call("Page.navigate", {"url": url})
    browser.wait_for("window.stompline && window.stompline.firstFrameMs >= 0", "the first frame", timeout=300)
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
    parser.add_argument("--scale", default="", help="render scale, as the page's scale= (default: none)")
    parser.add_argument("--trace", default="", help="also write a Chromium trace of 2 s of the run here (JSON)")
    parser.add_argument("--no-frame-rate-limit", dest="frame_rate_limit", action="store_false",
                        help="switch Chromium's frame-rate limit off (animation frames as fast as the page runs; "
                        "the compositor may then show only a few of them)")
    parser.add_argument("--screenshot", default="", help="also save the page as drawn after the measurement (PNG)")
    parser.add_argument("--extra", default="", help="more of the page's address settings, as a=b&c=d")
    parser.add_argument("--pixel-ratio", type=float, default=1.0, help="device pixels per CSS pixel")
    parser.add_argument("--draw", default="", help="expanded or instanced (default: the page's own choice)")
    parser.add_argument("--runs", type=int, default=3, help="page openings for the first-frame time")
    parser.add_argument("--cpu-slowdown", type=float, default=4.0, help="DevTools CPU throttling rate (1: none)")
    parser.add_argument("--plain-server", action="store_true", help="send every file as it is")
    parser.add_argument("--network-mbit", type=float, default=0.0,
                        help="also time the first frame over a network of this many megabits a second")
    args = parser.parse_args()

    server = PlainServer(args.page) if args.plain_server else web_serve.Server(args.page)
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    work = tempfile.mkdtemp(prefix="stompline-web-bench-")
    try:
        totals = {"raw": 0, "gzip": 0, "br": 0, "served": 0}
        for name in FILES:
            raw = open(os.path.join(args.page, name), "rb").read()
            gz, br = len(gzip.compress(raw, 9)), brotli_size(raw)
            wire, coding = served_size(base, name)
            print("download: %-15s %9d bytes, %9d gzip -9, %9s brotli -q 11, %9d as served (%s)"
                  % (name, len(raw), gz, br if br is not None else "-", wire, coding))
            if name in CODE_AND_DATA:
                totals["raw"] += len(raw)
                totals["gzip"] += gz
                totals["br"] += br or 0
                totals["served"] += wire
        print("download: code and data     %9d bytes, %9d gzip -9, %9d brotli -q 11, %9d as served"
              % (totals["raw"], totals["gzip"], totals["br"], totals["served"]))

        page_test.CSS_WIDTH, page_test.CSS_HEIGHT, page_test.PIXEL_RATIO = args.width, args.height, args.pixel_ratio
        firsts, agains = [], []
        for i in range(args.runs):
            browser = page_test.Browser(args.chromium, os.path.join(work, "profile%d" % i), [])
            try:
                firsts.append(open_page(browser, base + "?consent=accept", args.cpu_slowdown))
                # The next visit, from the files the service worker kept (where the page has one).
                if browser.evaluate("!!(window.stompline && window.stompline.version)"):
                    browser.wait_for("window.stompline.offline === 'kept'", "the page to be kept", timeout=300)
                    browser.call("Page.navigate", {"url": base + "?consent=accept"})
                    browser.wait_for("window.stompline && window.stompline.firstFrameMs >= 0", "the first frame",
                                     timeout=300)
                    agains.append(browser.evaluate("window.stompline.firstFrameMs"))
            finally:
                browser.close()
        print("first frame: %s ms after opening the page (CPU slowed %gx, fresh profile, no cache, served from "
              "127.0.0.1)" % (", ".join("%.0f" % f for f in firsts), args.cpu_slowdown))
        if agains:
            print("first frame, next visit: %s ms (from the files the service worker kept)"
                  % ", ".join("%.0f" % f for f in agains))
        if args.network_mbit > 0:
            slow = []
            for i in range(args.runs):
                browser = page_test.Browser(args.chromium, os.path.join(work, "profile-net%d" % i), [])
                try:
                    slow.append(open_page(browser, base + "?consent=accept&offline=0", args.cpu_slowdown, args.network_mbit))
                finally:
                    browser.close()
            print("first frame over %g Mbit/s: %s ms (CPU slowed %gx, fresh profile)"
                  % (args.network_mbit, ", ".join("%.0f" % f for f in slow), args.cpu_slowdown))

        flags = [] if args.frame_rate_limit else ["--disable-frame-rate-limit", "--disable-gpu-vsync"]
        browser = page_test.Browser(args.chromium, os.path.join(work, "profile-bench"), flags)
        try:
            extra = ("" if args.shadows == "1" else "&shadows=0") + ("&draw=" + args.draw if args.draw else "")
            extra += "&quality=" + args.quality if args.quality else ""
            extra += "&scale=" + args.scale if args.scale else ""
            extra += "&" + args.extra if args.extra else ""
            open_page(browser, base + "?consent=accept&bench=1" + extra, args.cpu_slowdown)
            renderer = browser.evaluate("window.stompline.renderer")
            # The level fades in, then the first touch starts the run and the runner is steered a little.
            browser.wait_for("window.stompline.frame() >= 150", "the level to load", timeout=300)
            x, y = args.width // 2, int(args.height * 0.425)
            browser.touch("down", x, y)
            browser.touch("up", x, y)
            browser.wait_for("window.stompline.frame() >= 240", "the run", timeout=300)
            # Measured once the quality is decided and its render scale has settled (a second).
            has_stats = browser.evaluate("typeof window.stompline.stats === 'function'")
            if has_stats:
                browser.wait_for("window.stompline.stats().quality !== ''", "the quality decision", timeout=300)
                time.sleep(1.2)
                browser.evaluate("window.stompline.stats()")
            # The display compositor's frames are counted from a trace of its own category: with
            # the frame-rate limit off, Chromium may run the page's animation frames much faster than
            # it composites them, and only the composited ones reach the screen.
            start_trace(browser, "viz")
            ticks0 = cpu_times(browser.process.pid)
            f0, t0 = browser.evaluate("window.stompline.drawn()"), time.monotonic()
            time.sleep(args.seconds)
            f1, t1 = browser.evaluate("window.stompline.drawn()"), time.monotonic()
            ticks1 = cpu_times(browser.process.pid)
            stats = browser.evaluate("window.stompline.stats()") if has_stats else None
            shown = presented_frames(end_trace(browser))
            fps = (f1 - f0) / (t1 - t0)
            print("frames: %.1f fps drawn, %.1f fps presented at %dx%d, CPU slowed %gx, shadows %s, quality %s, "
                  "draw path %s, frame-rate limit %s (%d frames in %.1f s; %s)"
                  % (fps, shown / (t1 - t0), args.width, args.height, args.cpu_slowdown, "on" if args.shadows == "1" else "off",
                     args.quality or "the page's decision",
                     args.draw or "the page's choice", "on" if args.frame_rate_limit else "off", f1 - f0, t1 - t0,
                     renderer))
            if stats:
                print("page: quality %s (decided on %.1f fps), canvas %dx%d, scene %dx%d, %d draw calls, %d triangles, shadow pass %s; "
                      "the game's code %.2f ms a frame on the page's thread, of which drawing %.2f (the scene %.2f)"
                      % (stats["quality"], stats.get("decidedOn", 0), stats["canvas"][0], stats["canvas"][1], stats["scene"][0],
                         stats["scene"][1], stats["drawCalls"], stats["triangles"],
                         "%d" % stats["shadowMap"] if stats["shadowPass"] else "off", stats["frameMs"],
                         stats["drawMs"], stats["sceneMs"]))
            print(cpu_report(ticks0, ticks1, t1 - t0, f1 - f0))
            if args.screenshot:
                with open(args.screenshot, "wb") as out:
                    out.write(browser.screenshot())
            if args.trace:
                start_trace(browser, TRACE_CATEGORIES)
                time.sleep(2.0)
                with open(args.trace, "w") as out:
                    json.dump(end_trace(browser), out)
                print("trace: %s" % args.trace)
            print("load average: %.1f %.1f %.1f" % os.getloadavg())
        finally:
            browser.close()
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
