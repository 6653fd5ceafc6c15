"""Usage: /usr/bin/python3 bench/figures/web_figures.py DESKTOP_TUNDO WEB_BUILD_DIR --game FILE
           [--before WEB_BUILD_DIR]... [--runs N] [--seconds N] [--warmup N] [--loads N]
           [--drift-seconds N]

Figures of the web page, each taken side by side with the desktop window in one run: the size
of the site's files, raw, gzip -9 and, where Debian's brotli is installed, brotli; the time from
a page's load to its first picture and to the title screen as the desktop's headless run shows
it, on a first visit, a second, and (where the build has its service worker) a third with the
network off; Chromium's CPU while the page waits at the title, while it waits at the practice
level's first stop on a touch screen with the touch controls shown (the way there made by
touch), and while it replays the recorded game FILE (index.html?replay=NAME), beside a window
doing the same at the same time (under an Xvfb of its own with SDL's dummy audio, as
build/tundo_figures runs it: at the title a player's window, `tundo` alone, as the page is a
player's; at the stop and moving `tundo --replay`), and a Chromium on a blank page beside them;
each page's timers (its wakes) and tasks that put a picture (its frames) a second; the floor, a
page of no program that makes as many wakes and frames a second as the page moving made, beside
the window moving again, which is what the browser alone costs for them; and the drift of
emulated time from the wall clock in both. With
--before, the site of an earlier web build is measured too, under its folder's name, beside
this one in each load and each stretch, so that a change is measured before and after in one
run; given again, each such build is. The sites are served
by Python's http.server on 127.0.0.1 and shown by headless Chromium. docs/figures.md tells how
each figure is taken.
"""

import argparse
import base64
import ctypes
import json
import os
import pathlib
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from decimal import Decimal

from selenium import webdriver

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "web"))
from page_harness import (TITLE_SCRIPT, browser, desktop_run, free_port,  # noqa: E402
                          lay_page, seen_through_palette, site_of, wait_for_server)

TICKS = os.sysconf("SC_CLK_TCK")
SECOND_NS = 10 ** 9
# How long each end of a stretch reads the page's clocks: a page waiting at the title slept up
# to a second on one emulated time; one that sleeps there until a key has no clocks to read.
EDGE_MS = 2000
# Emulated seconds a window's script runs on past its stretch, so that it outlasts the page's,
# which starts later, once the browser has started and the page has loaded.
WINDOW_SLACK_S = 20
LOAD_TIMEOUT_S = 60

