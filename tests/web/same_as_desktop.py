"""The web page runs the very machine the desktop does: each script of this folder, run by the
page (index.html?script=NAME) in headless Chromium and by the desktop's headless runner, gives
byte for byte the same frames, text grids, states and sound log, and a bad script the same exit
status and message. The playable page (index.html) shows on its canvas the desktop's frames
through the palette, and takes its keys; the game's files put beside the page are where a script
starts, and where a game starts that then keeps them in the browser from visit to visit; a page
whose program is missing says so. The page sounds when the game does, at the window's level, and
its mute button and volume setting set the output's gain as the window's --volume sets its level.
The game's files download as the game wrote them, and a damaged board given back is read at once
as the desktop reads it. A game controller gives the window's keys, once a press, and is looked
for only from the first key, click or touch on the page. F11 and a double-click show the canvas
on the whole screen, as Alt+Enter does. Two tabs keep the game's files as two copies of the game
keep one folder, and a storage that is full or does not answer is told as the desktop tells a
failed write (storage_checks.py), and the page says whether the browser keeps them until the
player clears them. On a phone the page plays by touch alone, its picture sharp beside the
touch controls (touch_checks.py); after one visit it plays offline, a new build is taken whole
at the next start, and Chromium finds it installable (offline_checks.py). ./web.sh serves the
built site alone, on the port asked for, and lays the game's files of a folder beside the page
for a first visit to start from; a page opened from the disk says how to serve it
(serving_checks.py). A run recorded in the page, the window and headless scores the same, and a
game played in the page is recorded, offered and kept (recording_checks.py). The page served
by the hall of fame (tundo-hall, beside DESKTOP_TUNDO) submits a game played in it, and replays
it from the board (hall_checks.py).

Usage: /usr/bin/python3 tests/web/same_as_desktop.py DESKTOP_TUNDO WEB_BUILD_DIR [TUNDO_BOT]

With the bot, a long game it plays on the desktop (challenge stages, bonus stages and warp zones
among its levels) is played again by the page from its script, every output compared too.
"""

import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver

from hall_checks import check_game_submitted_to_hall
from kept_checks import check_top_ten_kept, serve_saved_games
from page_harness import (HOLD_DOWNLOADS, RUN_SECONDS, TITLE_SCRIPT, browser, canvas_pixels,
                          console_errors, damaged_board, desktop_run, differences, free_port,
                          held_download, lay_page, page_outputs, page_run, play_through, press,
                          replace_file, report, seen_through_palette, site_of, wait_for_any,
                          wait_for_server)
from play_checks import (check_focus, check_keys_in_play, check_sharp_canvas,
                         check_sleeps_until_an_event)
from recording_checks import check_game_recorded_in_page, check_recordings_everywhere
from replay_check import check_replay_keeps_files, check_replays
from serving_checks import (check_opened_from_disk, check_web_sh_files,
                            check_web_sh_on_port_taken, check_web_sh_serves_site)
from offline_checks import check_offline_and_installed
from storage_checks import check_storage, serve_storage
from touch_checks import check_touch

HERE = pathlib.Path(__file__).resolve().parent
# A script the runner refuses, as a script error must come out of the page too.
BAD_SCRIPT = "wait 1\npress Up\nwalk 3\n"
# The title, and the practice level's card that the C key brings, as the desktop shows them.
PLAY_SCRIPT = b"wait 3\nshot title\nstate title\npress c\nwait 1\nshot card\nstate card\n"
# A scoreboard of one place, and the keys that show it.
BOARD = {"tundott.dat": b"Ann\r\n 12500 \r\n 14 \r\n"}
BOARD_SCRIPT = (b"wait 3\nshot title\nstate title\npress d\nwait 0.5\nshot utilities\n"
                b"state utilities\npress b\nwait 1\nshot board\ntext board\nstate board\n")
