"""The playable page as a player meets it: keys typed start the practice level, turn the snake
and pause it; the canvas is sharp at every whole-number scale the page gives it; a page too
small for the picture and its controls scrolls to them, though the game's keys never scroll it;
and the focus shows on the controls the keyboard reaches, never on the canvas."""

import json
import struct
import time
import zlib

from selenium import webdriver
from selenium.common.exceptions import WebDriverException

from page_harness import (FIELD_BYTES, FIRST_STOP, SNAKE_COLOUR, TITLE_SCRIPT, browser,
                          canvas_pixels, desktop_run, palette_colours, play_through, press,
                          report, seen_through_palette, snake_pixels, wait_until)

# The title, the practice level's card, and the snake at its first stop, the bar above the
# launch place; the field above the panel is drawn from the clock and differs from run to run.
PRACTICE_SCRIPT = (b"wait 3\nshot title\nstate title\npress c\nwait 1\nshot card\nstate card\n"
                   b"press Space\nwait 4\nshot stop\nstate stop\n")


def panel(pixels):
    return pixels[FIELD_BYTES:]


def stop_view(pixels, snake):
    """What a stop shows whatever the field: the snake in it, and the panel under it."""
    return snake_pixels(pixels, snake), panel(pixels)


def stop_to_the_left(pixels, black, x, y):
    """Where a snake at (x, y) that runs left comes to rest: before the first pixel not black."""
    while pixels[(y * 640 + x - 1) * 4:(y * 640 + x) * 4] == black:
        x -= 1
    return x, y


def check_keys_in_play(tundo, driver, base_url):
    """At the title C shows the practice level's card and Space starts it: the snake runs to its
    first stop, the panel under the field as the desktop shows it, and an arrow turns it."""
    desktop, _, _ = desktop_run(tundo, PRACTICE_SCRIPT, {})
    state = json.loads(desktop["stop.json"])
    snake, black = palette_colours(state)[SNAKE_COLOUR], palette_colours(state)[0]
    driver.get(base_url + "/index.html")
    failures = play_through(driver, desktop, [("title", "c"), ("card", " ")])
    stop = stop_view(seen_through_palette(desktop["stop.fb"], state), snake)
    at_stop = None if failures else wait_until(driver, lambda p: stop_view(p, snake) == stop, 10)
    if at_stop is None:
        return report("keys in play", failures or [
            "the canvas never showed the snake at its first stop, with the desktop's panel"])
    # Turned left, the snake runs along the bar.
    x, y = FIRST_STOP
    next_stop = stop_to_the_left(at_stop, black, x, y)
    press(driver, webdriver.Keys.ARROW_LEFT)
    # The tail is 60 pixels long: what of it is left of the stop has run along the bar.
    if not wait_until(driver, lambda p: sum(1 for at in snake_pixels(p, snake)
                                            if at[1] == y and at[0] < x) >= 20, 10):
        failures.append("the left arrow did not turn the snake along the bar")
    stopped = wait_until(driver, lambda p: next_stop in snake_pixels(p, snake), 10)
    if stopped is None:
        failures.append("the snake did not come to its next stop, at %r" % (next_stop,))
    else:
        failures += paused(driver, snake_pixels(stopped, snake), snake, black * 640 * 480)
    return report("keys in play", failures)


def paused(driver, standing, snake, dark):
    """At a stop the level clock runs on; P pauses the game, the screen dark and still, and a
    key ends the pause, the snake where it stood and the clock running on."""
    failures = []
    clock = panel(canvas_pixels(driver))
    if not wait_until(driver, lambda p: panel(p) != clock, 5):
        failures.append("the level clock's readout stood still at the stop")
    press(driver, "p")
    if not wait_until(driver, lambda p: p == dark, 5):
        return failures + ["P did not pause the game: the screen never went dark"]
    time.sleep(3)
    if canvas_pixels(driver) != dark:
        failures.append("the paused screen changed by itself")
    press(driver, "x")
    if not wait_until(driver, lambda p: p != dark and snake_pixels(p, snake) == standing, 5):
        return failures + ["a key did not end the pause, the snake where it stood"]
    clock = panel(canvas_pixels(driver))
    if not wait_until(driver, lambda p: panel(p) != clock, 5):
        failures.append("the level clock did not run on after the pause")
    return failures


