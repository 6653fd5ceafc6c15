"""The page on a phone, by touch alone, in Chromium's emulation of one (the DevTools protocol's
Emulation.setDeviceMetricsOverride and setTouchEmulationEnabled, the touches given by
Input.dispatchTouchEvent): a game played by touch is a game of keys that the desktop plays
again to the same board; the pad gives the arrow of each direction round its centre, at once as
a thumb slides; the buttons are the keys the screen on show takes, as the game says them; and
the picture takes the largest whole-number scale that fits beside the controls, or fills the
width of a phone held upright, never under them. Without a touch screen no touch control shows."""

import base64
import contextlib
import json
import math
import shutil
import tempfile
import time

from selenium import webdriver

from kept_checks import (FOLDER as SAVED_FOLDER, NAME, SAVED_GAMES, desktop_game, frame, route,
                         seen, shows_prompts)
from page_harness import (FIRST_STOP, SNAKE_COLOUR, browser, desktop_run, palette_colours,
                          press, report, snake_pixels, wait_until)
from play_checks import PRACTICE_SCRIPT, painted_differs, stop_to_the_left
from storage_checks import BESIDE, FOLDER as HEARTS_FOLDER, SAVE_SCRIPT

LANDSCAPE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True}
PORTRAIT = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
TABLET = {"width": 1024, "height": 768, "deviceScaleFactor": 2, "mobile": True}
# The page's program given --record, so that it records the game as it goes, every press the
# game is given among it, in PRESSES.
PRESSES = "/presses.txt"
WATCH_PRESSES = """
(() => {
  let module;
  Object.defineProperty(window, "Module", { configurable: true, get: () => module, set(value) {
    module = value;
    let callMain;
    Object.defineProperty(value, "callMain", { configurable: true,
      get: () => callMain && ((args) => callMain(args.length ? args : ["--record", "%s"])),
      set: (given) => (callMain = given) });
  } });
})();
""" % PRESSES
READ_PRESSES = ("try { return Module.FS.readFile(arguments[0], { encoding: 'utf8' }); }"
                " catch (error) { return null; }")
READ_BOARD = "return btoa(String.fromCharCode.apply(null, Module.FS.readFile('/tundo/tundott.dat')))"
SHOWN_KEYS = """
const pad = document.getElementById("pad");
const keys = document.getElementById("touch-keys");
if (getComputedStyle(pad).display === "none" && getComputedStyle(keys).display === "none")
  return null;
return { arrows: pad.classList.contains("asked"),
  keys: [...keys.querySelectorAll("button")].map((button) => button.dataset.key),
  typing: !!document.getElementById("typed") && document.getElementById("typed").isConnected };
"""
SOUND_LINE = ("const line = document.getElementById('sound-line');"
              "return line.hidden ? null : line.textContent")
BOX = ("const box = document.querySelector(arguments[0]);"
       "if (!box) return null;"
       "const r = box.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]")


@contextlib.contextmanager
def phone(metrics, watch=True, profile=None):
    """A browser on a profile of its own (or `profile`), seen as a phone of `metrics`. It is
    started on a display of the phone's pixels as well: the emulation of a ratio alone lays the
    page out in its own pixels and scales the picture after, a fraction of a pixel off, where a
    phone lays it out in the display's."""
    own = profile is None
    profile = profile or tempfile.mkdtemp(prefix="tundo-chromium-")
    driver = browser(profile, pixel_ratio=metrics["deviceScaleFactor"])
    try:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", metrics)
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                               {"enabled": True, "maxTouchPoints": 5})
        if watch:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": WATCH_PRESSES})
        yield driver
    finally:
        driver.quit()
        if own:
            shutil.rmtree(profile, ignore_errors=True)


def touch(driver, kind, points):
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
        "type": kind, "touchPoints": [{"x": x, "y": y} for x, y in points]})


def box(driver, selector, seconds=5):
    """The element's box (left, top, width, height) once it is there, else None."""
    deadline = time.monotonic() + seconds
    while True:
        found = driver.execute_script(BOX, selector)
        if found or time.monotonic() > deadline:
            return found
        time.sleep(0.05)


def tap(driver, selector):
    """A finger put on the middle of the element and lifted; false when there is none."""
    found = box(driver, selector)
    if not found:
        return False
    x, y = found[0] + found[2] / 2, found[1] + found[3] / 2
    touch(driver, "touchStart", [(x, y)])
    touch(driver, "touchEnd", [])
    return True