# The menus of a one-player game, each shot before its key; the level starts with the last, and
# the C that concedes it at its first stop plays a tune. Nothing before it sounds.
SOUNDING_SCRIPT = (b"wait 3\nshot menu1\nstate menu1\npress a\nwait 0.5\nshot menu2\nstate menu2\n"
                   b"press a\nwait 0.5\nshot menu3\nstate menu3\npress 5\nwait 0.5\nshot menu4\n"
                   b"state menu4\npress y\nwait 1\nshot card\nstate card\n")
SOUNDING_STEPS = [("menu1", "a"), ("menu2", "a"), ("menu3", "5"), ("menu4", "y"), ("card", " ")]
FIRST_STOP_SECONDS = 4
SOUND_LEVEL = 0.25
# Keeps count of what the page hands Web Audio to play.
HEAR_SAMPLES = """
window.tundoHeard = { samples: 0, sounding: 0, peak: 0 };
const start = AudioBufferSourceNode.prototype.start;
AudioBufferSourceNode.prototype.start = function (...args) {
  const data = this.buffer.getChannelData(0);
  tundoHeard.samples += data.length;
  for (const sample of data) {
    if (sample !== 0) tundoHeard.sounding += 1;
    tundoHeard.peak = Math.max(tundoHeard.peak, Math.abs(sample));
  }
  return start.apply(this, args);
};
"""
def check(name, page, script, tundo, driver, base_url, files):
    """Runs the script served beside the page at `page` (a path with its ?script=NAME)."""
    desktop, status, stderr = desktop_run(tundo, script, files)
    result = page_run(driver, base_url + "/" + page)
    failures = []
    if result["exit"] != status:
        failures.append("exit status %s in the page, %s on the desktop" % (result["exit"], status))
    if status != 0 and result.get("error", "").strip() != stderr.strip():
        failures.append("error %r in the page, %r on the desktop" % (result.get("error"), stderr))
    if status == 0:
        failures += differences(desktop, page_outputs(result))
        for state, text in result["state_texts"].items():
            if result["states"][state] != json.loads(text):
                failures.append("%s.json: states and state_texts disagree" % state)
    if not desktop and status == 0:
        failures.append("the desktop run wrote nothing")
    return report(name, failures)


# Each icon the page names, as the bytes it loads.
PAGE_ICONS = """
const done = arguments[arguments.length - 1];
Promise.all([...document.querySelectorAll("link[rel~=icon]")].map((link) =>
  fetch(link.href).then((r) => r.ok ? r.arrayBuffer() : new ArrayBuffer(0))
    .then((b) => [link.getAttribute("sizes"), [...new Uint8Array(b).slice(0, 24)]])))
  .then(done);
"""


def png_size(start):
    """The width and height a PNG's first bytes give, or None where they are no PNG's."""
    if bytes(start[:8]) != b"\x89PNG\r\n\x1a\n" or len(start) < 24:
        return None
    return int.from_bytes(bytes(start[16:20]), "big"), int.from_bytes(bytes(start[20:24]), "big")


CONTEXT_ATTRIBUTES = (
    "return document.getElementById('screen').getContext('2d').getContextAttributes()")


def check_playable_page(tundo, driver, base_url):
    """The page loads with nothing in the console, names its icons, and takes the game's keys;
    its canvas's context is the low-latency one Chromium offers (desynchronized)."""
    desktop, _, _ = desktop_run(tundo, PLAY_SCRIPT, {})
    console_errors(driver)
    driver.get(base_url + "/index.html")
    failures = play_through(driver, desktop, [("title", "c"), ("card", None)])
    failures += ["the console says: " + error for error in console_errors(driver)]
    if not driver.execute_script(CONTEXT_ATTRIBUTES).get("desynchronized"):
        failures.append("the canvas's context is not desynchronized")
    icons = driver.execute_async_script(PAGE_ICONS)
    if not icons:
        failures.append("the page names no icon")
    for sizes, start in icons:
        size = png_size(start)
        if size is None or "%dx%d" % size != sizes:
            failures.append("the icon of sizes %s is %s" % (sizes, size or "no PNG"))
    return report("playable page", failures)


