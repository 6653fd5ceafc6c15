"""The page and the hall of fame as one site: a game played in the page served by tundo-hall is
submitted from the page, replayed by the hall, shown with its place on /hall, and its Watch link
replays it in the page to the very frame the game ended on. A page served by another server
offers no submission."""

import base64
import pathlib
import re
import subprocess
import tempfile
import time
import urllib.request

from page_harness import CANVAS_PIXELS, RUN_SECONDS, canvas_pixels, free_port, page_result, press, report
from page_harness import site_of, wait_for_server
from recording_checks import KEPT_RECORDING, PLAYED_KEYS, RECORDING_SHOWN

SUBMIT_SHOWN = "return !document.getElementById('submit-run').hidden"
HALL_RUN = "return document.getElementById('hall-run').textContent"
# The frame the game ends on: the first the canvas shows after the game has handed the page its
# recording, at its end (the program draws it, and the page shows it at its next wait).
CATCH_ENDED_FRAME = """
const pixels = () => {%s};
const handed = Module.tundoRecorded;
Module.tundoRecorded = (text) => {
  const before = pixels();
  const look = () => {
    const now = pixels();
    if (now !== before) window.tundoEndedFrame = now;
    else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
  handed(text);
};
""" % CANVAS_PIXELS


def wait_for(what, seconds):
    """What `what` gives once it is true, or its last answer when that takes over `seconds`."""
    deadline = time.monotonic() + seconds
    answer = what()
    while not answer and time.monotonic() < deadline:
        time.sleep(0.1)
        answer = what()
    return answer


# The question of another game, on the text grid's row 28, is drawn in the instant after the
# game over, where a replay of the game ends: the frame the game ends on is the rest.
QUESTION_ROWS = (27 * 16 * 2560, 28 * 16 * 2560)


def but_the_question(pixels):
    return pixels[:QUESTION_ROWS[0]] + pixels[QUESTION_ROWS[1]:]


def board_row(driver, run_id):
    """The texts of the board's row of the run's first player, and its Watch link's address."""
    rows = driver.find_elements("id", "run-%s-1" % run_id)
    if not rows:
        return None
    cells = rows[0].find_elements("tag name", "td")
    links = rows[0].find_elements("link text", "Watch")
    return [cell.text for cell in cells], links[0].get_attribute("href") if links else None


def check_game_submitted_to_hall(hall, driver, build, plain_url):
    failures = []
    driver.get(plain_url + "/index.html")
    time.sleep(1)
    if driver.execute_script(RECORDING_SHOWN) and driver.execute_script(SUBMIT_SHOWN):
        failures.append("a page served by another server than the hall offers a submission")
    with tempfile.TemporaryDirectory(prefix="tundo-hall-") as work:
        work = pathlib.Path(work)
        port = free_port()
        url = "http://127.0.0.1:%d" % port
        with open(work / "hall.log", "wb") as log:
            server = subprocess.Popen([hall, "--listen", "127.0.0.1:%d" % port, "--data-dir",
                                       str(work), "--site", str(site_of(build)), "--workers", "1"],
                                      stdout=subprocess.DEVNULL, stderr=log)
        try:
            wait_for_server(port)
            failures += played_submitted_and_watched(driver, url)
        finally:
            server.terminate()
            server.wait()
        log = (work / "hall.log").read_text()
        if not re.search(r"verification run 1 by worker \d+: verified", log):
            failures.append("the hall's log tells no verification of run 1: %s" % log[-300:])
    return report("a game played in the page submitted, verified, on /hall and watched", failures)


def played_submitted_and_watched(driver, url):
    driver.get(url + "/index.html")
    driver.execute_script(CATCH_ENDED_FRAME)
    driver.find_element("id", "screen").click()
    for pause, key in PLAYED_KEYS:
        time.sleep(pause)
        press(driver, key)
    if not wait_for(lambda: driver.execute_script(SUBMIT_SHOWN), 10):
        return ["the page the hall serves offers no submission after the game over"]
    kept = driver.execute_script(KEPT_RECORDING)
    ended = wait_for(lambda: driver.execute_script("return window.tundoEndedFrame || null"), 5)
    if not ended:
        return ["the page's program handed over no recording at the game's end"]
    ended = base64.b64decode(ended)

    driver.find_element("id", "submit-run").click()
    shown = wait_for(lambda: "is verified" in driver.execute_script(HALL_RUN), RUN_SECONDS)
    text = driver.execute_script(HALL_RUN)
    if not shown or "place 1 of difficulty 5 with 0 points" not in text:
        return ["the page does not show the run verified in its place: %r" % text]
    page = driver.find_element("css selector", "#hall-run a").get_attribute("href")
    found = re.fullmatch(re.escape(url) + r"/hall\?run=(\d+)", page)
    if not found:
        return ["the run's address shown is %r" % page]
    run_id = found.group(1)
    failures = []
    with urllib.request.urlopen("%s/api/runs/%s/recording" % (url, run_id)) as served:
        if served.read().decode() != kept:
            failures.append("the hall serves back another recording than the page sent")

    driver.get(page)
    row = wait_for(lambda: board_row(driver, run_id), 10)
    if not row:
        return failures + ["/hall shows no row of run %s" % run_id]
    cells, watch = row
    if cells[:5] != ["1", "unnamed", "0", "1", "5"] or not watch:
        failures.append("/hall's row of the run is %r, its Watch link %r" % (cells, watch))
        return failures
    driver.get(watch)
    result = page_result(driver)
    if result.get("exit") != 0:
        failures.append("Watch's replay ends with %r" % result)
    elif but_the_question(canvas_pixels(driver)) != but_the_question(ended):
        failures.append("Watch's replay ends on another frame than the game played")
    return failures