# Times, in the page itself, what a load shows when: performance.now() counts from navigation
# start. Wraps putImageData, through which the page draws every picture, so that the reading is
# taken as the picture is put and no polling from outside adds to it.
TIMING = """
(() => {
  const expected = Uint8Array.from(atob("%s"), (c) => c.charCodeAt(0));
  const marks = window.tundoMarks = { firstPut: null, firstPicture: null, title: null };
  function shows(data) {
    for (let at = 0; at < data.length; at += 4)
      if (data[at] | data[at + 1] | data[at + 2]) return true;
    return false;
  }
  function isTitle(data) {
    for (let at = 0; at < data.length; at += 1) if (data[at] !== expected[at]) return false;
    return true;
  }
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    put.call(this, image, ...rest);
    const now = performance.now();
    if (marks.firstPut === null) marks.firstPut = now;
    if (marks.firstPicture === null && shows(image.data)) marks.firstPicture = now;
    if (marks.title === null && isTitle(this.getImageData(0, 0, 640, 480).data)) {
      marks.title = now;
      marks.titleEmulated = Module._page_emulated_ms();
    }
  };
})();
"""
LOAD_MARKS = """
if (!window.tundoMarks || tundoMarks.title === null) return null;
const wasm = performance.getEntriesByType("resource").find((e) => e.name.endsWith("/tundo.wasm"));
return Object.assign({ wasm: wasm ? wasm.responseEnd : null }, tundoMarks);
"""
EMULATED_MS = "try { return Module._page_emulated_ms(); } catch (error) { return -1; }"
# Reads both clocks each time the game goes to sleep (emscripten_sleep sets a timeout), while
# window.tundoEdge is set, and keeps there the least wall time less emulated time read: where
# emulated time was furthest ahead, as the game had just caught up with the wall clock. Read so,
# and not by a timer of its own, the page sees the emulated time just reached and adds no wakes.
# Counts the page's timers, each a wake, and the tasks that put a picture on the canvas, each a
# frame the browser makes (window.tundoPace).
PACE_READINGS = """
const pace = window.tundoPace = { timers: 0, pictures: 0 };
const setTimeoutOfPage = window.setTimeout;
window.setTimeout = function (...args) {
  pace.timers += 1;
  const edge = window.tundoEdge;
  if (edge && window.Module && Module._page_emulated_ms)
    edge.least = Math.min(edge.least, performance.now() - Module._page_emulated_ms());
  return setTimeoutOfPage.apply(this, args);
};
let putting = false;
const putOfPage = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  if (!putting) {
    putting = true;
    pace.pictures += 1;
    queueMicrotask(() => { putting = false; });
  }
  return putOfPage.apply(this, args);
};
"""
PACE = "return [tundoPace.timers, tundoPace.pictures]"
# A page of no program that costs the browser what the game's wakes and frames cost it and no
# more: timers=T a second, of which pictures=P put a run of 27 rows of 40 columns (about what
# the game's moving changes in a frame) on a 640 x 480 canvas opened as the game's page opens
# its own.
FLOOR_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>floor</title></head>
<body style="background: #000; margin: 0">
<canvas id="screen" width="640" height="480" style="image-rendering: pixelated"></canvas>
<script>
const asked = new URLSearchParams(location.search);
const timers = Number(asked.get("timers")), pictures = Number(asked.get("pictures"));
const context = document.getElementById("screen").getContext("2d", { desynchronized: true });
const run = new ImageData(40, 27);
const start = performance.now();
let woken = 0, put = 0;
function wake() {
  woken += 1;
  if (put < woken * pictures / timers) {
    put += 1;
    run.data.fill(put * 37 & 255);
    context.putImageData(run, put * 40 % 600, put * 27 % 450);
  }
  setTimeout(wake, Math.max(0, start + (woken + 1) * 1000 / timers - performance.now()));
}
setTimeout(wake, 1000 / timers);
</script></body></html>
"""


def script_seconds(ns):
    return "%d.%09d" % divmod(ns, SECOND_NS)


def cut_script(recording, end_ns, marks_ns=()):
    """A recorded game (or "", the title) without its outputs, waited out to `end_ns` of
    emulated time and cut there, with `state markN` at each emulated time of `marks_ns`."""
    lines = []
    at = 0
    marks = list(marks_ns)

    def wait_until(until):
        nonlocal at
        while marks and marks[0] <= until:
            if marks[0] > at:
                lines.append("wait " + script_seconds(marks[0] - at))
                at = marks[0]
            lines.append("state mark%d" % (len(marks_ns) - len(marks)))
            marks.pop(0)
        if until > at:
            lines.append("wait " + script_seconds(until - at))
            at = until

    for line in recording.splitlines():
        words = line.split()
        if not words or words[0].startswith("#") or words[0] in ("shot", "text", "state"):
            continue
        if words[0] == "wait":
            wait_until(min(at + int(Decimal(words[1]) * SECOND_NS), end_ns))
            if at >= end_ns:
                break
        else:
            lines.append(line)
    wait_until(end_ns)
    return "".join(line + "\n" for line in lines)


def spread(values):
    return min(values), statistics.median(values), max(values)


# What a server that compresses sends: gzip -9 always, brotli where Debian's is installed.
PACKERS = [["gzip", "-9", "-c"]] + ([["brotli", "-c"]] if shutil.which("brotli") else [])


def packed_size(packer, path):
    return len(subprocess.run(packer + [str(path)], capture_output=True, check=True).stdout)


def file_sizes(build):
    """Each of the site's files, its icons together: {name: [bytes, each packer's bytes]}."""
    site = site_of(build)
    groups = {}
    for path in sorted(p for p in site.rglob("*") if p.is_file()):
        name = path.relative_to(site).parts[0] + ("/" if path.parent != site else "")
        groups.setdefault(name, []).append(path)
    return {name: [sum(p.stat().st_size for p in paths)] +
            [sum(packed_size(packer, p) for p in paths) for packer in PACKERS]
            for name, paths in groups.items()}


def title_pixels(tundo):
    outputs, status, stderr = desktop_run(tundo, TITLE_SCRIPT, {})
    if status != 0:
        sys.exit("web_figures: the desktop's title run failed: " + stderr)
    return seen_through_palette(outputs["title.fb"], json.loads(outputs["title.json"]))


def wait_for(what, poll, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = poll()
        if value is not None:
            return value
        time.sleep(0.05)
    raise RuntimeError(what + " did not come within %d s" % seconds)


WORKER_READY = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.ready.then(() => done(true));
"""
OFFLINE = {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}