def check_files_kept(tundo, driver, base_url):
    """The board beside the page on a first visit is the one a later visit without it shows.
    The server at base_url is one the browser has not visited, so that it keeps no files yet."""
    desktop, boards = board_frames(tundo)
    driver.get(base_url + "/with-files/index.html")
    failures = ["first visit: " + f for f in play_through(driver, desktop, [("title", None)])]
    if not failures:
        driver.get(base_url + "/index.html")
        failures = ["second visit: " + f for f in play_through(
            driver, desktop, [("title", "d"), ("utilities", "b")])]
    if not failures and not wait_for_any(driver, boards, 10):
        failures = ["second visit: the canvas never showed the desktop's board"]
    return report("files kept in the browser", failures)


AUDIO_STATE = ("return [Module.tundoAudio.context.state,"
               " document.getElementById('sound-line').hidden]")


def check_sound(tundo, driver, base_url):
    """The page sounds when the game does, at the window's level; its audio context rests
    while nothing sounds, asking for no tap meanwhile, and plays again for the next sound."""
    desktop, _, _ = desktop_run(tundo, SOUNDING_SCRIPT, {})
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": HEAR_SAMPLES})
    driver.get(base_url + "/index.html")
    failures = play_through(driver, desktop, SOUNDING_STEPS)
    time.sleep(FIRST_STOP_SECONDS)
    if driver.execute_script("return tundoHeard.sounding") != 0:
        failures.append("the page sounded before the level was conceded")
    if driver.execute_script(AUDIO_STATE) != ["suspended", True]:
        failures.append("with nothing sounding, the audio context and the sound line are %r"
                        % driver.execute_script(AUDIO_STATE))
    webdriver.ActionChains(driver).send_keys("c").perform()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and not driver.execute_script("return tundoHeard.sounding"):
        time.sleep(0.1)
    if driver.execute_script(AUDIO_STATE) != ["running", True]:
        failures.append("sounding, the audio context and the sound line are %r"
                        % driver.execute_script(AUDIO_STATE))
    time.sleep(0.5)
    final = driver.execute_script("return tundoHeard")
    if final["sounding"] == 0:
        failures.append("the conceded level's tune was not heard")
    # A band-limited square wave overshoots its level by some 9 % of its jump, twice the level.
    elif not SOUND_LEVEL <= final["peak"] <= SOUND_LEVEL * 1.2:
        failures.append("the sound peaks at %.3f, not at %.2f" % (final["peak"], SOUND_LEVEL))
    return report("page sound", failures)


def gain(driver):
    return driver.execute_script("return Module.tundoAudio.output.gain.value")


