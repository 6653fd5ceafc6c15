"""A game played in the desktop's window and recorded there plays again in the page's replay,
served beside the page or chosen on it, or cut short inside its last line, and ends on the same
frame, text and state, whatever keys the player types meanwhile. A replay starts with the files
the player's game keeps, and never changes them."""

import json
import os
import pathlib
import subprocess
import tempfile
import time

from selenium import webdriver

from page_harness import (RUN_SECONDS, canvas_pixels, desktop_run, differences, page_outputs,
                          page_result, replace_file, report, seen_through_palette)

# A new game at difficulty 5, its level card, and a turn or two of its first level.
GAME = (b"start 10:15:30.25\nwait 2\npress a\nwait 0.5\npress a\nwait 0.5\npress 5\nwait 0.5\n"
        b"press y\nwait 1\npress Space\nwait 1\npress Left\nwait 0.7\npress Up\nwait 0.4\n"
        b"press Shift\nwait 0.3\n")
OUTPUTS = b"shot final\ntext final\nstate final\n"
# Shows the board the game starts with, clears it, and shows it cleared.
CLEARING = (b"start 12:00:00\nwait 3\npress d\nwait 0.5\npress b\nwait 1\ntext before\n"
            b"state before\npress x\nwait 1\npress d\nwait 0.5\npress a\nwait 0.5\npress y\n"
            b"wait 1\npress d\nwait 0.5\npress b\nwait 1\ntext after\nstate after\n")
# The player's own board, put in the page in place of the one beside it.
OWN_BOARD = b"Zed\r\n 999 \r\n 3 \r\n"
GAME_STARTED = ("return !!(window.Module && Module.FS && "
                "Module.FS.analyzePath('/tundo/tundott.dat').exists)")
FILES_SHOWN = "return document.getElementById('files').offsetHeight"
# Typed into the page while it replays: each would change the game if it reached it.
STRAY_KEYS = ["q", webdriver.Keys.ARROW_DOWN, "c", webdriver.Keys.ESCAPE]


def recorded_on_desktop(tundo):
    """A recording the window made of GAME, with the outputs at its end, and what the window's
    replay of it writes there."""
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        (work / "played").mkdir()
        (work / "game.txt").write_bytes(GAME)
        # Its settings, data, cache and state folders are its own, never the user's.
        window = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                      XDG_CONFIG_HOME=str(work / ".config"),
                      XDG_DATA_HOME=str(work / ".local" / "share"),
                      XDG_CACHE_HOME=str(work / ".cache"),
                      XDG_STATE_HOME=str(work / ".local" / "state"))
        subprocess.run([tundo, "--replay", "game.txt", "--record", "recorded.txt"], cwd=work,
                       env=window, check=True, capture_output=True, timeout=RUN_SECONDS)
        recording = (work / "recorded.txt").read_bytes() + OUTPUTS
        (work / "recorded.txt").write_bytes(recording)
        subprocess.run([tundo, "--replay", "recorded.txt", "--out", "played", "--fb-only"],
                       cwd=work, env=window, check=True, capture_output=True,
                       timeout=RUN_SECONDS)
        return recording, {p.name: p.read_bytes() for p in (work / "played").iterdir()}


def type_stray_keys(driver):
    time.sleep(3)
    for key in STRAY_KEYS:
        webdriver.ActionChains(driver).send_keys(key).pause(0.5).perform()


def choose_on_page(driver, base_url, recording):
    driver.get(base_url + "/index.html")
    with tempfile.TemporaryDirectory() as folder:
        chosen = pathlib.Path(folder) / "my game.txt"
        chosen.write_bytes(recording)
        driver.find_element("id", "replay-file").send_keys(str(chosen))
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and "replay=" not in driver.current_url:
            time.sleep(0.05)


def check_replays(tundo, driver, base_url, served):
    """Each a check of its own; `served` is the folder the server at base_url serves."""
    recording, played = recorded_on_desktop(tundo)
    (served / "recorded.txt").write_bytes(recording)
    # The same, cut inside a line after its last: the replay ends where the whole one does.
    (served / "cut.txt").write_bytes(recording + b"pre")
    final = seen_through_palette(played["final.fb"], json.loads(played["final.json"]))
    results = []
    for name, open_replay in [
            ("replay served beside the page",
             lambda: driver.get(base_url + "/index.html?replay=recorded.txt")),
            ("replay chosen on the page", lambda: choose_on_page(driver, base_url, recording)),
            ("replay of a recording cut inside its last line",
             lambda: driver.get(base_url + "/index.html?replay=cut.txt"))]:
        open_replay()
        type_stray_keys(driver)
        # What would change the player's own files has no place beside a replay.
        failures = [] if driver.execute_script(FILES_SHOWN) == 0 else [
            "the player's files can be downloaded and replaced beside the replay"]
        result = page_result(driver)
        if result["exit"] != 0:
            failures.append("exit status %s" % result["exit"])
        outputs = page_outputs(result)
        del outputs["sound.log"]
        failures += differences(played, outputs)
        if canvas_pixels(driver) != final:
            failures.append("the canvas does not end on the recording's last frame")
        if "The replay has ended." not in driver.find_element("id", "note").text:
            failures.append("the page does not say the replay has ended")
        results.append(report(name, failures))
    return results


def wait_for_game(driver):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and not driver.execute_script(GAME_STARTED):
        time.sleep(0.05)


def check_replay_keeps_files(tundo, driver, fresh_url, served):
    """On an origin the browser has not visited, where `served`'s with-files/ has a board beside
    the page: the player puts a board of their own in the page, and two replays that clear the
    board each start with that one."""
    (served / "with-files" / "clearing.txt").write_bytes(CLEARING)
    desktop, _, _ = desktop_run(tundo, CLEARING, {"tundott.dat": OWN_BOARD})
    del desktop["sound.log"]
    driver.get(fresh_url + "/with-files/index.html")
    wait_for_game(driver)
    with tempfile.TemporaryDirectory() as folder:
        own = pathlib.Path(folder) / "own.dat"
        own.write_bytes(OWN_BOARD)
        replace_file(driver, "tundott.dat", own)
        time.sleep(1)
    failures = []
    for replay in ["first", "second"]:
        driver.get(fresh_url + "/with-files/index.html?replay=clearing.txt")
        outputs = page_outputs(page_result(driver))
        del outputs["sound.log"]
        failures += ["%s replay: %s" % (replay, f) for f in differences(desktop, outputs)]
    if "Zed" not in desktop["before.txt"].decode() or "Zed" in desktop["after.txt"].decode():
        failures.append("the desktop's run does not show the own board, then clear it")
    return report("replay in a copy of the kept files", failures)