def tap_key(driver, name):
    if not tap(driver, "#touch-keys button[data-key='%s']" % name):
        raise AssertionError("no button %s: the buttons are %r"
                             % (name, driver.execute_script(SHOWN_KEYS)))


def tap_picture(driver):
    tap(driver, "#screen")


ARROW_WAYS = {"Up": (0, -1), "Down": (0, 1), "Left": (-1, 0), "Right": (1, 0)}


def swipe(driver, arrow, length=60):
    """A finger drawn across the picture's middle, the way of the arrow."""
    left, top, width, height = box(driver, "#screen")
    x, y = left + width / 2, top + height / 2
    dx, dy = ARROW_WAYS[arrow]
    touch(driver, "touchStart", [(x, y)])
    for step in range(1, 7):
        touch(driver, "touchMove", [(x + dx * length * step / 6, y + dy * length * step / 6)])
    touch(driver, "touchEnd", [])


def pad_point(driver, degrees, reach):
    """The point `reach` (0 the centre, 1 the rim) of the pad's radius from its centre, at
    `degrees` clockwise from the right, as the screen's y grows downwards."""
    left, top, width, height = box(driver, "#pad")
    radius = width / 2
    return (left + radius + math.cos(math.radians(degrees)) * radius * reach,
            top + height / 2 + math.sin(math.radians(degrees)) * radius * reach)


def pad(driver, arrow):
    touch(driver, "touchStart", [pad_point(driver, {"Right": 0, "Down": 90, "Left": 180,
                                                    "Up": 270}[arrow], 0.7)])
    touch(driver, "touchEnd", [])


def type_on_phone(driver, text):
    """The text typed on the phone's own keyboard into the field the page offers, and its
    Enter, as a phone's keyboard gives them: the text as input, Enter as a key."""
    if not box(driver, "#typed"):
        raise AssertionError("the page offers no field to type in")
    driver.execute_script("document.getElementById('typed').focus()")
    driver.execute_cdp_cmd("Input.insertText", {"text": text})
    for kind in ("keyDown", "keyUp"):
        driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": kind, "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13,
            "text": "\r" if kind == "keyDown" else ""})


def presses(driver):
    """The presses the game was given, by their script names, and the headless script they
    make: the recording's start, waits and presses."""
    recording = driver.execute_script(READ_PRESSES, PRESSES) or ""
    script = [line for line in recording.splitlines()
              if line.split(" ", 1)[0] in ("start", "wait", "press")]
    return ([line.split(" ", 1)[1] for line in script if line.startswith("press ")],
            "".join(line + "\n" for line in script))


def shows(driver, outputs, shot, seconds=10):
    expected = seen(outputs, shot)
    return wait_until(driver, lambda pixels: pixels == expected, seconds) is not None


def at_first_stop(driver, outputs, shot):
    snake = palette_colours(frame(outputs, shot)[1])[SNAKE_COLOUR]
    return wait_until(driver, lambda p: FIRST_STOP in snake_pixels(p, snake), 10)


def practice_by_touch(driver, practice):
    """From the title: the practice level started, the snake turned left at its first stop by a
    swipe and the level conceded at the next; the keys meant, and the failures."""
    if not shows(driver, practice, "title"):
        return [], ["the canvas never showed the desktop's title"]
    tap_key(driver, "C")
    if not shows(driver, practice, "card"):
        return ["c"], ["C did not show the practice level's card"]
    tap_picture(driver)
    pixels = at_first_stop(driver, practice, "stop")
    if pixels is None:
        return ["c", "Enter"], ["a tap on the card did not start the level"]
    black = palette_colours(frame(practice, "stop")[1])[0]
    snake = palette_colours(frame(practice, "stop")[1])[SNAKE_COLOUR]
    next_stop = stop_to_the_left(pixels, black, *FIRST_STOP)
    swipe(driver, "Left")
    if not wait_until(driver, lambda p: next_stop in snake_pixels(p, snake), 10):
        return ["c", "Enter", "Left"], ["a swipe left did not turn the snake left"]
    tap_key(driver, "C")
    if not shows(driver, practice, "title"):
        return ["c", "Enter", "Left", "c"], ["C did not concede the level"]
    return ["c", "Enter", "Left", "c"], []