def check_sound_controls(tundo, driver, base_url):
    """The mute button and the volume setting set the output's gain at the window's level for
    the volume (half of full scale at 100, the samples being rendered at 50's), are kept across a
    reload, and keep the keys typed into them from the game, and the game's from them."""
    desktop, _, _ = desktop_run(tundo, PLAY_SCRIPT, {})
    driver.get(base_url + "/index.html")
    failures = play_through(driver, desktop, [("title", None)])
    volume = driver.find_element("id", "volume")
    mute = driver.find_element("id", "mute")
    if volume.get_attribute("value") != "50":
        failures.append("the volume starts at %s, not at 50" % volume.get_attribute("value"))
    # A click on the page lets it sound.
    driver.find_element("id", "screen").click()
    expected = lambda v: (0.5 * v / 100) / SOUND_LEVEL
    if abs(gain(driver) - 1) > 1e-6:
        failures.append("the gain at volume 50 is %r, not 1" % gain(driver))
    # The slider's own keys move it and reach no game: the title's C would open the card.
    volume.send_keys(webdriver.Keys.ARROW_RIGHT + "c" + webdriver.Keys.ARROW_RIGHT)
    if volume.get_attribute("value") != "52":
        failures.append("the slider's keys set it to %s, not 52" % volume.get_attribute("value"))
    if abs(gain(driver) - expected(52)) > 1e-6:
        failures.append("the gain at volume 52 is %r, not %r" % (gain(driver), expected(52)))
    driver.execute_script(
        "const v = document.getElementById('volume'); v.value = '80';"
        "v.dispatchEvent(new Event('input'));")
    if abs(gain(driver) - expected(80)) > 1e-6:
        failures.append("the gain at volume 80 is %r, not %r" % (gain(driver), expected(80)))
    mute.send_keys("c")
    mute.click()
    if gain(driver) != 0:
        failures.append("muted, the gain is %r" % gain(driver))
    time.sleep(1)
    title = seen_through_palette(desktop["title.fb"], json.loads(desktop["title.json"]))
    if canvas_pixels(driver) != title:
        failures.append("a key typed into the page's controls reached the game")
    # Once the mouse has used the button, the game's keys are the game's again.
    webdriver.ActionChains(driver).send_keys(webdriver.Keys.ARROW_LEFT).perform()
    if volume.get_attribute("value") != "80":
        failures.append("the game's arrow moved the slider to %s" % volume.get_attribute("value"))
    driver.refresh()
    failures += ["after a reload: " + f for f in play_through(driver, desktop, [("title", None)])]
    driver.find_element("id", "screen").click()
    volume = driver.find_element("id", "volume")
    if volume.get_attribute("value") != "80":
        failures.append("after a reload the volume is %s, not 80" % volume.get_attribute("value"))
    if gain(driver) != 0:
        failures.append("after a reload the page is not muted")
    driver.find_element("id", "mute").click()
    if abs(gain(driver) - expected(80)) > 1e-6:
        failures.append("unmuted after a reload, the gain is %r" % gain(driver))
    return report("sound controls", failures)


def downloaded(driver, name):
    return held_download(driver, "[data-export='%s']" % name, name)


def check_files_exchanged(tundo, driver, base_url):
    """The page gives the game's files byte for byte as the game wrote them, and takes them
    back: a damaged board put back is read as the desktop reads it, shown at once and kept.
    The server at base_url is one the browser has not visited."""
    first, after_board = {}, {}
    desktop_run(tundo, TITLE_SCRIPT, {}, first)
    desktop, _, _ = desktop_run(tundo, BOARD_SCRIPT, {"tundott.dat": damaged_board()}, after_board)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": HOLD_DOWNLOADS})
    driver.get(base_url + "/index.html")
    failures = play_through(driver, desktop, [("title", None)])
    for name in ["tundott.dat", "tundo44.fil"]:
        if downloaded(driver, name) != first[name]:
            failures.append("%s downloaded is not the file the game wrote" % name)
    with tempfile.TemporaryDirectory() as folder:
        upload = pathlib.Path(folder) / "my board.dat"
        upload.write_bytes(damaged_board())
        replace_file(driver, "tundott.dat", upload)
        webdriver.ActionChains(driver).pause(0.5).perform()
        failures += play_through(driver, desktop, [("title", "d"), ("utilities", "b")])
        if not wait_for_any(driver, board_frames(tundo, {"tundott.dat": damaged_board()})[1], 10):
            failures.append("the canvas never showed the desktop's damaged board")
    if downloaded(driver, "tundott.dat") != after_board["tundott.dat"]:
        failures.append("the board downloaded is not the one the game left")
    driver.refresh()
    failures += ["after a reload: " + f for f in play_through(driver, desktop, [("title", None)])]
    if downloaded(driver, "tundott.dat") != after_board["tundott.dat"]:
        failures.append("after a reload, the board downloaded is not the one the game left")
    return report("files downloaded and put back", failures)


# A standard game controller, nothing pressed, as the browser would give it; each look at the
# controllers and each listener of their coming counted, since either starts the browser's
# polling of them.
FAKE_PAD = """
window.tundoPad = {
  id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0,
  axes: [0, 0, 0, 0],
  buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
};
window.tundoPadLooks = 0;
Object.defineProperty(navigator, "getGamepads", { value: () => {
  tundoPadLooks += 1;
  return [window.tundoPad, null];
} });
const listenOfPage = EventTarget.prototype.addEventListener;
EventTarget.prototype.addEventListener = function (type, ...rest) {
  if (String(type).startsWith("gamepad")) tundoPadLooks += 1;
  return listenOfPage.call(this, type, ...rest);
};
"""
PAD_LOOKS = "return tundoPadLooks"
# A finger put on the page, away from the picture and the touch controls, and held there: no
# mouse's press follows it yet.
TOUCH_OFF_THE_GAME = ("const box = document.getElementById('keys').getBoundingClientRect();"
                      "return [box.left + box.width / 2, box.top + box.height / 2]")


