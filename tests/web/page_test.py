#!/usr/bin/env python3
"""Plays the first level of the built web page in headless Chromium with touch input.

Drives Chromium over the DevTools protocol (on a pipe, so only the standard library is needed):
the page is opened as a 540 x 960 phone screen at two device pixels per CSS pixel, which is the
headless runner's 1080 x 1920 screen, and its frames are held and released so each touch lands
on the frame a pointer script names. Checks:
  - the page's trace equals the headless runner's trace for the same seed and script, line for
    line through the run, the duel and the level's end;
  - the run starts on the first touch, the drag steers, coins are collected;
  - the drawn page shows the sky, the runner, the level title and the coin counter;
  - the coins saved in the browser's storage are there again after a reload.
Further: the page is kept by its service worker and, with the server stopped, plays level 1 again
with the same trace; it stands still while hidden and goes on where it was; haptic pulses reach
navigator.vibrate with the vibration setting on and none with it off; low quality's smaller canvas
still shows the whole picture with the HUD where high quality has it; the HUD and the banner keep
inside simulated safe-area insets at 390 x 844 and 360 x 780, and a phone turned on its side gets
an upright column; a refused storage shows "Progress cannot be saved"; a damaged stored save is
kept aside under its own key; the developer panel's level box takes typing through the page's hidden
input (focused inside the tap's handler, so a phone raises its keyboard), refuses letters with a
reason and loads a typed level.
Usage: page_test.py --page build-web/page --stompline build/stompline --script FILE [--screenshot PNG]
       [--docs DIR (keeps the safe-area and landscape screenshots there)]
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import web_serve  # noqa: E402

CSS_WIDTH, CSS_HEIGHT, PIXEL_RATIO = 540, 960, 2
# Lines that come from the wall clock (the next reminder is set by today's date), not the run.
WALL_CLOCK_EVENTS = {"notification_scheduled"}


class Failure(Exception):
    pass


STARTED = time.monotonic()


def progress(what):
    print("web test: %4.0f s: %s" % (time.monotonic() - STARTED, what), flush=True)


def check(condition, message):
    if not condition:
        raise Failure(message)


# --- the DevTools protocol over --remote-debugging-pipe ---------------------------------

class Browser:
    def __init__(self, chromium, profile, extra_flags):
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()
        flags = [
            chromium, "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--remote-debugging-pipe", "--user-data-dir=" + profile, "--no-first-run",
            "--no-default-browser-check", "--mute-audio", "--disable-extensions",
            "--window-size=%d,%d" % (CSS_WIDTH, CSS_HEIGHT),
        ] + extra_flags
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to run as root inside its sandbox
        # Chromium reads commands on fd 3 and writes replies on fd 4.
        def arrange():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)
        self.process = subprocess.Popen(flags, preexec_fn=arrange, pass_fds=(3, 4),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.out = os.fdopen(to_browser_w, "wb", buffering=0)
        self.inp = os.fdopen(from_browser_r, "rb", buffering=0)
        self.pending = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def _read_message(self, deadline):
        while b"\0" not in self.pending:
            if time.monotonic() > deadline:
                raise Failure("Chromium did not answer in time")
            chunk = self.inp.read(1 << 16)
            if not chunk:
                err = self.process.stderr.read().decode(errors="replace")[-2000:]
                raise Failure("Chromium closed its pipe:\n" + err)
            self.pending += chunk
        message, self.pending = self.pending.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=True, timeout=60):
        self.next_id += 1
        request = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            request["sessionId"] = self.session
        self.out.write(json.dumps(request).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            message = self._read_message(deadline)
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure("%s failed: %s" % (method, message["error"]))
                return message.get("result", {})
            self.events.append(message)

    def open_page(self):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)
        attached = self.call("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True}, session=False)
        self.session = attached["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride", {
            "width": CSS_WIDTH, "height": CSS_HEIGHT, "deviceScaleFactor": PIXEL_RATIO, "mobile": True})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})

    def evaluate(self, expression, timeout=60):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            raise Failure("page script failed: %s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def wait_for(self, expression, what, timeout=120, error_expected=False):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return
            error = "" if error_expected else self.evaluate("window.stompline ? window.stompline.error : ''")
            check(not error, "waiting for %s, the page reports: %s" % (what, error))
            time.sleep(0.05)
        raise Failure("timed out waiting for " + what)

    def touch(self, action, x, y):
        kinds = {"down": "touchStart", "move": "touchMove", "up": "touchEnd"}
        points = [] if action == "up" else [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", {"type": kinds[action], "touchPoints": points})

    def screenshot(self):
        import base64
        return base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"])

    def console_text(self):
        return [" ".join(str(a.get("value", "")) for a in e["params"].get("args", []))
                for e in self.events if e.get("method") == "Runtime.consoleAPICalled"]

    def console_errors(self):
        lines = []
        for e in self.events:
            if e.get("method") == "Runtime.exceptionThrown":
                lines.append(e["params"]["exceptionDetails"].get("text", "?"))
            if e.get("method") == "Runtime.consoleAPICalled" and e["params"].get("type") == "error":
                lines.append(" ".join(str(a.get("value", "")) for a in e["params"].get("args", [])))
        return lines

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=10)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


# --- pictures ------------------------------------------------------------------------------

def decode_png(data):
    """RGB rows of an 8-bit RGB or RGBA PNG (what Chromium writes)."""
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            check(depth == 8 and colour in (2, 6), "unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return rows


def share(rows, box, test):
    """Fraction of the pixels in box (left, top, right, bottom as fractions) that pass test."""
    h, w = len(rows), len(rows[0])
    x0, y0, x1, y1 = int(box[0] * w), int(box[1] * h), int(box[2] * w), int(box[3] * h)
    hits = total = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            total += 1
            hits += 1 if test(*rows[y][x]) else 0
    return hits / max(1, total)


def check_picture(rows):
    check(len(rows) == CSS_HEIGHT * PIXEL_RATIO and len(rows[0]) == CSS_WIDTH * PIXEL_RATIO,
          "the screenshot is %dx%d, not the phone's screen" % (len(rows[0]), len(rows)))
    sky = share(rows, (0.05, 0.17, 0.95, 0.21), lambda r, g, b: b > 150 and b > r + 25)
    check(sky > 0.8, "the sky is not drawn at the top (%.2f of the strip is sky blue)" % sky)
    gold = share(rows, (0.68, 0.025, 0.76, 0.085), lambda r, g, b: r > 190 and g > 140 and b < 110)
    check(gold > 0.2, "no coin in the coin counter (%.2f of its icon is gold)" % gold)
    panel = share(rows, (0.80, 0.03, 0.94, 0.08), lambda r, g, b: r < 130 and g < 140 and b < 160 and b >= r)
    digits = share(rows, (0.84, 0.03, 0.95, 0.08), lambda r, g, b: r > 220 and g > 220 and b > 220)
    check(panel > 0.3 and digits > 0.02, "the coin counter's panel or number is missing (%.2f, %.2f)" % (panel, digits))
    title = share(rows, (0.37, 0.03, 0.63, 0.08), lambda r, g, b: r > 225 and g > 225 and b > 225)
    check(title > 0.05, "the level title is not drawn (%.2f of its box is white)" % title)
    # The runner: neither sky nor track in the middle of the lower half, whatever its form.
    runner = share(rows, (0.4, 0.55, 0.6, 0.75), lambda r, g, b: not (b > r + 25) and not (g > r + 20 and g > b + 20))
    check(runner > 0.3, "the runner is not drawn in the lower middle (%.2f of the box is neither sky nor track)" % runner)
    ground = share(rows, (0.1, 0.4, 0.9, 0.9), lambda r, g, b: g > r + 20 and g > b + 20)
    check(ground > 0.05, "the green track is not drawn (%.2f)" % ground)
    banner = share(rows, (0.05, 0.94, 0.95, 0.99), lambda r, g, b: r > 215 and g > 215 and b > 220)
    check(banner > 0.9, "the banner strip is not drawn at the bottom (%.2f)" % banner)


# --- the run -------------------------------------------------------------------------------

def read_script(path):
    events = []
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        frame, action, x, y = line.split()
        events.append((int(frame), action, float(x), float(y)))
    return events


def touch_point(fx, fy):
    """The CSS pixel of a script's fractions (from the bottom-left), exact for the test's scripts."""
    x, y = fx * CSS_WIDTH, (1.0 - fy) * CSS_HEIGHT
    check(abs(x - round(x)) < 1e-6 and abs(y - round(y)) < 1e-6,
          "script point %s %s is not on a whole CSS pixel of %dx%d" % (fx, fy, CSS_WIDTH, CSS_HEIGHT))
    return round(x), round(y)


def comparable(trace_text):
    return [l for l in trace_text.splitlines() if l.strip() and json.loads(l)["event"] not in WALL_CLOCK_EVENTS]


def run_to(browser, frame):
    # Held again at every look: a page that reloaded itself (a new version taking over) starts held.
    browser.evaluate("window.stompline.hold(%d)" % frame)
    browser.wait_for("window.stompline.hold ? (window.stompline.hold(%d), window.stompline.frame() >= %d) : false"
                     % (frame, frame), "frame %d" % frame, timeout=600)


def check_refused_storage(chromium, profile, url):
    """A storage that refuses every write costs the next visit its progress, never this game;
    a stored key that would name a file outside the data folder is left alone."""
    browser = Browser(chromium, profile, [])
    try:
        browser.open_page()
        browser.call("Page.addScriptToEvaluateOnNewDocument", {"source":
            "localStorage.setItem('stompline/../escape.json', '{}');"
            "Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };"})
        browser.call("Page.navigate", {"url": url})
        browser.wait_for("window.stompline && window.stompline.ready", "the page to load with a full storage")
        # The first save (the level loader's) fails: the game says so on screen, as on the desktop.
        for frame in range(2, 200, 2):
            run_to(browser, frame)
            if '"event":"save_failed"' in browser.evaluate("window.stompline.trace()"):
                break
        else:
            raise Failure("with a full storage no save failed")
        texts = [e["text"] for e in browser.evaluate("window.stompline.ui()")["elements"]]
        check("Progress cannot be saved" in texts, "a refused save shows no notice (texts on screen: %s)" % texts[:12])
        run_to(browser, 30)
        warned = [t for t in browser.console_text() if "storage is full or refused" in t]
        check(len(warned) == 1, "a refused storage was not reported once as a warning: %s" % warned)
        foreign = [t for t in browser.console_text() if "stompline/../escape.json" in t and "left alone" in t]
        check(len(foreign) == 1, "a stored key naming a path outside the data folder was not refused")
        check(browser.evaluate("window.stompline.drawn()") > 0, "with a full storage the page drew nothing")
        check(not browser.console_errors(), "with a full storage the page logged errors: %s" % browser.console_errors()[:3])
    finally:
        browser.close()


def check_damaged_save(chromium, profile, url):
    """A stored save that cannot be read is kept under its own key before a fresh one replaces it."""
    damaged = '{"Data": "{\\"Game\\":{"'
    browser = Browser(chromium, profile, [])
    try:
        browser.open_page()
        browser.call("Page.addScriptToEvaluateOnNewDocument", {"source":
            "if (!sessionStorage.getItem('seeded')) { sessionStorage.setItem('seeded', '1');"
            " localStorage.setItem('stompline/prefs.json', %s); }" % json.dumps(damaged)})
        browser.call("Page.navigate", {"url": url})
        browser.wait_for("window.stompline && window.stompline.ready", "the page to load with a damaged save")
        run_to(browser, 60)
        kept = browser.evaluate("localStorage.getItem('stompline/prefs.json.corrupt')")
        check(kept == damaged, "the damaged save was not kept aside (stompline/prefs.json.corrupt holds %r)" % kept)
        fresh = json.loads(browser.evaluate("localStorage.getItem('stompline/prefs.json')") or "null")
        check(isinstance(fresh, dict) and json.loads(fresh.get("Data", "null"))["Game"]["Level"]["Value"] == 1,
              "no fresh save replaced the damaged one: %r" % fresh)
    finally:
        browser.close()
    # A storage that takes everything but the copy: the damaged save stays where it is, the saves fail.
    browser = Browser(chromium, profile + "-nocopy", [])
    try:
        browser.open_page()
        browser.call("Page.addScriptToEvaluateOnNewDocument", {"source":
            "localStorage.setItem('stompline/prefs.json', %s);"
            "const set = Storage.prototype.setItem;"
            "Storage.prototype.setItem = function (k, v) {"
            " if (String(k).indexOf('.corrupt') >= 0) throw new DOMException('full', 'QuotaExceededError');"
            " return set.call(this, k, v); };" % json.dumps(damaged)})
        browser.call("Page.navigate", {"url": url})
        browser.wait_for("window.stompline && window.stompline.ready", "the page to load with a damaged save")
        run_to(browser, 60)
        held = browser.evaluate("localStorage.getItem('stompline/prefs.json')")
        check(held == damaged, "the damaged save was replaced though its copy could not be kept: %r" % held)
        check('"event":"save_failed"' in browser.evaluate("window.stompline.trace()"),
              "saves that would have replaced the damaged save were not reported as failed")
    finally:
        browser.close()


def ui_rects(browser, prefix=""):
    return {e["path"]: e["rect"] for e in browser.evaluate("window.stompline.ui()")["elements"]
            if e["path"].startswith(prefix) and e["rect"][2] > e["rect"][0] and e["rect"][3] > e["rect"][1]}


def open_phone(chromium, profile, url, width, height, ratio, mobile=True):
    browser = Browser(chromium, profile, ["--window-size=%d,%d" % (width, height)])
    browser.open_page()
    browser.call("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})
    browser.call("Page.navigate", {"url": url})
    browser.wait_for("window.stompline && window.stompline.ready", "the page to load at %dx%d" % (width, height))
    return browser


def check_low_quality(chromium, work, base):
    """Low quality draws the page's canvas at three quarters of its pixels, which the browser
    stretches: the picture is still whole and the HUD lies where high quality puts it."""
    rects, canvas = {}, {}
    for quality in ("high", "low"):
        browser = open_phone(chromium, os.path.join(work, "profile-quality-" + quality),
                             base + "?seed=7&consent=accept&step=1&quality=" + quality, CSS_WIDTH, CSS_HEIGHT,
                             PIXEL_RATIO)
        try:
            run_to(browser, 600)
            stats = browser.evaluate("window.stompline.stats()")
            check(stats["quality"] == quality, "?quality=%s: the page decided %s" % (quality, stats["quality"]))
            canvas[quality] = stats["canvas"]
            rects[quality] = ui_rects(browser, "HUD/")
            if quality == "low":
                check_picture(decode_png(browser.screenshot()))
        finally:
            browser.close()
    full = [CSS_WIDTH * PIXEL_RATIO, CSS_HEIGHT * PIXEL_RATIO]
    check(canvas["high"] == full, "high quality: the canvas has %s pixels, not the screen's %s" % (canvas["high"], full))
    check(canvas["low"] == [round(full[0] * 0.75), round(full[1] * 0.75)],
          "low quality: the canvas has %s pixels, not three quarters of %s" % (canvas["low"], full))
    check(rects["low"] and set(rects["low"]) == set(rects["high"]),
          "low and high quality show different HUD elements: %s" % sorted(set(rects["low"]) ^ set(rects["high"])))
    for path, rect in rects["low"].items():
        apart = max(abs(a - b) for a, b in zip(rect, rects["high"][path]))
        check(apart < 0.004, "low quality moves %s to %s (high: %s)" % (path, rect, rects["high"][path]))


def check_safe_area(chromium, work, base, docs):
    """The HUD and the banner keep out of the notch and the home bar the insets say are there."""
    shots = {}
    for width, height, insets in ((390, 844, (47, 0, 34, 0)), (360, 780, (28, 0, 16, 0))):
        top, right, bottom, left = insets
        rects = {}
        for name, query in (("plain", ""), ("insets", "&safe=%d,%d,%d,%d" % insets)):
            browser = open_phone(chromium, os.path.join(work, "profile-safe-%d-%s" % (width, name)),
                                 base + "?seed=7&consent=accept&step=1" + query, width, height, 2)
            try:
                run_to(browser, 240)
                rects[name] = ui_rects(browser, "HUD/")
                dump = browser.evaluate("window.stompline.ui()")
                if name == "insets":
                    shots[(width, height)] = browser.screenshot()
                    banner = dump["banner"]
                    check(banner and banner[1] >= bottom / height - 1e-3,
                          "%dx%d: the banner %s lies on the home bar (%d px)" % (width, height, banner, bottom))
            finally:
                browser.close()
        check(rects["insets"], "%dx%d: no HUD element on screen" % (width, height))
        for path, (x0, y0, x1, y1) in rects["insets"].items():
            where = "%dx%d: %s %s" % (width, height, path, [x0, y0, x1, y1])
            check(y1 <= 1 - top / height + 1e-3, where + " reaches into the notch (%d px)" % top)
            check(y0 >= bottom / height - 1e-3, where + " reaches onto the home bar (%d px)" % bottom)
            check(x0 >= left / width - 1e-3 and x1 <= 1 - right / width + 1e-3, where + " leaves the safe area sideways")
        highest = max(r[3] for r in rects["plain"].values())
        check(highest > 1 - top / height + 1e-3, "%dx%d: without insets nothing would have reached the notch, so the "
              "check above proves nothing (highest %.4f)" % (width, height, highest))
    if docs:
        with open(os.path.join(docs, "web-safe-area-390x844.png"), "wb") as f:
            f.write(shots[(390, 844)])


def check_landscape(chromium, work, base, docs):
    """A phone on its side: an upright column in the middle, never a squashed picture, and a word to turn it."""
    browser = open_phone(chromium, os.path.join(work, "profile-landscape"),
                         base + "?seed=7&consent=accept&step=1", 844, 390, 2)
    try:
        run_to(browser, 240)
        box = browser.evaluate("(() => { const r = canvas.getBoundingClientRect(); return [r.left, r.top, r.width, "
                               "r.height, canvas.width, canvas.height]; })()")
        left, top, w, h, pw, ph = box
        check(abs(w / h - 9 / 16) < 0.01 and abs(pw / ph - w / h) < 0.01,
              "on its side the canvas is %sx%s CSS px drawn at %sx%s, not an upright 9:16 column" % (w, h, pw, ph))
        check(abs(left + w / 2 - 422) <= 1 and top == 0 and h == 390, "the column is not in the middle: %s" % box)
        hint = browser.evaluate("getComputedStyle(document.getElementById('turn')).display")
        check(hint != "none", "a phone on its side is not asked to turn upright")
        shot = browser.screenshot()
        if docs:
            with open(os.path.join(docs, "web-landscape-844x390.png"), "wb") as f:
                f.write(shot)
    finally:
        browser.close()


def check_new_version(chromium, work, page):
    """A new version on the server is fetched whole while the old one plays, and taken at the next
    start, before anything of the old one runs; the old version's files go."""
    import hashlib
    served = os.path.join(work, "page-versions")
    shutil.copytree(page, served)
    server = serve(served)
    url = "http://127.0.0.1:%d/?consent=accept&step=1" % server.server_address[1]
    browser = Browser(chromium, os.path.join(work, "profile-versions"), [])
    try:
        browser.open_page()
        browser.call("Page.navigate", {"url": url})
        browser.wait_for("window.stompline && window.stompline.ready", "the first version to start")
        run_to(browser, 5)  # the worker is asked for after the first frame
        browser.wait_for("window.stompline.offline === 'kept'", "the first version to be kept")
        old = browser.evaluate("window.stompline.version")
        new = old[::-1]
        # The next build: another version of the page (the same code and data will do).
        index = open(os.path.join(served, "index.html"), encoding="utf-8").read()
        check('"version": "%s"' % old in index, "index.html does not carry its version")
        index = index.replace('"version": "%s"' % old, '"version": "%s"' % new)
        with open(os.path.join(served, "index.html"), "w", encoding="utf-8") as f:
            f.write(index)
        sw = open(os.path.join(served, "sw.js"), encoding="utf-8").read()
        files = json.loads(sw[sw.index("const FILES = ") + 14:sw.index(";", sw.index("const FILES = "))])
        sw = sw.replace(files["index.html"], hashlib.sha256(index.encode()).hexdigest()).replace('"%s"' % old, '"%s"' % new)
        with open(os.path.join(served, "sw.js"), "w", encoding="utf-8") as f:
            f.write(sw)
        for name in ("index.html", "sw.js"):
            for suffix in (".br", ".gz"):
                if os.path.exists(os.path.join(served, name + suffix)):
                    os.remove(os.path.join(served, name + suffix))
        # Seen at the next start; fetched while the old version plays on.
        browser.call("Page.reload")
        browser.wait_for("window.stompline && window.stompline.ready", "the page to start again")
        run_to(browser, 5)
        browser.wait_for("window.stompline.version === '%s' || "
                         "navigator.serviceWorker.getRegistration().then(r => !!(r && r.waiting))" % new,
                         "the new version to be fetched whole")
        # A start after that takes it, reloading once before the game starts.
        for _ in range(3):
            browser.call("Page.reload")
            browser.wait_for("window.stompline && window.stompline.ready", "the page to start")
            if browser.evaluate("window.stompline.version") == new:
                break
            run_to(browser, 5)
        check(browser.evaluate("window.stompline.version") == new, "three starts later the new version is not taken")
        browser.wait_for("caches.keys().then(k => k.length === 1 && k[0] === 'stompline-%s')" % new,
                         "the old version's files to go")
        run_to(browser, 30)
        check(browser.evaluate("window.stompline.drawn()") > 0, "the new version draws nothing")
    finally:
        browser.close()
        server.shutdown()