def png_rows(png):
    """The rows of an 8-bit, non-interlaced RGB or RGBA PNG, each as its bytes, and the bytes a
    pixel."""
    at, data, header = 8, b"", None
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        chunk = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            data += chunk
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace:
        raise ValueError("a PNG of depth %d, colour type %d" % (depth, colour_type))
    size = 3 if colour_type == 2 else 4
    raw = zlib.decompress(data)
    stride = width * size
    rows, above = [], bytes(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
        above = unfiltered(kind, line, above, size)
        rows.append(above)
    return rows, size


def unfiltered(kind, line, above, size):
    if kind == 0:
        return line
    if kind == 2:
        # Bytewise sums, eight bits apart, carried by no byte into the next.
        a, b = int.from_bytes(line, "little"), int.from_bytes(above, "little")
        high = int.from_bytes(b"\x80" * len(line), "little")
        total = ((a & ~high) + (b & ~high)) ^ ((a ^ b) & high)
        return total.to_bytes(len(line), "little")
    out = bytearray(line)
    for i in range(len(out)):
        left = out[i - size] if i >= size else 0
        up, corner = above[i], above[i - size] if i >= size else 0
        if kind == 1:
            out[i] = (out[i] + left) & 0xFF
        elif kind == 3:
            out[i] = (out[i] + (left + up) // 2) & 0xFF
        else:
            guess = left + up - corner
            near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                       (abs(guess - corner), 2, corner))
            out[i] = (out[i] + near[2]) & 0xFF
    return bytes(out)


CANVAS_SIZES = """
const canvas = document.getElementById("screen");
return [canvas.width, canvas.height, parseFloat(canvas.style.width),
        parseFloat(canvas.style.height), devicePixelRatio];
"""
CANVAS_CORNER = """
const box = document.getElementById("screen").getBoundingClientRect();
return [box.left, box.top];
"""
# The display's pixels to each of the page's, and the scales of the picture in the display's
# pixels: on a display of one and a half, the picture at twice is four thirds in the page's.
SHARP_CASES = [(1, [1, 2, 3]), (1.5, [2])]


def blocks_differ(rows, size, frame, colours, scale):
    """Where the screenshot's rows fail to show each pixel of the frame as a square of `scale`
    pixels of exactly its colour; None when they show it so."""
    if len(rows) != 480 * scale or any(len(row) != 640 * scale * size for row in rows):
        return "the screenshot is %dx%d" % (len(rows[0]) // size if rows else 0, len(rows))
    for y in range(480):
        line = b"".join(colours[n][:size] * scale for n in frame[y * 640:(y + 1) * 640])
        for k in range(scale):
            if rows[y * scale + k] != line:
                x = next(i for i in range(len(line)) if rows[y * scale + k][i] != line[i])
                return "game pixel (%d, %d) is not a sharp square of its colour" % (
                    x // size // scale, y)
    return None


def sharp_at(driver, ratio, scale, frame, colours):
    """In a window as wide as the picture at `scale` and a little more, and tall enough for it
    and the lines under it, the canvas keeps its 640 x 480 pixels and shows the frame at that
    scale of the display's pixels; the failures."""
    driver.set_window_size(int(640 * scale / ratio) + 60, int(480 * scale / ratio) + 460)
    wanted = [640, 480, 640 * scale / ratio, 480 * scale / ratio]
    fits = lambda sizes: sizes[:2] == wanted[:2] and all(
        abs(a - b) < 0.01 for a, b in zip(sizes[2:4], wanted[2:]))
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and not fits(driver.execute_script(CANVAS_SIZES)):
        time.sleep(0.05)
    sizes = driver.execute_script(CANVAS_SIZES)
    if not fits(sizes):
        return ["the canvas is %r, not %r" % (sizes[:4], wanted)]
    if sizes[4] != ratio:
        return ["the page sees %r of the display's pixels to its own" % sizes[4]]
    fault = painted_differs(driver, ratio, scale, frame, colours)
    return [fault] if fault else []


def painted_differs(driver, ratio, scale, frame, colours):
    """Where the page's screenshot fails to show the frame as blocks_differ asks, its corner
    within a pixel of the display of the canvas's box; None when it shows it so. The browser
    draws the canvas on the display's pixels nearest its box, while the element's own screenshot
    is cut from the box in whole pixels of the page's, which can be a pixel off."""
    left, top = driver.execute_script(CANVAS_CORNER)
    rows, size = png_rows(driver.get_screenshot_as_png())
    near = lambda at: sorted(range(int(at) - 1, int(at) + 3), key=lambda n: abs(n - at))
    faults = []
    for y in near(top * ratio):
        for x in near(left * ratio):
            part = [row[x * size:(x + 640 * scale) * size] for row in rows[y:y + 480 * scale]]
            faults.append(blocks_differ(part, size, frame, colours, scale))
            if faults[-1] is None:
                return None
    return faults[0]


# The outline the element with the focus shows, as the browser draws it.
FOCUS_RING = """
const shown = document.activeElement;
const style = getComputedStyle(shown);
return [shown.id, style.outlineStyle, parseFloat(style.outlineWidth)];
"""


def canvas_ring(driver, when):
    """What is wrong with the focus `when`: the canvas is to have it, with no ring."""
    shown, style, width = driver.execute_script(FOCUS_RING)
    if shown != "screen":
        return ["%s the focus is on %r, not on the canvas" % (when, shown)]
    if style != "none" and width > 0:
        return ["%s the canvas shows a focus ring (outline-style %s)" % (when, style)]
    return []


def check_focus(tundo, driver, base_url):
    """A control used with the mouse hands the keys back to the canvas, which shows no focus ring
    then, nor once the game's keys are pressed; a control the keyboard reaches shows one."""
    desktop, _, _ = desktop_run(tundo, TITLE_SCRIPT, {})
    driver.get(base_url + "/index.html")
    failures = play_through(driver, desktop, [("title", None)])
    mute = driver.find_element("id", "mute")
    mute.click()
    failures += canvas_ring(driver, "after the mute button is clicked")
    press(driver, webdriver.Keys.SHIFT)
    failures += canvas_ring(driver, "after a key")
    # Unmuted again, as the other checks found it.
    mute.click()
    mute.send_keys(webdriver.Keys.SHIFT)
    shown, style, width = driver.execute_script(FOCUS_RING)
    if shown != "mute" or style == "none" or width < 1:
        failures.append("the mute button reached by the keyboard shows no focus ring (%s: "
                        "outline-style %s, %s px)" % (shown, style, width))
    return report("focus on the controls, not on the canvas", failures)


def check_sharp_canvas(tundo, driver, base_url):
    """The canvas keeps its 640 x 480 pixels and is shown at the largest whole-number scale of
    the display's own pixels that fits the window, each pixel of the desktop's title a square of
    its own colour, not smoothed, on a display of as many pixels as the page's and on one of
    more; in a window too small for the picture and its controls the page scrolls to the mute
    button, and the game's arrow keys still do not scroll it."""
    desktop, _, _ = desktop_run(tundo, TITLE_SCRIPT, {})
    frame, colours = desktop["title.fb"], palette_colours(json.loads(desktop["title.json"]))
    failures = []
    window = driver.get_window_size()
    for ratio, scales in SHARP_CASES:
        shown = driver if ratio == 1 else browser(pixel_ratio=ratio)
        try:
            shown.get(base_url + "/index.html")
            failures += play_through(shown, desktop, [("title", None)])
            # A key lets the page sound, and the line over the picture that asks for one goes;
            # the title takes no X (Shift alone lets no page sound).
            press(shown, "x")
            for scale in scales:
                failures += ["at %dx, %s display pixels a page pixel: %s" % (scale, ratio, f)
                             for f in sharp_at(shown, ratio, scale, frame, colours)]
            if shown is driver:
                failures += small_window(driver)
        finally:
            if shown is driver:
                driver.set_window_size(window["width"], window["height"])
            else:
                shown.quit()
    return report("sharp canvas and a small window", failures)


def small_window(driver):
    driver.set_window_size(700, 400)
    failures = []
    try:
        driver.find_element("id", "mute").click()
    except WebDriverException as error:
        return ["in a small window the mute button cannot be clicked: %s"
                % error.msg.splitlines()[0]]
    mute = driver.find_element("id", "mute")
    if mute.get_attribute("aria-pressed") != "true":
        failures.append("in a small window the mute button did not mute")
    # Halfway down, where the page can scroll either way.
    middle = driver.execute_script(
        "scrollTo(0, (document.documentElement.scrollHeight - innerHeight) >> 1);"
        "return scrollY")
    if middle <= 0:
        failures.append("the page too small for the picture does not scroll")
    for key in [webdriver.Keys.ARROW_DOWN, webdriver.Keys.ARROW_UP, webdriver.Keys.ARROW_DOWN]:
        press(driver, key)
    if driver.execute_script("return scrollY") != middle:
        failures.append("the game's arrow keys scrolled the page")
    # As the rest of the checks found it.
    mute.click()
    return failures


# Counts the page's timers, and those set while the tab is hidden.
COUNT_TIMERS = """
window.tundoTimers = { set: 0, whileHidden: 0 };
const setTimeoutOfPage = window.setTimeout;
window.setTimeout = function (...args) {
  tundoTimers.set += 1;
  if (document.hidden) tundoTimers.whileHidden += 1;
  return setTimeoutOfPage.apply(this, args);
};
"""
TIMERS = "return tundoTimers"
UTILITIES_SCRIPT = (b"wait 3\nshot title\nstate title\npress d\nwait 0.5\nshot utilities\n"
                    b"state utilities\npress x\nwait 1\nshot top\nstate top\n")


def check_sleeps_until_an_event(tundo, driver, base_url):
    """The page waiting at the title sets no timer: it sleeps until a key comes, and takes it at
    once. Hidden, it stands still on one timer and no more, and shown again it goes on."""
    desktop, _, _ = desktop_run(tundo, UTILITIES_SCRIPT, {})
    counting = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                      {"source": COUNT_TIMERS})["identifier"]
    try:
        driver.get(base_url + "/index.html")
        failures = play_through(driver, desktop, [("title", None)])
        time.sleep(0.5)
        before = driver.execute_script(TIMERS)["set"]
        time.sleep(3)
        set_at_title = driver.execute_script(TIMERS)["set"] - before
        if set_at_title:
            failures.append("at the title the page set %d timers in 3 s" % set_at_title)
        failures += play_through(driver, desktop, [("title", "d"), ("utilities", None)])
        page = driver.current_window_handle
        driver.switch_to.new_window("tab")
        time.sleep(3)
        driver.close()
        driver.switch_to.window(page)
        hidden = driver.execute_script(TIMERS)["whileHidden"]
        if hidden > 1:
            failures.append("hidden for 3 s the page set %d timers" % hidden)
        failures += play_through(driver, desktop, [("utilities", "x"), ("top", None)])
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                               {"identifier": counting})
    return report("a page that sleeps until an event", failures)