def touch_off_the_game(driver):
    x, y = driver.execute_script(TOUCH_OFF_THE_GAME)
    driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                           {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
# What the controller does at each step, then the desktop's shot the canvas is to show after it;
# letters are typed on the keyboard. Any key leaves the board, which then does not come back
# until it is brought; a button or a push of the stick held while the board is brought again
# gives no further key.
PAD_STEPS = [
    ("", "title"), ("d", "utilities"), ("b", "board"),
    ("tundoPad.buttons[0].pressed = true", "title"),
    ("d", "utilities"), ("b", "board"), ("wait", "board"),
    ("tundoPad.buttons[0].pressed = false; tundoPad.axes[1] = 0.9", "title"),
    ("tundoPad.axes[1] = 0.7", "title"),
    ("d", "utilities"), ("b", "board"), ("wait", "board"),
    ("tundoPad.axes[1] = 0.1", "board"),
    ("tundoPad.axes[0] = -1", "title"),
    ("d", "utilities"), ("b", "board"),
    ("tundoPad.axes[0] = 0; tundoPad.buttons[2].pressed = true", "title"),
    ("d", "utilities"), ("b", "board"),
    ("tundoPad.buttons[12].pressed = true", "title"),
]


# The board flashes: the canvas shows it when it shows any of the frames the desktop shows in
# its first seconds.
BOARD_FRAMES = 80
PAD_SCRIPT = (b"wait 3\nshot title\nstate title\npress d\nwait 0.5\nshot utilities\n"
              b"state utilities\npress b\n" +
              b"".join(b"wait 0.05\nshot board%d\nstate board%d\n" % (i, i)
                       for i in range(BOARD_FRAMES)))


def board_frames(tundo, files=BOARD):
    """The desktop's run of PAD_SCRIPT on `files`, and every frame its flashing board shows."""
    desktop, _, _ = desktop_run(tundo, PAD_SCRIPT, files)
    return desktop, {seen_through_palette(desktop["board%d.fb" % i],
                                          json.loads(desktop["board%d.json" % i]))
                     for i in range(BOARD_FRAMES)}


def looks_before_and_after(driver, title, what, act):
    """The page at the title looks at no controller, nor listens for one, until `act` (`what`)
    wakes it, and does from then on."""
    if not wait_for_any(driver, title, 10):
        return ["the canvas never showed the desktop's title"]
    time.sleep(1)
    failures = []
    if driver.execute_script(PAD_LOOKS):
        failures.append("before %s the page looked for controllers %d times"
                        % (what, driver.execute_script(PAD_LOOKS)))
    act()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and not driver.execute_script(PAD_LOOKS):
        time.sleep(0.05)
    if not driver.execute_script(PAD_LOOKS):
        failures.append("after %s the page did not look for controllers" % what)
    return failures


def check_game_pad(tundo, driver, base_url):
    """A game controller gives the window's keys: A, X and the d-pad's up each leave the board, as
    the stick pushed down and left does; one press or push gives one key, however long held. The
    page looks for controllers only once the player has clicked, touched the page away from the
    game (its touch controls play without one) or pressed a key."""
    desktop, boards = board_frames(tundo)
    seen = lambda shot: seen_through_palette(desktop[shot + ".fb"],
                                             json.loads(desktop[shot + ".json"]))
    frames = {"title": {seen("title")}, "utilities": {seen("utilities")}, "board": boards}
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FAKE_PAD})
    failures = []
    # The last page loaded plays the steps.
    for what, act in [
            ("a click", lambda: driver.find_element("id", "screen").click()),
            ("a touch", lambda: touch_off_the_game(driver)),
            ("a key", lambda: press(driver, webdriver.Keys.CONTROL))]:
        driver.get(base_url + "/index.html")
        failures += looks_before_and_after(driver, frames["title"], what, act)
    for number, (act, shot) in enumerate(PAD_STEPS):
        if act == "wait":
            time.sleep(1)
        elif len(act) == 1:
            webdriver.ActionChains(driver).send_keys(act).perform()
        elif act:
            driver.execute_script(act)
        if not wait_for_any(driver, frames[shot], 10):
            failures.append("step %d (%s): the canvas does not show the %s" % (number, act, shot))
            break
    return report("game controller", failures)


