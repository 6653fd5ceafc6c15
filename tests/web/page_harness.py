"""What the web page's browser tests share: the desktop's headless run of a script, the page's
run of one in headless Chromium, and the canvas compared with the desktop's frames."""

import base64
import json
import os
import pathlib
import shutil
import socket
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


RUN_SECONDS = 60
# The title as the desktop's headless run shows it, once it has come up.
TITLE_SCRIPT = b"wait 3\nshot title\nstate title\n"


def site_of(build):
    """The folder in which the web build lays the page's files and nothing else: the site."""
    return build / "site"


def lay_page(build, folder, files=None):
    """Puts the built site in `folder`, as a host serves it, with the game's `files` ({name:
    bytes}) beside the page for a first visit to start from, listed in files/index.json as
    ./web.sh --build --files DIR lists them."""
    shutil.copytree(site_of(build), folder, dirs_exist_ok=True)
    if files:
        for name, data in files.items():
            (folder / "files" / name).write_bytes(data)
        (folder / "files" / "index.json").write_text(json.dumps({"files": sorted(files)}))


def console_errors(driver):
    """The errors in the browser's console since the last look."""
    return [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
# The field's rows, above the panel, in the canvas's RGBA bytes; the snake's colour number.
FIELD_BYTES = 396 * 640 * 4
SNAKE_COLOUR = 14
# Launched up from (320, 394), the snake stops first under the bar above it, in every level.
LAUNCH_TRAIL = (320, 374, 320, 394)
FIRST_STOP = LAUNCH_TRAIL[:2]


CANVAS_PIXELS = """
const data = document.getElementById("screen").getContext("2d").getImageData(0, 0, 640, 480).data;
let text = "";
for (let at = 0; at < data.length; at += 0x8000)
  text += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
return btoa(text);
"""


def desktop_run(tundo, script, files, left=None):
    """The desktop's outputs of one script: {file name: bytes}, the exit status and stderr; the
    files the game left in its folder go into `left`, if given."""
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        out = work / "out"
        out.mkdir()
        for name, data in files.items():
            (work / name).write_bytes(data)
        (work / "script").write_bytes(script)
        run = subprocess.run(
            [tundo, "--headless", "--script", "script", "--out", str(out), "--fb-only"],
            cwd=work, capture_output=True, timeout=RUN_SECONDS)
        outputs = {p.name: p.read_bytes() for p in out.iterdir()}
        if left is not None:
            left.update({p.name: p.read_bytes() for p in work.iterdir() if p.is_file()})
        return outputs, run.returncode, run.stderr.decode()


def page_outputs(result):
    """The page's result as the files a desktop run writes."""
    outputs = {"sound.log": result["sound_log"].encode()}
    for name, data in result["frames"].items():
        outputs[name + ".fb"] = base64.b64decode(data)
    for name, text in result["texts"].items():
        outputs[name + ".txt"] = text.encode()
    for name, text in result["state_texts"].items():
        outputs[name + ".json"] = text.encode()
    return outputs


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_server(port):
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)


def browser(profile=None, pixel_ratio=None, flags=()):
    """Headless Chromium, with a profile of its own in a new folder, or in `profile`; with
    `pixel_ratio`, as on a display of that many pixels to each of the page's; started with the
    further command-line `flags`."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1024,768",
                 "--user-data-dir=" + (profile or tempfile.mkdtemp(prefix="tundo-chromium-"))]:
        options.add_argument(flag)
    if pixel_ratio:
        options.add_argument("--force-device-scale-factor=%s" % pixel_ratio)
    for flag in flags:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def page_run(driver, url):
    driver.get(url)
    return page_result(driver)


def page_result(driver):
    """What the page's script or replay wrote, once it is over."""
    deadline = time.monotonic() + RUN_SECONDS
    while time.monotonic() < deadline:
        result = driver.execute_script("return window.tundoResult || null")
        if result:
            return result
        time.sleep(0.05)
    raise AssertionError("the page gave no result within %d s" % RUN_SECONDS)


def differences(desktop, page):
    found = []
    for name in sorted(set(desktop) | set(page)):
        if name not in page:
            found.append("%s: written on the desktop only" % name)
        elif name not in desktop:
            found.append("%s: written in the page only" % name)
        elif desktop[name] != page[name]:
            at = next(i for i, (a, b) in enumerate(zip(desktop[name] + b"\0", page[name] + b"\0"))
                      if a != b)
            found.append("%s: differs from byte %d (%d bytes on the desktop, %d in the page)"
                         % (name, at, len(desktop[name]), len(page[name])))
    return found


def report(name, failures):
    """Prints the check's line and its failures under it; true when it passed."""
    print(("ok    " if not failures else "FAIL  ") + name, flush=True)
    for failure in failures:
        print("      " + failure)
    return not failures