def game_by_touch(driver, game):
    """From the title: the first saved game continued, its level won on the pad, the next level
    quit at its first stop and the name entered on the top ten, by touch; the keys meant, and
    the failures."""
    meant = []

    def give(how, key, *args):
        how(driver, *args)
        meant.append(key)

    for shot, button in [("title", "A"), ("type", "B"), ("list", "P")]:
        if not shows(driver, game, shot):
            return meant, ["the canvas never showed the desktop's %s" % shot]
        give(tap_key, button.lower(), button)
    if not shows(driver, game, "card"):
        return meant, ["the canvas never showed the level's card"]
    give(lambda d: tap_picture(d), "Enter")
    pixels = at_first_stop(driver, game, "stop")
    if pixels is None:
        return meant, ["the snake never came to its first stop"]
    found = route(pixels, palette_colours(frame(game, "stop")[1]))
    if not found:
        return meant, None
    snake = palette_colours(frame(game, "stop")[1])[SNAKE_COLOUR]
    for arrow, stop in zip(*found):
        give(pad, arrow, arrow)
        if not wait_until(driver, lambda p: stop in snake_pixels(p, snake), 10):
            return meant, ["the snake, turned %s on the pad, did not come to %r" % (arrow, stop)]
    if not wait_until(driver, shows_prompts(game, "won"), 10):
        return meant, ["the level was not won"]
    give(lambda d: tap_picture(d), "Enter")
    if at_first_stop(driver, game, "next") is None:
        return meant, ["the snake never came to the next level's first stop"]
    give(tap_key, "q", "Q")
    if not wait_until(driver, shows_prompts(game, "over"), 10):
        return meant, ["the game over did not offer the top ten"]
    type_on_phone(driver, NAME)
    meant += list(NAME) + ["Enter"]
    if not wait_until(driver, shows_prompts(game, "entered"), 10):
        return meant, ["the game did not take the name typed on the phone"]
    return meant, []


def played_again(tundo, script, files):
    """The board the desktop leaves after the presses of `script`, given as a headless run."""
    left = {}
    desktop_run(tundo, script.encode() + b"wait 1\n", files, left)
    return left.get("tundott.dat")


def check_touch_game(tundo, base_url):
    """A practice level and a game played by touch alone on a phone in landscape, the name on
    the top ten typed on the phone's keyboard: the game is given the very keys the keyboard's
    keys of those names give, and those presses, at the emulated times they came, played on the
    desktop as a headless run, leave the very board the page keeps, as a recording made on keys
    would."""
    practice, _, _ = desktop_run(tundo, PRACTICE_SCRIPT, SAVED_GAMES)
    game = desktop_game(tundo)
    if game is None:
        return report("a game played by touch", ["the desktop's field has no way up"])
    url = base_url + "/" + SAVED_FOLDER + "/index.html"
    failures = ["three fields in a row had no way up"]
    with phone(LANDSCAPE) as driver:
        for _ in range(3):
            driver.get(url)
            meant, failures = practice_by_touch(driver, practice)
            if not failures:
                more, failures = game_by_touch(driver, game)
                meant += more
            if failures is not None:
                break
        if not failures:
            given, script = presses(driver)
            if given != meant:
                failures.append("the game was given %r, not the keys %r" % (given, meant))
            board = base64.b64decode(driver.execute_script(READ_BOARD))
            if not board.startswith(NAME.encode() + b"\r\n"):
                failures.append("the board kept is %r" % board[:40])
            elif played_again(tundo, script, SAVED_GAMES) != board:
                failures.append("the presses played on the desktop leave another board than "
                                "the page's")
    return report("a game played by touch", failures)


# Points round the pad's centre, each at an angle (degrees clockwise from the right) and a reach
# (of the radius), and the arrow a finger put there gives, None for none; then a thumb that
# slides round from one to the next without lifting.
PAD_POINTS = [(0, 0.5, "Right"), (40, 0.9, "Right"), (50, 0.9, "Down"), (90, 0.3, "Down"),
              (130, 0.7, "Down"), (140, 0.7, "Left"), (180, 1.0, "Left"), (220, 0.5, "Left"),
              (230, 0.5, "Up"), (270, 0.8, "Up"), (310, 0.6, "Up"), (320, 0.6, "Right"),
              (200, 0.05, None), (45 + 90, 0.1, None)]