# Whether the browser was kept from its own use of F11.
SEE_F11 = """
window.tundoF11 = [];
addEventListener("keydown", (event) => {
  if (event.key === "F11") tundoF11.push(event.defaultPrevented);
});
"""
FULL_SCREEN = "return document.fullscreenElement ? document.fullscreenElement.id : null"


def wait_for_whole_screen(driver, shown):
    """What fills the screen once it is `shown` (an id), or no longer anything (None)."""
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and driver.execute_script(FULL_SCREEN) != shown:
        time.sleep(0.05)
    return driver.execute_script(FULL_SCREEN)


def check_whole_screen(tundo, driver, base_url):
    """F11 and a double-click on the canvas show the canvas's stage on the whole screen, as
    Alt+Enter does, with the picture at a whole-number scale there too, and the same again
    brings the page back; the browser's own F11 does not act."""
    desktop, _, _ = desktop_run(tundo, PLAY_SCRIPT, {})
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": SEE_F11})
    driver.get(base_url + "/index.html")
    failures = play_through(driver, desktop, [("title", None)])
    for name, act in [
            ("Alt+Enter", lambda: webdriver.ActionChains(driver).key_down(webdriver.Keys.ALT)
             .send_keys(webdriver.Keys.ENTER).key_up(webdriver.Keys.ALT).perform()),
            ("F11", lambda: webdriver.ActionChains(driver).send_keys(webdriver.Keys.F11).perform()),
            ("a double-click", lambda: webdriver.ActionChains(driver).double_click(
                driver.find_element("id", "screen")).perform())]:
        act()
        shown = wait_for_whole_screen(driver, "stage")
        if shown != "stage":
            failures.append("after %s the whole screen shows %r, not the stage" % (name, shown))
        width = driver.execute_script("return document.getElementById('screen').style.width")
        if not width.endswith("px") or int(width[:-2]) % 640 != 0:
            failures.append("on the whole screen the canvas is %s wide" % width)
        act()
        shown = wait_for_whole_screen(driver, None)
        if shown is not None:
            failures.append("after %s again the whole screen still shows %r" % (name, shown))
    if driver.execute_script("return tundoF11") != [True, True]:
        failures.append("the browser was not kept from F11: %r" % driver.execute_script(
            "return tundoF11"))
    failures += play_through(driver, desktop, [("title", None)])
    return report("whole screen", failures)


def check_missing_program(driver, base_url):
    driver.get(base_url + "/unbuilt/index.html")
    deadline = time.monotonic() + 10
    text = ""
    while time.monotonic() < deadline and not text:
        text = driver.execute_script("return document.getElementById('message').textContent")
        time.sleep(0.05)
    passed = "cannot load tundo.wasm" in text.lower() or "cannot load tundo.js" in text.lower()
    return report("page without its program", [] if passed else ["the page said %r" % text])


def check_other_site(driver, base_url, other_url):
    """A script the address names on another site is refused as such, and never fetched."""
    result = page_run(driver, base_url + "/index.html?script=" + other_url + "/title.script")
    passed = result["exit"] == 1 and "is not served beside the page" in result.get("error", "")
    return report("script from another site", [] if passed else ["the page gave %r" % result])