# Every focus() of the page's inputs, with the event being handled when it was asked for: a phone
# raises its keyboard only for a box focused inside the tap's own handler.
FOCUS_RECORDER = ("window.__focusedIn = [];"
                  "const focusInput = HTMLInputElement.prototype.focus;"
                  "HTMLInputElement.prototype.focus = function (o) {"
                  " window.__focusedIn.push(window.event ? window.event.type : 'none'); return focusInput.call(this, o); };")

QA_PANEL = "DeveloperTools/DeveloperPanel/QAPanel"


def check_typing(chromium, profile, url, mouse=False):
    """The developer panel's level box on the page: a tap raises the keyboard (the page's hidden
    input takes the focus inside the touch's handler), keys and on-screen keyboard text reach the
    box, letters load nothing and the panel says why, a typed number loads that level. With mouse,
    the same in a desktop browser: clicks and the mouse's handler."""
    browser = Browser(chromium, profile, [])
    try:
        browser.open_page()
        if mouse:
            browser.call("Emulation.setTouchEmulationEnabled", {"enabled": False})
            browser.call("Emulation.setDeviceMetricsOverride", {
                "width": CSS_WIDTH, "height": CSS_HEIGHT, "deviceScaleFactor": PIXEL_RATIO, "mobile": False})
        browser.call("Page.addScriptToEvaluateOnNewDocument", {"source": FOCUS_RECORDER})
        browser.call("Page.navigate", {"url": url})
        browser.wait_for("window.stompline && window.stompline.ready", "the page to load for typing")
        frame = [240]
        run_to(browser, frame[0])

        def element(path):
            found = [e for e in browser.evaluate("window.stompline.ui()")["elements"] if e["path"] == path]
            check(found, "%s is not on screen" % path)
            return found[0]

        def point(path):
            x0, y0, x1, y1 = element(path)["rect"]
            return round((x0 + x1) / 2 * CSS_WIDTH), round((1 - (y0 + y1) / 2) * CSS_HEIGHT)

        def step(frames):
            frame[0] += frames
            run_to(browser, frame[0])

        def tap(path, hold=1):
            x, y = point(path)
            if mouse:
                for kind, frames in (("mousePressed", hold), ("mouseReleased", 2)):
                    browser.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                              "clickCount": 1})
                    step(frames)
                return
            browser.touch("down", x, y)
            step(hold)
            browser.touch("up", x, y)
            step(2)

        def key(name, code, vk, text=None):
            for kind in ("keyDown", "keyUp"):
                params = {"type": kind, "key": name, "code": code, "windowsVirtualKeyCode": vk}
                if text and kind == "keyDown":
                    params["text"] = text
                browser.call("Input.dispatchKeyEvent", params)

        def shown(path):
            return element(path).get("text", "")

        def focused():
            return browser.evaluate("!!document.activeElement && document.activeElement.id === 'keyboard'")

        def canvas_height(window_height):
            browser.call("Emulation.setDeviceMetricsOverride", {
                "width": CSS_WIDTH, "height": window_height, "deviceScaleFactor": PIXEL_RATIO, "mobile": not mouse})
            return browser.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => "
                                    "r(canvas.style.height))))")

        def loaded_levels():
            return [e.get("level") for e in (json.loads(l) for l in browser.evaluate("window.stompline.trace()").splitlines()
                                              if l.strip()) if e["event"] == "level_loaded"]

        tap("HUD/Settings/Gear")
        step(15)
        tap("HUD/Settings/Vibration/DeveloperHold", hold=301)  # five seconds
        tap("DeveloperTools/DeveloperPanel/QAConsole")
        check(not focused(), "the page's text box has the focus before any text box of the game was tapped")
        tap(QA_PANEL + "/LevelInput")
        check(focused(), "a tap on the level box did not give the page's text box the focus")
        focus_calls = browser.evaluate("window.__focusedIn")
        handler = "mouseup" if mouse else "touchend"
        check(focus_calls[:1] == [handler], "the page's text box was not focused inside the tap's %s handler, "
              "so a phone would raise no keyboard (focus asked for during: %s)" % (handler, focus_calls))

        # A phone's keyboard shortens the window: the game keeps its size under it while the box types.
        check(canvas_height(540) == "960px", "with the keyboard up for the level box the game was laid out again")
        canvas_height(CSS_HEIGHT)

        # An on-screen keyboard hands over words; letters are not a level.
        browser.call("Input.insertText", {"text": "abc"})
        step(2)
        check(shown(QA_PANEL + "/LevelInput/Text") == "abc", "typed text did not reach the level box: %r"
              % shown(QA_PANEL + "/LevelInput/Text"))
        tap(QA_PANEL + "/Load")
        step(30)
        said = shown(QA_PANEL + "/Message")
        check('"abc" is not a whole number' in said, "letters in the level box were not refused with a reason: %r" % said)
        check(focused(), "the refused text lost the keyboard, though the box is still there to mend")
        check(loaded_levels() == [1], "letters in the level box loaded a level: %s" % loaded_levels())

        # A desktop keyboard: the letters erased, a number typed, Enter leaves the box.
        for _ in range(3):
            key("Backspace", "Backspace", 8)
        key("3", "Digit3", 51, "3")
        step(2)
        check(shown(QA_PANEL + "/LevelInput/Text") == "3", "keys did not reach the level box: %r"
              % shown(QA_PANEL + "/LevelInput/Text"))
        key("Enter", "Enter", 13, "\r")
        step(2)
        check(not focused(), "Enter left the level box but the page's text box kept the focus")
        check(canvas_height(540) == "540px", "a shorter window no longer lays the game out again once the box is left")
        check(canvas_height(CSS_HEIGHT) == "960px", "the game did not take the whole window back")
        tap(QA_PANEL + "/Load")
        for _ in range(60):
            if loaded_levels()[-1:] == [3]:
                break
            step(10)
        levels = loaded_levels()
        check(levels[-1:] == [3], "after typing 3 and loading, the levels loaded were %s" % levels)
        check(not browser.console_errors(), "typing on the page logged errors: %s" % browser.console_errors()[:3])
    finally:
        browser.close()