PAD_SLIDE = [(270, 0.7), (300, 0.7), (330, 0.7), (0, 0.7), (60, 0.7), (90, 0.7), (180, 0.02),
             (180, 0.7)]
PAD_SLIDE_GIVES = ["Up", "Right", "Down", "Left"]


def check_pad(tundo, base_url):
    """The pad's arrows by the angle round its centre, none near the centre; a thumb sliding
    round gives each new arrow as it comes into it, and no other."""
    title, _, _ = desktop_run(tundo, PRACTICE_SCRIPT, {})
    failures = []
    with phone(LANDSCAPE) as driver:
        driver.get(base_url + "/index.html")
        if not shows(driver, title, "title"):
            return report("the pad's arrows", ["the canvas never showed the desktop's title"])
        for degrees, reach, arrow in PAD_POINTS:
            before, _ = presses(driver)
            touch(driver, "touchStart", [pad_point(driver, degrees, reach)])
            touch(driver, "touchEnd", [])
            expected = before + ([arrow] if arrow else [])
            given = wait_for_presses(driver, len(expected))
            if given != expected:
                failures.append("at %d degrees, %.2f of the radius out, the pad gave %r, not %r"
                                % (degrees, reach, given[len(before):], [arrow] if arrow else []))
        before, _ = presses(driver)
        touch(driver, "touchStart", [pad_point(driver, *PAD_SLIDE[0])])
        for point in PAD_SLIDE[1:]:
            touch(driver, "touchMove", [pad_point(driver, *point)])
        touch(driver, "touchEnd", [])
        given = wait_for_presses(driver, len(before) + len(PAD_SLIDE_GIVES))[len(before):]
        if given != PAD_SLIDE_GIVES:
            failures.append("a thumb slid round the pad gave %r, not %r" % (given,
                                                                           PAD_SLIDE_GIVES))
    return report("the pad's arrows", failures)


def wait_for_presses(driver, count):
    """The presses given, once there are `count` of them, or after a second."""
    deadline = time.monotonic() + 1
    given, _ = presses(driver)
    while len(given) < count and time.monotonic() < deadline:
        time.sleep(0.05)
        given, _ = presses(driver)
    time.sleep(0.2)
    return presses(driver)[0]


def shown_keys(driver, arrows, keys, seconds=5):
    """The touch controls once they show `keys` (and the pad lit when `arrows`), or as they
    are after `seconds`."""
    wanted = {"arrows": arrows, "keys": keys, "typing": False}
    deadline = time.monotonic() + seconds
    while True:
        shown = driver.execute_script(SHOWN_KEYS)
        if shown == wanted or time.monotonic() > deadline:
            return shown
        time.sleep(0.05)


# The screens of a saved game with two hearts continued to its first stop, the heart menu and
# the save's question, and what each takes: the pad's arrows, and the keys of its buttons.
TAKES = [("title", False, ["A", "B", "C", "D", "E"]), ("type", False, ["A", "B", "C"]),
         ("list", True, ["P", "D", "R"]), ("card", False, ["Enter"]),
         ("stop", True, ["P", "S", "H", "C", "Q"]), ("heart", False, ["1", "2", "3", "Escape"]),
         ("sure", False, ["Y", "N"])]