def bot_game(bot, tundo):
    """The script of a game the bot plays on the desktop."""
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([bot, "--tundo", tundo, "--levels", "150", "--difficulty", "9",
                        "--seed-time", "07:30:00", "--out", out],
                       check=True, stdout=subprocess.DEVNULL, timeout=RUN_SECONDS)
        return (pathlib.Path(out) / "bot-script.txt").read_bytes()


def main():
    tundo, build = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()
    scripts = sorted(HERE.glob("*.script"))
    cases = [(s.stem, s.name, s.read_bytes()) for s in scripts]
    if len(sys.argv) > 3:
        cases.append(("a bot's game of 150 levels", "bot.script", bot_game(sys.argv[3], tundo)))
    cases.append(("bad script", "bad.script", BAD_SCRIPT.encode()))
    pages = [(name, "index.html?script=" + url_script, script, {})
             for name, url_script, script in cases]
    pages.append(("board beside the page", "with-files/index.html?script=board.script",
                  BOARD_SCRIPT, BOARD))
    with tempfile.TemporaryDirectory(prefix="tundo-web-") as served:
        served = pathlib.Path(served)
        lay_page(build, served)
        for _, url_script, script in cases:
            (served / url_script).write_bytes(script)
        (served / "unbuilt").mkdir()
        for name in ["index.html", "tundo_files.js", "tundo_touch.js", "tundo_page.js"]:
            shutil.copy(site_of(build) / name, served / "unbuilt" / name)
        lay_page(build, served / "with-files", BOARD)
        (served / "with-files" / "board.script").write_bytes(BOARD_SCRIPT)
        pages += serve_saved_games(served, build)
        serve_storage(served, build)
        # Each further server is an origin of its own, whose files the browser keeps apart.
        ports = [free_port(), free_port(), free_port(), free_port(), free_port()]
        servers = [subprocess.Popen(
            ["/usr/bin/python3", "-m", "http.server", str(port), "--bind", "127.0.0.1",
             "--directory", str(served)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for port in ports]
        driver = None
        try:
            base_url, fresh_url, exchange_url, replay_url, storage_url = [
                "http://127.0.0.1:%d" % port for port in ports]
            for port in ports:
                wait_for_server(port)
            driver = browser()
            results = [check(name, page, script, tundo, driver, base_url, files)
                       for name, page, script, files in pages]
            results.append(check_playable_page(tundo, driver, base_url))
            results.append(check_files_kept(tundo, driver, fresh_url))
            results.append(check_sound(tundo, driver, base_url))
            results.append(check_sound_controls(tundo, driver, base_url))
            results.append(check_files_exchanged(tundo, driver, exchange_url))
            results.append(check_game_pad(tundo, driver, fresh_url))
            results.append(check_whole_screen(tundo, driver, base_url))
            results.append(check_missing_program(driver, base_url))
            results.append(check_opened_from_disk(driver, build))
            results.append(check_other_site(driver, base_url, fresh_url))
            results += check_replays(tundo, driver, base_url, served)
            results.append(check_replay_keeps_files(tundo, driver, replay_url, served))
            results.append(check_recordings_everywhere(tundo, driver, base_url, served))
            results.append(check_game_recorded_in_page(tundo, driver, base_url))
            results.append(check_game_submitted_to_hall(tundo.parent / "tundo-hall", driver, build,
                                                        base_url))
            results.append(check_keys_in_play(tundo, driver, base_url))
            results.append(check_sharp_canvas(tundo, driver, base_url))
            results.append(check_focus(tundo, driver, base_url))
            results.append(check_sleeps_until_an_event(tundo, driver, base_url))
            results.append(check_top_ten_kept(tundo, base_url))
            results += check_storage(tundo, storage_url)
            results += check_touch(tundo, base_url)
            results += check_offline_and_installed(tundo, build, base_url)
            results.append(check_web_sh_serves_site())
            results.append(check_web_sh_on_port_taken())
            results.append(check_web_sh_files())
        finally:
            if driver:
                driver.quit()
            for server in servers:
                server.terminate()
                server.wait()
    passed = sum(results)
    failed = len(results) - passed
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