def check_without_webgl2(chromium, profile, url):
    browser = Browser(chromium, profile, ["--disable-3d-apis"])
    try:
        browser.open_page()
        browser.call("Page.navigate", {"url": url})
        browser.wait_for("window.stompline && window.stompline.error", "the message about WebGL 2", error_expected=True)
        shown = browser.evaluate("getComputedStyle(document.getElementById('error')).display !== 'none' && "
                                 "document.getElementById('error').textContent")
        check(shown and "WebGL 2" in shown, "without WebGL the page does not say it needs WebGL 2: %r" % shown)
    finally:
        browser.close()


def serve(directory):
    return web_serve.Server(directory)


def check_served_compressed(base, page):
    """The server sends the build's brotli copy to a browser that takes it, gzip to one that takes
    only gzip, the file itself otherwise; each decodes to the built file."""
    import gzip
    raw = open(os.path.join(page, "stompline.wasm"), "rb").read()
    want = ["br", "gzip", None] if os.path.exists(os.path.join(page, "stompline.wasm.br")) else ["gzip", "gzip", None]
    for accept, expected in zip(["gzip, deflate, br", "gzip;q=1.0, br;q=0", "identity"], want):
        request = urllib.request.Request(base + "stompline.wasm", headers={"Accept-Encoding": accept})
        with urllib.request.urlopen(request) as response:
            body, coding = response.read(), response.headers.get("Content-Encoding")
            check(response.headers.get("Content-Type") == "application/wasm", "the code is not sent as application/wasm")
            check("Accept-Encoding" in (response.headers.get("Vary") or ""), "the answer does not vary by Accept-Encoding")
        check(coding == expected, "for Accept-Encoding %r the server sent %r, not %r" % (accept, coding, expected))
        if coding == "gzip":
            body = gzip.decompress(body)
        elif coding == "br":
            body = subprocess.run(["brotli", "-d", "-c"], input=body, stdout=subprocess.PIPE, check=True).stdout
        check(body == raw, "the %s answer does not decode to the built stompline.wasm" % (coding or "plain"))
    return len(raw)


