"""The page installed and offline: after one visit the page plays with the network gone (its
server stopped, and Chromium's network switched off through the DevTools protocol), a practice
level and a game that keeps a name on the board among it; a new build served next is taken
whole at the start after the page has found it, never one file of it with another's, nor any of
it from a host caught half-way through its upload; Chromium reports the page installable, its
manifest whole; and served over plain http from a host that is not the machine itself, where no
service worker may be, it plays as ever and says nothing of it."""

import json
import pathlib
import shutil
import subprocess
import tempfile
import time

from kept_checks import (SAVED_GAMES, board_kept, desktop_game, name_entered, win_in_page)
from page_harness import (TITLE_SCRIPT, browser, console_errors, desktop_run, free_port,
                          lay_page, play_through, report, seen_through_palette,
                          until, wait_for_any, wait_for_server)
from play_checks import PRACTICE_SCRIPT

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The page's service worker, active and (after a load) in charge of the page.
WORKER_READY = """
const done = arguments[arguments.length - 1];
if (!navigator.serviceWorker) return done("none");
navigator.serviceWorker.ready.then((registration) => done(registration.active.state));
"""
CONTROLLED = "return !!(navigator.serviceWorker && navigator.serviceWorker.controller)"
NOTE = "return document.getElementById('note').textContent"
MESSAGE = "return document.getElementById('message').textContent"