def palette_colours(state):
    """The RGBA bytes the canvas shows for each colour number of the state's palette."""
    return [bytes([(c * 255 + 31) // 63 for c in rgb] + [255]) for rgb in state["palette"]]


def seen_through_palette(frame, state):
    """A frame of colour numbers as the canvas's RGBA bytes, through the state's palette."""
    colours = palette_colours(state)
    return b"".join(colours[n] for n in frame)


def canvas_pixels(driver):
    """The canvas's RGBA bytes, row by row."""
    return base64.b64decode(driver.execute_script(CANVAS_PIXELS))


def until(check, seconds=10):
    """The first true answer of `check` within `seconds`, else its last."""
    deadline = time.monotonic() + seconds
    while True:
        answer = check()
        if answer or time.monotonic() > deadline:
            return answer
        time.sleep(0.1)


def wait_until(driver, shows, seconds):
    """The canvas's pixels once `shows` is true of them, or None when it is not so in time."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pixels = canvas_pixels(driver)
        if shows(pixels):
            return pixels
        time.sleep(0.05)
    return None


def text_cells(pixels, row, first, last):
    """The RGBA bytes of the text grid's row `row`, columns `first` to `last` (from 1), 16 pixel
    rows of 8 pixels a column."""
    return b"".join(pixels[((row - 1) * 16 + y) * 2560 + (first - 1) * 32:
                           ((row - 1) * 16 + y) * 2560 + last * 32] for y in range(16))


def play_through(driver, desktop, steps):
    """Waits for each of the desktop's shots on the canvas in turn, pressing the key after it."""
    for shot, key in steps:
        expected = seen_through_palette(desktop[shot + ".fb"], json.loads(desktop[shot + ".json"]))
        if not wait_for_any(driver, {expected}, 10):
            return ["the canvas never showed the desktop's %s" % shot]
        if key:
            webdriver.ActionChains(driver).send_keys(key).perform()
    return []


def wait_for_any(driver, expected, seconds):
    """Whether the canvas shows one of the pixel sets `expected` within `seconds`."""
    return wait_until(driver, lambda pixels: pixels in expected, seconds) is not None


def snake_pixels(pixels, snake):
    """The places (x, y) of the field's pixels of the snake's RGBA colour."""
    places, at = set(), pixels.find(snake)
    while 0 <= at < FIELD_BYTES:
        if at % 4 == 0:
            places.add((at // 4 % 640, at // 2560))
        at = pixels.find(snake, at + 1)
    return places


def press(driver, keys):
    """Keys typed into the page, as a player types them."""
    webdriver.ActionChains(driver).send_keys(keys).perform()


def replace_file(driver, name, path, answer="replace"):
    """The file at `path` given to the page's Replace of the game's `name`, and the page's
    question answered (`answer`: "replace" or "keep"); the question, or None when the page asked
    none within 5 s."""
    driver.find_element("css selector", "[data-import='%s']" % name).send_keys(str(path))
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        if driver.execute_script("const asking = document.getElementById('replace');"
                                 "return !!asking && asking.open"):
            question = driver.find_element("id", "replace-question").text
            driver.find_element("css selector", "#replace button[value='%s']" % answer).click()
            return question
        time.sleep(0.05)
    return None


# What the page hands the browser to download, kept instead: a script for
# Page.addScriptToEvaluateOnNewDocument.
HOLD_DOWNLOADS = """
window.tundoDownloads = [];
HTMLAnchorElement.prototype.click = function () {
  tundoDownloads.push({ name: this.download, href: this.href });
};
"""
FETCH_DOWNLOAD = """
const done = arguments[arguments.length - 1];
fetch(arguments[0]).then((r) => r.arrayBuffer()).then((buffer) => {
  const bytes = new Uint8Array(buffer);
  let text = "";
  for (const byte of bytes) text += String.fromCharCode(byte);
  done(btoa(text));
});
"""


def held_download(driver, selector, name):
    """The bytes the page hands the browser as the file `name` when the first element that
    `selector` finds is clicked, in a page started with HOLD_DOWNLOADS; None where there is no
    such element or the page offers another file."""
    driver.execute_script("tundoDownloads.length = 0")
    buttons = driver.find_elements("css selector", selector)
    if not buttons:
        return None
    buttons[0].click()
    held = driver.execute_script("return tundoDownloads")
    if len(held) != 1 or held[0]["name"] != name:
        return None
    return base64.b64decode(driver.execute_async_script(FETCH_DOWNLOAD, held[0]["href"]))


def damaged_board():
    """Ten places, the third's score no number (as in tests/store_flow_test.cpp)."""
    text = ""
    for place in range(1, 11):
        score = "abc" if place == 3 else " %d " % ((11 - place) * 1000)
        text += "P%d\r\n%s\r\n %d \r\n" % (place, score, 11 - place)
    return text.encode()