def headless_trace(args, work, name, script, frames, prefs=None):
    """The same run headless, from a data folder that holds prefs (a saved game) when given."""
    data = os.path.join(work, name + "-data")
    os.makedirs(data, exist_ok=True)
    if prefs is not None:
        with open(os.path.join(data, "prefs.json"), "w", encoding="utf-8") as f:
            f.write(prefs)
    trace = os.path.join(work, name + ".jsonl")
    subprocess.run([args.stompline, "--headless", "--seed", str(args.seed), "--script", script, "--frames", str(frames),
                    "--data-dir", data, "--trace", trace], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # What the runner writes as it quits (a save the quiet period still held) comes after the last
    # frame; the page, which never quits, has no such lines.
    return [l for l in comparable(open(trace, encoding="utf-8").read()) if json.loads(l)["frame"] < frames]


# navigator.vibrate answered by a recorder, before the page's own script runs.
VIBRATE_RECORDER = ("window.__vibrations = [];"
                    "Object.defineProperty(Navigator.prototype, 'vibrate', {configurable: true, writable: true,"
                    " value: function (p) { window.__vibrations.push(p); return true; }});")


def set_hidden(browser, hidden):
    """The page as the browser shows it when the tab goes to the background, or comes back."""
    browser.evaluate("Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
                     "Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => '%s'});"
                     "document.dispatchEvent(new Event('visibilitychange')); true"
                     % ("true" if hidden else "false", "hidden" if hidden else "visible"))


def check_pause(browser, frame):
    """Hidden, the game stands still though it may run on; back in sight, it goes on from there."""
    run_to(browser, frame)
    at = browser.evaluate("[window.stompline.frame(), window.stompline.time()]")
    set_hidden(browser, True)
    browser.evaluate("window.stompline.hold(%d)" % (frame + 120))
    time.sleep(1.0)
    still = browser.evaluate("[window.stompline.frame(), window.stompline.time()]")
    check(still == at, "hidden at frame %d, the game went on to %s" % (frame, still))
    set_hidden(browser, False)
    browser.wait_for("window.stompline.frame() > %d" % frame, "the game to go on after the page came back")


def play(browser, script, frames, shot_frame=None, pause_frame=None):
    """Touches the script's lines on their frames, runs to frames; the trace and a screenshot."""
    shot = None
    for frame, action, fx, fy in read_script(script) + [(frames, "end", 0, 0)]:
        check(frame <= frames, "the script goes past its run's frames")
        if shot_frame is not None and shot is None and frame > shot_frame:
            run_to(browser, shot_frame)
            shot = browser.screenshot()
        if pause_frame is not None and frame > pause_frame:
            check_pause(browser, pause_frame)
            pause_frame = None
        run_to(browser, frame)
        if action != "end":
            browser.touch(action, *touch_point(fx, fy))
    return comparable(browser.evaluate("window.stompline.trace()")), shot


def check_same_trace(expected, got, what):
    """Same events, frame for frame, from the first touch through the duel to the level's end."""
    for i, (a, b) in enumerate(zip(expected, got)):
        check(a == b, "%s: the page's trace differs from the headless run at line %d:\n  headless: %s\n  page:     %s"
              % (what, i + 1, a, b))
    check(len(expected) == len(got), "%s: the page's trace has %d lines, the headless run %d" % (what, len(got), len(expected)))
    kinds = [json.loads(l)["event"] for l in got]
    check("combat_start" in kinds and "level_end" in kinds, "%s: the run never reached the duel and the level's end" % what)


def check_dodge_level(args, work, url):
    """A level that ends in the other kind of duel, started from a saved game at level 3."""
    # Vibration switched off in the settings: the duel's blows and dodges vibrate nothing.
    prefs = json.dumps({"Brisvale.ConsentAnswered": 1, "Data": json.dumps(
        {"Game": {"Level": {"Value": 3}}, "Settings": {"VibrationEnabled": {"Value": False}}})})
    expected = headless_trace(args, work, "dodge", args.dodge_script, args.dodge_frames, prefs)
    check(any(json.loads(l).get("mode") == "DodgeCombat" for l in expected), "level 3 does not end in a dodge duel headless")
    browser = Browser(args.chromium, os.path.join(work, "profile-dodge"), [])
    try:
        browser.open_page()
        browser.call("Page.addScriptToEvaluateOnNewDocument", {"source":
            "localStorage.setItem('stompline/prefs.json', %s);" % json.dumps(prefs) + VIBRATE_RECORDER})
        browser.call("Page.navigate", {"url": url})
        browser.wait_for("window.stompline && window.stompline.ready", "the page to load at level 3")
        got, _ = play(browser, args.dodge_script, args.dodge_frames)
        check_same_trace(expected, got, "level 3")
        felt = browser.evaluate("window.__vibrations.length")
        check(felt == 0, "with vibration off in the settings the page vibrated %d times" % felt)
        check(not browser.console_errors(), "on level 3 the page logged errors: %s" % browser.console_errors()[:3])
        return len(got)
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--stompline", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--frames", type=int, default=2000)
    parser.add_argument("--shot-frame", type=int, default=600, help="frame of the screenshot, mid-run")
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--screenshot", help="also keep the drawn page here")
    parser.add_argument("--dodge-script", help="a script for level 3, whose duel is a dodge duel (played too when given)")
    parser.add_argument("--dodge-frames", type=int, default=1800)
    parser.add_argument("--docs", help="keep the safe-area and landscape screenshots in this folder")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="stompline-web-test-")
    server = serve(args.page)
    url = "http://127.0.0.1:%d/?seed=%d&consent=accept&trace=1&step=1" % (server.server_address[1], args.seed)
    browser = None
    try:
        expected = headless_trace(args, work, "headless", args.script, args.frames)

        base = "http://127.0.0.1:%d/" % server.server_address[1]
        check_served_compressed(base, args.page)
        browser = Browser(args.chromium, os.path.join(work, "profile"), [])
        browser.open_page()
        browser.call("Page.addScriptToEvaluateOnNewDocument", {"source": VIBRATE_RECORDER})
        opened = time.monotonic()
        browser.call("Page.navigate", {"url": url})
        browser.wait_for("window.stompline && window.stompline.ready", "the page to load")
        # The loading bar counted every byte of the game's two downloads.
        want = sum(os.path.getsize(os.path.join(args.page, f)) for f in ("stompline.wasm", "stompline.data"))
        loaded = browser.evaluate("[window.stompline.loadedBytes, document.getElementById('fill').style.width]")
        check(loaded == [want, "100%"], "the loading bar ended at %s, the downloads are %d bytes" % (loaded, want))
        got, shot = play(browser, args.script, args.frames, args.shot_frame, pause_frame=args.shot_frame + 150)
        if args.screenshot:
            with open(args.screenshot, "wb") as f:
                f.write(shot)
        check_same_trace(expected, got, "level 1")

        events = [json.loads(l) for l in got]
        states = [e["state"] for e in events if e["event"] == "player_state"]
        check("Running" in states, "the first touch did not start the run (states: %s)" % states)
        xs = {e["x"] for e in events if e["event"] == "player_position"}
        check(len(xs) > 1, "the drag did not steer the runner (x stayed %s)" % xs)
        balances = [e["balance"] for e in events if e["event"] == "coins"]
        check(balances and balances[-1] > 0, "no coins were collected on the run")
        coins = balances[-1]
        check_picture(decode_png(shot))
        # Coins and footsteps pulse lightly: each pulse reached navigator.vibrate as the game's pattern.
        felt = browser.evaluate("window.__vibrations")
        check(len(felt) > 0, "with vibration on nothing reached navigator.vibrate")
        patterns = (10, 20, 6, [15, 60, 25], [30, 50, 30, 50, 30])  # light, medium, selection, success, warning
        check(all(p in patterns for p in felt), "navigator.vibrate got patterns that are not the game's: %s" % felt[:8])
        check(10 in felt, "no light pulse (coins, footsteps) reached navigator.vibrate: %s" % felt[:8])

        # A reload: the coins come back from the browser's storage.
        browser.call("Page.reload")
        browser.wait_for("window.stompline && window.stompline.ready", "the page to load again")
        run_to(browser, 10)
        again = [json.loads(l) for l in comparable(browser.evaluate("window.stompline.trace()"))]
        saves = [e for e in again if e["event"] == "save"]
        check(saves, "the reloaded page saved nothing at its level start")
        check(saves[0]["coins"] == coins, "after a reload the game has %s coins, before it it had %d" % (saves[0]["coins"], coins))
        stored = browser.evaluate("localStorage.getItem('stompline/prefs.json')") or ""
        check('\\"Coins\\":{\\"Value\\":%d}' % coins in stored, "the stored game does not hold the %d coins" % coins)
        errors = browser.console_errors()
        check(not errors, "the page logged errors: %s" % errors[:5])

        progress("level 1 played")
        # Offline: the service worker kept this version; with the server gone the page plays level 1
        # again from a fresh saved game, with the same trace as headless.
        browser.wait_for("window.stompline.offline === 'kept'", "the service worker to keep the page")
        version = browser.evaluate("window.stompline.version")
        check(browser.evaluate("caches.has('stompline-%s')" % version), "no cache holds version %s" % version)
        server.shutdown()
        server = None
        browser.evaluate("localStorage.clear(); true")
        browser.events.clear()
        browser.call("Page.reload")
        browser.wait_for("window.stompline && window.stompline.ready", "the page to load with the server stopped")
        check(browser.evaluate("window.stompline.version") == version, "offline, another version of the page started")
        offline_got, _ = play(browser, args.script, args.frames)
        check_same_trace(expected, offline_got, "level 1 offline")
        browser.close()
        browser = None
        server = serve(args.page)
        base = "http://127.0.0.1:%d/" % server.server_address[1]
        url = base + "?seed=%d&consent=accept&trace=1&step=1" % args.seed

        progress("level 1 played offline")
        dodge = check_dodge_level(args, work, url) if args.dodge_script else 0
        progress("level 3 played")
        check_refused_storage(args.chromium, os.path.join(work, "profile-full"), url)
        check_damaged_save(args.chromium, os.path.join(work, "profile-damaged"), url)
        progress("storage checked")
        check_typing(args.chromium, os.path.join(work, "profile-typing"), url)
        check_typing(args.chromium, os.path.join(work, "profile-typing-mouse"), url, mouse=True)
        progress("typing in the developer panel checked")
        check_safe_area(args.chromium, work, base, args.docs)
        check_landscape(args.chromium, work, base, args.docs)
        progress("safe area and landscape checked")
        check_low_quality(args.chromium, work, base)
        progress("low quality checked")
        check_new_version(args.chromium, work, args.page)
        check_without_webgl2(args.chromium, os.path.join(work, "profile-nogl"), url)
        print("web test: level 1 played in headless Chromium: its %d trace lines as headless, through the duel to the "
              "level's end, %d coins kept over a reload, played again offline with the same trace, %d vibrations%s (%.0f s)"
              % (len(got), coins, len(felt), "; level 3 and its dodge duel: %d lines as headless" % dodge if dodge else "",
                 time.monotonic() - opened))
        return 0
    except Failure as e:
        print("web test: FAILED: %s" % e, file=sys.stderr)
        return 1
    finally:
        if browser:
            browser.close()
        if server:
            server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