def check_buttons_taken(tundo, base_url):
    """The buttons shown are the keys the screen on show takes, from the game's own saying of
    them: on the title, the menus, the level's card, at a stop (the pad lit for the arrows,
    H while a heart is there), in the heart menu and at its yes-or-no question; a key of the
    keyboard hides them, and the next touch brings them back; on a desktop with no touch
    screen, none."""
    save, _, _ = desktop_run(tundo, SAVE_SCRIPT, BESIDE)
    failures = []
    with phone(LANDSCAPE, watch=False) as driver:
        driver.get(base_url + "/" + HEARTS_FOLDER + "/index.html")
        keys = {"title": "A", "type": "B", "list": "P", "card": None, "stop": "H",
                "heart": "3"}
        for shot, arrows, taken in TAKES:
            if shot in ("title", "type", "list", "card") and not shows(driver, save, shot):
                failures.append("the canvas never showed the desktop's %s" % shot)
                break
            shown = shown_keys(driver, arrows, taken)
            if shown != {"arrows": arrows, "keys": taken, "typing": False}:
                failures.append("at the %s the touch controls show %r, not the pad %s and %r"
                                % (shot, shown, "lit" if arrows else "unlit", taken))
            if shot == "card":
                tap_picture(driver)
            elif keys.get(shot):
                tap_key(driver, keys[shot])
        press(driver, webdriver.Keys.SHIFT)
        if driver.execute_script(SHOWN_KEYS) is not None:
            failures.append("a key of the keyboard left the touch controls shown")
        tap(driver, "#screen")
        if shown_keys(driver, False, ["Y", "N"]) != {"arrows": False, "keys": ["Y", "N"],
                                                     "typing": False}:
            failures.append("a touch did not bring the touch controls back")
    desktop = browser()
    try:
        desktop.get(base_url + "/index.html")
        time.sleep(3)
        if desktop.execute_script(SHOWN_KEYS) is not None:
            failures.append("a desktop with no touch screen shows touch controls")
    finally:
        desktop.quit()
    return report("the buttons are the keys the screen takes", failures)


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


# Each phone's size, the picture's width in CSS pixels and whether it is at a whole-number
# scale of the display's pixels (its pixels that many a game pixel), or fills the width.
LAYOUTS = [("a phone in landscape", LANDSCAPE, 640 * 2 / 3, 2),
           ("a phone held upright", PORTRAIT, 390, None),
           ("a tablet in landscape", TABLET, 640, 2)]


def check_phone_layouts(tundo, base_url):
    """On a phone in landscape the picture takes two of its display's pixels a game pixel, each
    game pixel an exact square of them, between the pad and the buttons; upright it fills the
    width, over the controls, and the page says to turn the phone; on a tablet it is sharp at
    the scale that fits. Nowhere do the controls cover the picture, nor leave the screen."""
    title, _, _ = desktop_run(tundo, PRACTICE_SCRIPT, {})
    frame_bytes, colours = title["title.fb"], palette_colours(json.loads(title["title.json"]))
    failures = []
    for name, metrics, width, scale in LAYOUTS:
        with phone(metrics, watch=False) as driver:
            driver.get(base_url + "/index.html")
            if not shows(driver, title, "title"):
                failures.append("%s: the canvas never showed the desktop's title" % name)
                continue
            # A tap lets the page sound, and the line over the picture that asks for one goes;
            # the title takes no Enter.
            if driver.execute_script(SOUND_LINE) != "Tap to play with sound":
                failures.append("%s: before a tap the page says %r over the picture"
                                % (name, driver.execute_script(SOUND_LINE)))
            tap_picture(driver)
            time.sleep(0.5)
            if driver.execute_script(SOUND_LINE) is not None:
                failures.append("%s: after a tap the page still says %r over the picture"
                                % (name, driver.execute_script(SOUND_LINE)))
            picture = box(driver, "#screen")
            if abs(picture[2] - width) > 0.01 or abs(picture[3] - width * 3 / 4) > 0.01:
                failures.append("%s: the picture is %.2f x %.2f, not %.2f wide"
                                % (name, picture[2], picture[3], width))
            for control in ["#pad", "#touch-keys"]:
                found = box(driver, control)
                if overlaps(found, picture):
                    failures.append("%s: %s is over the picture" % (name, control))
                if found[0] < 0 or found[0] + found[2] > metrics["width"]:
                    failures.append("%s: %s is off the screen" % (name, control))
            if picture[0] < 0 or picture[0] + picture[2] > metrics["width"] + 0.01 or \
                    picture[1] + picture[3] > metrics["height"]:
                failures.append("%s: the picture is off the screen, at %r" % (name, picture))
            turn = driver.execute_script("return !document.getElementById('turn-note').hidden")
            if turn != (scale is None):
                failures.append("%s: the page %s to turn the phone" % (
                    name, "says" if turn else "does not say"))
            if scale:
                fault = painted_differs(driver, metrics["deviceScaleFactor"], scale, frame_bytes,
                                        colours)
                if fault:
                    failures.append("%s: %s" % (name, fault))
    return report("the picture on a phone's screen", failures)


def check_touch(tundo, base_url):
    return [check(tundo, base_url) for check in [
        check_touch_game, check_pad, check_buttons_taken, check_phone_layouts]]