def page_loads(site_url, title, loads, offline):
    """Each load a first visit, in a browser of its own, then a second visit in the same one,
    and where the build keeps its files (`offline`) a third with the network off."""
    timing = TIMING % base64.b64encode(title).decode()
    first, again, away = [], [], []
    for _ in range(loads):
        driver = browser()
        try:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": timing})
            for visits in (first, again, away) if offline else (first, again):
                if visits is away:
                    driver.execute_cdp_cmd("Network.enable", {})
                    driver.execute_cdp_cmd("Network.emulateNetworkConditions", OFFLINE)
                driver.get(site_url + "/index.html")
                visits.append(wait_for("the title", lambda: driver.execute_script(LOAD_MARKS),
                                       LOAD_TIMEOUT_S))
                if offline and visits is first:
                    driver.execute_async_script(WORKER_READY)
        finally:
            driver.quit()
    return first, again, away


class CpuClock(ctypes.Structure):
    _fields_ = [("seconds", ctypes.c_long), ("nanoseconds", ctypes.c_long)]


LIBC = ctypes.CDLL(None, use_errno=True)


def cpu_seconds(pid, ticks):
    """A process's CPU time, all its threads, from its CPU clock, to the nanosecond: /proc's
    utime and stime (`ticks`, the fallback) are in ticks of 10 ms, too coarse for a window that
    sleeps most of the time."""
    clock = ctypes.c_int()
    reading = CpuClock()
    if (LIBC.clock_getcpuclockid(pid, ctypes.byref(clock)) != 0
            or LIBC.clock_gettime(clock, ctypes.byref(reading)) != 0):
        return ticks / TICKS
    return reading.seconds + reading.nanoseconds / 1e9


def process_times():
    """{pid: (parent pid, CPU seconds)} of every process."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            text = pathlib.Path("/proc", entry, "stat").read_text()
        except OSError:
            continue
        fields = text[text.rfind(")") + 2:].split()
        table[int(entry)] = (int(fields[1]),
                             cpu_seconds(int(entry), int(fields[11]) + int(fields[12])))
    return table


def tree_times(root, table):
    """{pid: CPU seconds} of the process `root` and all that descend from it."""
    children = {}
    for pid, (parent, _) in table.items():
        children.setdefault(parent, []).append(pid)
    found, todo = {}, [root]
    while todo:
        pid = todo.pop()
        if pid in table:
            found[pid] = table[pid][1]
        todo += children.get(pid, [])
    return found


def cpu_used(before, after):
    """CPU seconds between two readings of a tree, its processes started meanwhile included."""
    return sum(seconds - before.get(pid, 0) for pid, seconds in after.items())


def process_kind(pid):
    """What a process of Chromium's is: its --type (renderer, gpu-process, ...), or browser.
    Chromium's processes rewrite their command lines as one string of words."""
    try:
        args = pathlib.Path("/proc", str(pid), "cmdline").read_bytes().replace(b"\0", b" ")
    except OSError:
        return "ended"
    kinds = [arg[len(b"--type="):].decode() for arg in args.split()
             if arg.startswith(b"--type=")]
    return kinds[0] if kinds else "browser"


def cpu_by_kind(before, after):
    kinds = {}
    for pid, seconds in after.items():
        kind = process_kind(pid)
        kinds[kind] = kinds.get(kind, 0) + seconds - before.get(pid, 0)
    return kinds