class Server:
    """Python's http.server on a port of its own, serving `folder`, stopped and started at will;
    the port stays the page's origin throughout."""

    def __init__(self, folder):
        self.folder, self.port, self.process = folder, free_port(), None
        self.url = "http://127.0.0.1:%d" % self.port

    def start(self):
        self.process = subprocess.Popen(
            ["/usr/bin/python3", "-m", "http.server", str(self.port), "--bind", "127.0.0.1",
             "--directory", str(self.folder)], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        wait_for_server(self.port)

    def stop(self):
        if self.process:
            self.process.terminate()
            self.process.wait()
        self.process = None


def offline(driver, off):
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": off, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


def check_offline(tundo, build):
    """One visit, then the server stopped and the network off: reloaded, the page plays the
    title and the practice level, and a saved game put beside it on that visit is won, its
    name entered on the top ten and kept there over the next reload."""
    practice, _, _ = desktop_run(tundo, PRACTICE_SCRIPT, SAVED_GAMES)
    game = desktop_game(tundo)
    failures = [] if game else ["the desktop's field has no way up"]
    with tempfile.TemporaryDirectory(prefix="tundo-offline-") as folder:
        lay_page(build, pathlib.Path(folder), SAVED_GAMES)
        server = Server(folder)
        server.start()
        driver = browser()
        try:
            url = server.url + "/index.html"
            driver.get(url)
            failures += play_through(driver, practice, [("title", None)])
            if driver.execute_async_script(WORKER_READY) != "activated":
                failures.append("the page's service worker did not become active")
            server.stop()
            offline(driver, True)
            driver.get(url)
            if not failures:
                failures = ["offline: " + f for f in play_through(
                    driver, practice, [("title", "c"), ("card", " ")])]
            if not failures and not driver.execute_script(CONTROLLED):
                failures.append("offline, the service worker is not in charge of the page")
            if not failures:
                failures = ["offline: " + f for f in win_in_page(driver, url, game) or
                            name_entered(driver, game) or
                            board_kept(tundo, driver, url, game, "reloaded")]
            failures += ["the console says: " + e for e in console_errors(driver)
                         if "ERR_INTERNET_DISCONNECTED" not in e]
        finally:
            driver.quit()
            server.stop()
    return report("offline after one visit", failures)


def custom_section(name, payload):
    """A WebAssembly custom section, which a module may carry at its end and which changes
    nothing of what it runs."""
    def leb(number):
        out = b""
        while True:
            byte, number = number & 0x7F, number >> 7
            out += bytes([byte | (0x80 if number else 0)])
            if not number:
                return out
    body = leb(len(name)) + name + payload
    return b"\0" + leb(len(body)) + body


# Each of the two builds laid marks the scripts that ran, and which build's program the page
# fetched.
RAN = ";(window.tundoRan = window.tundoRan || []).push(%r);\n"
BUILD_RAN = """
const wasm = window.Module && Module.wasmBinary ? new Uint8Array(Module.wasmBinary) : null;
return { build: document.querySelector("meta[name=tundo-build]").content,
  ran: window.tundoRan || [], program: wasm ? String.fromCharCode(...wasm.slice(-1)) : null };
"""


def lay_build(build, folder, name):
    """The site laid as a build of its own, `name` ("A" or "B"), stamped as the build stamps
    it: its scripts mark that they ran, and its program carries its name at its end."""
    lay_page(build, folder)
    for script in ["tundo.js", "tundo_page.js"]:
        with open(folder / script, "a") as text:
            text.write(RAN % ("%s %s" % (script, name)))
    with open(folder / "tundo.wasm", "ab") as program:
        program.write(custom_section(b"tundo-test", name.encode()))
    subprocess.run(["cmake", "-DSITE=%s" % folder, "-DWEB=%s" % (ROOT / "web"),
                    "-P", str(ROOT / "cmake" / "site_stamp.cmake")], check=True)
    return (folder / "index.html").read_text().split('name="tundo-build" content="')[1][:16]


def ran(driver, name, builds, title):
    """What is wrong with the page as it runs now, which is to be build `name` whole."""
    if not wait_for_any(driver, {title}, 10):
        return ["the canvas never showed the desktop's title"]
    found = driver.execute_script(BUILD_RAN)
    wanted = {"build": builds[name], "ran": ["tundo_page.js " + name, "tundo.js " + name],
              "program": name}
    return [] if found == wanted else ["the page runs %r, not build %s whole" % (found, name)]


def check_new_build(tundo, build):
    """Build A served and visited twice; then B's page and worker alone put beside A's other
    files, as a host half-way through an upload: the page plays A and finds no new version;
    then the whole of B: the page plays A and says a new version is ready, and reloaded it
    plays A still; closed (the tab sent elsewhere) and opened again, it plays B, every file of
    it, and the game with it."""
    outputs, _, _ = desktop_run(tundo, TITLE_SCRIPT, {})
    title = seen_through_palette(outputs["title.fb"], json.loads(outputs["title.json"]))
    failures = []
    with tempfile.TemporaryDirectory(prefix="tundo-builds-") as scratch:
        scratch = pathlib.Path(scratch)
        builds = {name: lay_build(build, scratch / name, name) for name in "AB"}
        served = scratch / "served"
        shutil.copytree(scratch / "A", served)
        server = Server(served)
        server.start()
        driver = browser()
        try:
            url = server.url + "/index.html"
            steps = [("a first visit", "A", None), ("a second visit", "A", None),
                     ("B's page and worker alone", "A", ["index.html", "tundo_worker.js"]),
                     ("all of B", "A", "all"), ("a reload", "A", None),
                     ("the start after", "B", "closed")]
            for what, expected, upload in steps:
                # Each file put on the server as an upload puts it, dated now.
                if upload == "all":
                    shutil.copytree(scratch / "B", served, dirs_exist_ok=True,
                                    copy_function=shutil.copy)
                elif upload == "closed":
                    # A player's tab opened again comes well after the old version has gone.
                    driver.get("about:blank")
                    time.sleep(2)
                elif upload:
                    for name in upload:
                        shutil.copy(scratch / "B" / name, served / name)
                driver.get(url)
                step = ran(driver, expected, builds, title)
                driver.execute_async_script(WORKER_READY)
                told = upload == "all" or what == "a reload"
                ready = until(lambda: "new version" in driver.execute_script(NOTE),
                              10 if told else 3)
                if ready != told:
                    step.append("the page %s a new version is ready: %r" % (
                        "does not say" if told else "says", driver.execute_script(NOTE)))
                failures += ["%s: %s" % (what, f) for f in step]
                if failures:
                    break
            cached = driver.execute_async_script(
                "caches.keys().then(arguments[arguments.length - 1])")
            if not failures and cached != ["tundo-" + builds["B"]]:
                failures.append("the browser keeps the sets %r, not B's alone" % cached)
        finally:
            driver.quit()
            server.stop()
    return report("a new build taken whole at the next start", failures)


# The manifest's fields a browser reads to install the page as an app.
MANIFEST_FIELDS = {"name": "TUNDO", "short_name": "TUNDO", "display": "fullscreen",
                   "orientation": "landscape", "background_color": "#000000",
                   "theme_color": "#000000"}
ICON_SIZES = [16, 32, 48, 192, 256, 512]
FETCH_ICON = """
const done = arguments[arguments.length - 1];
fetch(arguments[0]).then((r) => r.arrayBuffer()).then((b) => done([...new Uint8Array(b).slice(0, 24)]));
"""


def check_installable(base_url):
    """The manifest has every field a browser reads to install the page, and its icons are PNGs
    of the sizes they say, from 16 to 512 pixels and a maskable one; Chromium reports it
    installable, with no error."""
    failures = []
    driver = browser()
    try:
        driver.get(base_url + "/index.html")
        driver.execute_async_script(WORKER_READY)
        got = driver.execute_cdp_cmd("Page.getAppManifest", {})
        errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        if got.get("errors"):
            failures.append("the manifest has errors: %r" % got["errors"])
        if errors.get("installabilityErrors"):
            failures.append("Chromium finds it not installable: %r"
                            % errors["installabilityErrors"])
        manifest = json.loads(got.get("data") or "{}")
        for field, value in MANIFEST_FIELDS.items():
            if manifest.get(field) != value:
                failures.append("the manifest's %s is %r" % (field, manifest.get(field)))
        if not manifest.get("start_url") or not manifest.get("id"):
            failures.append("the manifest names no start_url or id")
        icons = manifest.get("icons", [])
        sizes = {int(icon["sizes"].split("x")[0]) for icon in icons
                 if icon.get("purpose", "any") == "any"}
        if not set(ICON_SIZES) <= sizes:
            failures.append("the manifest's icons are of the sizes %s" % sorted(sizes))
        if not any(icon.get("purpose") == "maskable" for icon in icons):
            failures.append("the manifest names no maskable icon")
        for icon in icons:
            start = bytes(driver.execute_async_script(FETCH_ICON,
                                                      base_url + "/" + icon["src"]))
            size = (int.from_bytes(start[16:20], "big"), int.from_bytes(start[20:24], "big"))
            if start[:8] != b"\x89PNG\r\n\x1a\n" or "%dx%d" % size != icon["sizes"]:
                failures.append("%s is no PNG of %s" % (icon["src"], icon["sizes"]))
    finally:
        driver.quit()
    return report("installable, its manifest whole", failures)


def check_plain_http(tundo, build):
    """Served over plain http from a host that is not the machine itself, the page has no
    service worker and says nothing of it, nor anything red in the console: it plays."""
    practice, _, _ = desktop_run(tundo, PRACTICE_SCRIPT, {})
    with tempfile.TemporaryDirectory(prefix="tundo-plain-") as folder:
        lay_page(build, pathlib.Path(folder))
        server = Server(folder)
        server.start()
        driver = browser(flags=["--host-resolver-rules=MAP tundo.example 127.0.0.1"])
        try:
            driver.get("http://tundo.example:%d/index.html" % server.port)
            failures = play_through(driver, practice, [("title", "c"), ("card", None)])
            if driver.execute_script("return window.isSecureContext"):
                failures.append("the page at tundo.example is a secure context")
            said = [driver.execute_script(MESSAGE), driver.execute_script(NOTE)]
            if any(said):
                failures.append("the page says %r" % said)
            failures += ["the console says: " + error for error in console_errors(driver)]
        finally:
            driver.quit()
            server.stop()
    return report("plain http from another host", failures)


def check_offline_and_installed(tundo, build, base_url):
    return [check_offline(tundo, build), check_new_build(tundo, build),
            check_installable(base_url), check_plain_http(tundo, build)]