class Window:
    """A window under an Xvfb of its own at scale 1, with SDL's dummy audio: `tundo --replay` of
    a script, whose outputs' names are stamped as they come, or with no script a player's
    window, `tundo` alone, as a player starts it, left at the title. Its settings, data, cache
    and state folders are of its own, in its scratch folder, so that it never reads or writes the
    user's; it plays on when it is not the focused window, as a figure's window never is."""

    def __init__(self, tundo, script):
        self.folder = tempfile.TemporaryDirectory(prefix="tundo-window-")
        self.work = pathlib.Path(self.folder.name)
        replay = []
        if script is not None:
            (self.work / "script.txt").write_text(script)
            (self.work / "out").mkdir()
            replay = ["--replay", "script.txt", "--out", "out"]
        homes = {name: self.work / name.lower() for name in
                 ["XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"]}
        for home in homes.values():
            home.mkdir()
        ready, told = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(told), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=[told], stderr=subprocess.DEVNULL)
        os.close(told)
        with os.fdopen(ready, "rb") as display:
            number = display.readline().strip().decode()
        if not number:
            self.xvfb.wait()
            raise RuntimeError("Xvfb did not start")
        env = dict(os.environ, DISPLAY=":" + number, SDL_VIDEODRIVER="x11",
                   SDL_AUDIODRIVER="dummy", **{name: str(home) for name, home in homes.items()})
        self.game = subprocess.Popen(
            [tundo] + replay + ["--scale", "1", "--no-pause-when-inactive"], cwd=self.work,
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.replaying = script is not None
        self.lines = {}
        self.reader = threading.Thread(target=self.read_lines, daemon=True)
        self.reader.start()

    def read_lines(self):
        for line in self.game.stdout:
            self.lines[line.decode().strip()] = time.monotonic()

    def drift_ms(self):
        """Wall time less emulated time from mark0 to mark1, as build/tundo_figures takes it;
        none for a player's window, which has no marks."""
        if not self.replaying:
            return None
        wait_for("the window's marks", lambda: True if "mark1" in self.lines else None, 30)
        emulated = [json.loads((self.work / "out" / name).read_text())["emulated_ns"] / 1e6
                    for name in ("mark0.json", "mark1.json")]
        wall = (self.lines["mark1"] - self.lines["mark0"]) * 1000
        return wall - (emulated[1] - emulated[0])

    def close(self):
        for process in (self.game, self.xvfb):
            if process.poll() is None:
                process.terminate()
            process.wait()
        self.folder.cleanup()


def chromium_times(driver, table):
    """{pid: CPU seconds} of the Chromium a driver started, the driver itself left out."""
    times = tree_times(driver.service.process.pid, table)
    times.pop(driver.service.process.pid, None)
    return times


def edge_readings(drivers):
    """Wall time less emulated time in each page, ms, read together over EDGE_MS (see
    PACE_READINGS); None for a page that did not wake meanwhile, as one waiting for a key
    sleeps until it comes."""
    for driver in drivers:
        driver.execute_script("window.tundoEdge = { least: Infinity }")
    time.sleep(EDGE_MS / 1000)
    return [driver.execute_script("const least = tundoEdge.least; window.tundoEdge = null; "
                                  "return least === Infinity ? null : least")
            for driver in drivers]


# A touch screen's Chromium, as the browser tests emulate one (tests/web/touch_checks.py).
TOUCH_SCREEN = {"enabled": True, "maxTouchPoints": 5}
ASKED = "return [...document.querySelectorAll('#touch-keys button')].map((b) => b.dataset.key)"
BOX = ("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
       "return [r.left + r.width / 2, r.top + r.height / 2]")


def tap(driver, selector):
    x, y = driver.execute_script(BOX, selector)
    for kind, points in [("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])]:
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def to_a_stop(driver):
    """From the title, by touch: the practice level started and its snake run to its first
    stop, where it waits with the touch controls shown. An earlier build that has no touch
    controls is taken there by the keys C and Space, at the times the window's are pressed."""
    wait_for("the game", lambda: True if driver.execute_script(EMULATED_MS) > 0 else None,
             LOAD_TIMEOUT_S)
    if not driver.execute_script("return !!document.getElementById('touch-keys')"):
        for key, at_ms in [("c", 3000), (" ", 4000)]:
            wait_for("the time to press", lambda: True if driver.execute_script(EMULATED_MS)
                     >= at_ms else None, LOAD_TIMEOUT_S)
            webdriver.ActionChains(driver).send_keys(key).perform()
        return
    for button, asked in [("#touch-keys button[data-key=C]", ["A", "B", "C", "D", "E"]),
                          ("#screen", ["Enter"])]:
        wait_for("the touch controls", lambda: True if driver.execute_script(ASKED) == asked
                 else None, LOAD_TIMEOUT_S)
        tap(driver, button)
    wait_for("the first stop", lambda: True if "P" in driver.execute_script(ASKED) else None,
             LOAD_TIMEOUT_S)


def stretch(settings, urls, window_script, seconds, kind):
    """Each page of `urls` ({site: address}) and the window's script side by side, and beside
    them Chromium on a blank page: after the warm-up, the pages' clocks read at the stretch's
    ends, and the CPU of each over `seconds` between them, with its timers and frames a
    second. At a stop (`kind`), each page is on a touch screen and goes to the practice
    level's first stop by touch (to_a_stop). At the title, where the game sleeps until a key,
    and on the floor page, which has no game, the warm-up is of the wall clock."""
    stop = kind == "stop"
    window = Window(settings.tundo, window_script)
    drivers = []
    try:
        blank = browser()
        drivers.append(blank)
        pages = {}
        for site in urls:
            pages[site] = browser()
            drivers.append(pages[site])
        blank.get("about:blank")
        for site, driver in pages.items():
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": PACE_READINGS})
            if stop:
                driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", TOUCH_SCREEN)
            driver.get(urls[site])
        for driver in pages.values() if stop else []:
            to_a_stop(driver)
        # The game's clock reached a warm-up's emulated time, or, where it stands still, that
        # time on the wall clock since the game started.
        least_ms = 1 if kind in ("title", "floor") else settings.warmup * 1000
        for driver in pages.values() if kind != "floor" else []:
            wait_for("the page's warm-up", lambda: True if driver.execute_script(EMULATED_MS)
                     >= least_ms else None, LOAD_TIMEOUT_S + settings.warmup)
        if kind in ("title", "floor"):
            time.sleep(settings.warmup)
        first = edge_readings(pages.values())

        def counts():
            return {site: driver.execute_script(PACE) for site, driver in pages.items()}

        def reading():
            table = process_times()
            return (time.monotonic(), {site: chromium_times(driver, table)
                                       for site, driver in pages.items()},
                    chromium_times(blank, table), tree_times(window.game.pid, table),
                    tree_times(window.xvfb.pid, table))
        # The pages' counts are read outside the stretch, which their reading costs nothing.
        counted_before = counts()
        before = reading()
        time.sleep(seconds)
        after = reading()
        counted_after = counts()
        last = edge_readings(pages.values())
        for driver in pages.values():
            if driver.execute_script("return window.tundoResult || null"):
                raise RuntimeError("a page's recording ended before its stretch did")
        if window.game.poll() is not None:
            raise RuntimeError("the window ended before the page's stretch did")
        wall = after[0] - before[0]
        share = lambda used: 100 * used / wall
        found = {site: {"cpu": share(cpu_used(before[1][site], after[1][site])),
                        "kinds": {process: share(used) for process, used in
                                  cpu_by_kind(before[1][site], after[1][site]).items()},
                        "drift": None if None in (start, end) else end - start,
                        "timers": (counted_after[site][0] - counted_before[site][0]) / wall,
                        "pictures": (counted_after[site][1] - counted_before[site][1]) / wall}
                 for site, start, end in zip(pages, first, last)}
        found.update(blank=share(cpu_used(before[2], after[2])),
                     window=share(cpu_used(before[3], after[3])),
                     xvfb=share(cpu_used(before[4], after[4])), window_drift=window.drift_ms())
        return found
    finally:
        for driver in drivers:
            driver.quit()
        window.close()


# The window's way to the practice level's first stop, where it waits as the page's does.
TO_A_STOP = "wait 3\npress c\nwait 1\npress Space\n"


def stretches(settings, site_urls, floor_url, recording, seconds,
              kinds=("title", "stop", "moving", "floor")):
    """At the title, at a stop, then moving (those of `kinds`): each a stretch of the pages and
    the window side by side, like beside like where it can be: at the title a player's page and
    a player's window; at the stop a player's page taken there by touch and the window's replay
    of the keys that take it there; moving a replay in each. Then the floor: the page of no
    program (FLOOR_PAGE) at the timers and frames a second that the first site's page made
    moving, beside the window's replay moving again."""
    warmup_ns = settings.warmup * SECOND_NS
    # The window's marks span the page's stretch and its two edges.
    marks = (warmup_ns + EDGE_MS * 10 ** 6 // 2,
             warmup_ns + (seconds * 1000 + EDGE_MS * 3 // 2) * 10 ** 6)
    end = marks[1] + WINDOW_SLACK_S * SECOND_NS
    found = {
        kind: stretch(settings, {site: url + page for site, url in site_urls.items()},
                      None if script is None else cut_script(script, end, marks), seconds, kind)
        for kind, page, script in [("title", "/index.html", None),
                                   ("stop", "/index.html", TO_A_STOP),
                                   ("moving", "/index.html?replay=moving.script", recording)]
        if kind in kinds}
    if "floor" in kinds:
        moving = found["moving"][next(iter(site_urls))]
        found["floor"] = stretch(settings, {"floor": "%s?timers=%.3f&pictures=%.3f" % (
            floor_url, moving["timers"], moving["pictures"])},
            cut_script(recording, end, marks), seconds, "floor")
    return found


def print_spread(what, values, unit, form="%9.2f"):
    print("  %-44s %s %s %s %s" % ((what,) + tuple(form % v for v in spread(values)) + (unit,)))


def report_sizes(sizes):
    packers = " ".join("%9s" % packer[0] for packer in PACKERS)
    print("\nthe site's files, bytes: raw %s" % packers.strip())
    for site, of in sizes.items():
        print("  %s" % site)
        for name, figures in of.items():
            print("    %-22s %s" % (name, " ".join("%9d" % f for f in figures)))
        print("    %-22s %s" % ("all", " ".join("%9d" % sum(column)
                                                for column in zip(*of.values()))))


def report_loads(loads):
    print("\n  %-44s %9s %9s %9s" % ("from navigation start, ms", "least", "median", "most"))
    for site, (first, again, away) in loads.items():
        for visits, name in ((first, "first visit"), (again, "second visit"),
                             (away, "offline visit")):
            if not visits:
                continue
            name = "%s, %s" % (site, name)
            print_spread(name + ": tundo.wasm fetched", [v["wasm"] for v in visits], "ms",
                         "%9.0f")
            print_spread(name + ": first picture put", [v["firstPut"] for v in visits], "ms",
                         "%9.0f")
            print_spread(name + ": first picture not all black",
                         [v["firstPicture"] for v in visits], "ms", "%9.0f")
            print_spread(name + ": the title screen", [v["title"] for v in visits], "ms",
                         "%9.0f")
            print_spread(name + ": emulated time then", [v["titleEmulated"] for v in visits],
                         "ms", "%9.0f")


def report_cpu(runs, sites):
    print("\n  %-44s %9s %9s %9s" % ("CPU, % of a core", "least", "median", "most"))
    for kind in ("title", "stop", "moving", "floor"):
        of = [run[kind] for run in runs]
        for site in sites if kind != "floor" else ["floor"]:
            print_spread("%s, %s (all of Chromium)" % (site, kind), [r[site]["cpu"] for r in of],
                         "%")
            for process in sorted({k for r in of for k in r[site]["kinds"]}):
                print_spread("  of it Chromium's %s" % process,
                             [r[site]["kinds"].get(process, 0) for r in of], "%")
            print_spread("  less the blank page beside it",
                         [r[site]["cpu"] - r["blank"] for r in of], "%")
            print_spread("  its timers a second", [r[site]["timers"] for r in of], "")
            print_spread("  its tasks that put a picture, a second",
                         [r[site]["pictures"] for r in of], "")
        print_spread("Chromium beside it on a blank page", [r["blank"] for r in of], "%")
        print_spread("window, %s (tundo)" % kind, [r["window"] for r in of], "%")
        print_spread("window's Xvfb, %s" % kind, [r["xvfb"] for r in of], "%")
        for site in sites if kind != "floor" else ["floor"]:
            print_spread("ratio %s / window, %s" % (site, kind),
                         [r[site]["cpu"] / r["window"] for r in of], "")
            print_spread("ratio %s / (window + Xvfb), %s" % (site, kind),
                         [r[site]["cpu"] / (r["window"] + r["xvfb"]) for r in of], "")
            print_spread("ratio (%s less blank) / window, %s" % (site, kind),
                         [(r[site]["cpu"] - r["blank"]) / r["window"] for r in of], "")


def report_drift(runs, seconds, sites):
    print("\n  %-44s %9s %9s %9s" % ("drift over %d s, ms (wall less emulated)" % seconds,
                                     "least", "median", "most"))
    for kind in ("title", "moving"):
        of = [run[kind] for run in runs]
        for site in sites:
            drifts = [r[site]["drift"] for r in of if r[site]["drift"] is not None]
            if drifts:
                print_spread("%s, %s" % (site, kind), drifts, "ms")
            else:
                print("  %-44s (it slept through: no wake to read the clocks at)"
                      % ("%s, %s" % (site, kind)))
        if of[0]["window_drift"] is not None:
            print_spread("window, %s" % kind, [r["window_drift"] for r in of], "ms")


def read_settings():
    parser = argparse.ArgumentParser(
        description="The web page's figures, side by side with the desktop window's.")
    parser.add_argument("tundo", type=pathlib.Path, help="the desktop's tundo")
    parser.add_argument("build", type=pathlib.Path, help="the web build's folder (build-web)")
    parser.add_argument("--game", type=pathlib.Path, required=True,
                        help="a recorded game for the moving figures (a bot's bot-script.txt)")
    parser.add_argument("--before", type=pathlib.Path, action="append", default=[],
                        help="an earlier web build's folder, measured beside this one under "
                        "its folder's name; may be given again")
    parser.add_argument("--runs", type=int, default=3, help="runs of the CPU's stretches (3)")
    parser.add_argument("--seconds", type=int, default=30, help="each CPU stretch, s (30)")
    parser.add_argument("--warmup", type=int, default=8, help="emulated s before it (8)")
    parser.add_argument("--loads", type=int, default=5, help="page loads timed (5)")
    parser.add_argument("--drift-seconds", type=int, default=60,
                        help="the stretch the drift is read over, s (60)")
    settings = parser.parse_args()
    settings.tundo = settings.tundo.resolve()
    settings.builds = {"page": settings.build.resolve()}
    for build in settings.before:
        if build.resolve().name in settings.builds:
            parser.error("two builds named %s" % build.resolve().name)
        settings.builds[build.resolve().name] = build.resolve()
    return settings


def main():
    settings = read_settings()
    # Stopped, it still ends the browsers, windows and server it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("web_figures: stopped"))
    recording = settings.game.read_text()
    if shutil.which("Xvfb") is None:
        sys.exit("web_figures: the window needs Xvfb (Debian's xvfb)")
    with open("/proc/loadavg") as load:
        print("TUNDO's web page: %d cores, load average %s at the start"
              % (os.cpu_count(), " ".join(load.read().split()[:3])))
    print("%d loads; %d runs of %d s after %d s of warm-up; the drift over %d s"
          % (settings.loads, settings.runs, settings.seconds, settings.warmup,
             settings.drift_seconds), flush=True)
    sizes = {site: file_sizes(build) for site, build in settings.builds.items()}
    title = title_pixels(settings.tundo)
    with tempfile.TemporaryDirectory(prefix="tundo-web-figures-") as served:
        served = pathlib.Path(served)
        # The page's recording is the window's, cut where the window's is, without its marks.
        drift_end = (settings.warmup + settings.drift_seconds + 3 + WINDOW_SLACK_S) * SECOND_NS
        for site, build in settings.builds.items():
            lay_page(build, served / site)
            (served / site / "moving.script").write_text(cut_script(recording, drift_end))
        (served / "floor.html").write_text(FLOOR_PAGE)
        port = free_port()
        server = subprocess.Popen(
            ["/usr/bin/python3", "-m", "http.server", str(port), "--bind", "127.0.0.1",
             "--directory", str(served)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for_server(port)
            site_urls = {site: "http://127.0.0.1:%d/%s" % (port, site)
                         for site in settings.builds}
            loads = {site: page_loads(url, title, settings.loads,
                                      (site_of(settings.builds[site]) / "tundo_worker.js").exists())
                     for site, url in site_urls.items()}
            floor_url = "http://127.0.0.1:%d/floor.html" % port
            runs = [stretches(settings, site_urls, floor_url, recording, settings.seconds)
                    for _ in range(settings.runs)]
            # A stop's level runs out of time within the minute.
            drift = stretches(settings, site_urls, floor_url, recording, settings.drift_seconds,
                              ("title", "moving"))
        finally:
            server.terminate()
            server.wait()
    report_sizes(sizes)
    report_loads(loads)
    report_cpu(runs, settings.builds)
    report_drift(runs, settings.seconds, settings.builds)
    report_drift([drift], settings.drift_seconds, settings.builds)
    print("  (CPU over those %d s, title / moving: %s; window %.2f / %.2f %%)"
          % (settings.drift_seconds, "; ".join(
              "%s %.2f / %.2f %%" % (site, drift["title"][site]["cpu"],
                                     drift["moving"][site]["cpu"]) for site in settings.builds),
             drift["title"]["window"], drift["moving"]["window"]))
    with open("/proc/loadavg") as load:
        print("\nload average %s at the end" % " ".join(load.read().split()[:3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
