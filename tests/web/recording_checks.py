"""Recordings in the page: the same run recorded in the page's replay, in the window and headless
gives recordings that the desktop's --verify scores the same, and each replays in step in the
other two; a game played at the page's keys is recorded, its files and all, offered for download
once it is over and kept through a reload, and the desktop's --verify scores it."""

import json
import os
import pathlib
import re
import subprocess
import tempfile
import time

from page_harness import RUN_SECONDS, page_result, press, report

# A new game at difficulty 5, a few turns of its first level, left with q at a stop: the game
# over, and no to playing again.
SHORT_GAME = (b"start 10:15:30.25\nwait 2\npress a\nwait 0.5\npress a\nwait 0.5\npress 5\n"
              b"wait 0.5\npress y\nwait 1\npress Space\nwait 1\npress Left\nwait 0.7\npress Up\n"
              b"wait 2\npress q\nwait 4\npress n\n")
# The same game at the page's keys, each after the pause before it.
PLAYED_KEYS = [(2, "a"), (0.7, "a"), (0.7, "5"), (0.7, "y"), (0.7, " "), (1.5, "q")]
RECORDING_SHOWN = "return !document.getElementById('recording').hidden"
KEPT_RECORDING = "return localStorage.getItem('tundo.recording')"
# What the page's download button hands the browser to save, caught on its way.
CATCH_DOWNLOAD = """
const done = arguments[arguments.length - 1];
HTMLAnchorElement.prototype.click = function () {
  fetch(this.href).then((response) => response.text()).then((text) => done([this.download, text]));
};
document.getElementById('recording').click();
"""


def verify(tundo, recording, work):
    """The desktop's --verify of `recording`: its exit status and its JSON less the date."""
    path = pathlib.Path(work) / "checked.tundorec"
    path.write_bytes(recording)
    run = subprocess.run([tundo, "--verify", str(path)], cwd=work, capture_output=True,
                         timeout=RUN_SECONDS)
    return run.returncode, re.sub(rb',"date":"[^"]*"', b"", run.stdout)


def window_env(work):
    return dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_CONFIG_HOME=str(work / ".config"))


def in_window(tundo, work, *options):
    return subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", tundo,
                           "--no-pause-when-inactive", "--mute"] + list(options), cwd=work,
                          env=window_env(work), capture_output=True, timeout=RUN_SECONDS)


def page_replay(driver, base_url, served, name, recording):
    (served / name).write_bytes(recording)
    driver.get(base_url + "/index.html?replay=" + name)
    return page_result(driver)


def check_recordings_everywhere(tundo, driver, base_url, served):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        (work / "game.txt").write_bytes(SHORT_GAME)
        subprocess.run([tundo, "--headless", "--script", "game.txt", "--out", "out", "--record",
                        "headless.tundorec"], cwd=work, check=True, capture_output=True,
                       timeout=RUN_SECONDS)
        for name in ["tundott.dat", "tundo44.fil"]:
            (work / name).unlink()
        window = in_window(tundo, work, "--replay", "game.txt", "--record", "window.tundorec")
        if window.returncode != 0:
            failures.append("the window's run: exit status %d" % window.returncode)
        page = page_replay(driver, base_url, served, "game.txt", SHORT_GAME)
        recordings = {"headless": (work / "headless.tundorec").read_bytes(),
                      "the window": (work / "window.tundorec").read_bytes(),
                      "the page": page.get("recording", "").encode()}
        scored = {}
        for made, recording in recordings.items():
            status, json_text = verify(tundo, recording, work)
            scored[made] = json_text
            if status != 0:
                failures.append("--verify of the recording made %s: exit status %d: %s"
                                % ("in " + made if made != "headless" else made, status,
                                   json_text[:300]))
        if len(set(scored.values())) != 1:
            failures.append("--verify scores the three otherwise: %s" % scored)
        if scored and json.loads(scored["the page"] or b"{}").get("result", {}).get(
                "players") != [{"player": 1, "score": 0, "level": 1, "lives": 0,
                                "difficulty": 5, "name": None}]:
            failures.append("the page's recording does not score the game played")

        # Each in the other two.
        (work / "checked.tundorec").write_bytes(recordings["the page"])
        replayed = in_window(tundo, work, "--replay", "checked.tundorec")
        if replayed.returncode != 0:
            failures.append("the page's recording in the window: exit status %d: %s"
                            % (replayed.returncode, replayed.stderr.decode()[-300:]))
        for made in ["headless", "the window"]:
            result = page_replay(driver, base_url, served, "made.tundorec", recordings[made])
            if result["exit"] != 0:
                failures.append("the recording made %s, in the page: exit status %s: %s"
                                % (made, result["exit"], result.get("error", "")))
    return report("one run recorded in the page, the window and headless", failures)


def check_game_recorded_in_page(tundo, driver, url):
    failures = []
    driver.get(url + "/index.html")
    time.sleep(1)
    if driver.execute_script(RECORDING_SHOWN):
        driver.execute_script("localStorage.removeItem('tundo.recording')")
        driver.get(url + "/index.html")
        time.sleep(1)
    driver.find_element("id", "screen").click()
    for pause, key in PLAYED_KEYS:
        time.sleep(pause)
        press(driver, key)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and not driver.execute_script(RECORDING_SHOWN):
        time.sleep(0.1)
    if not driver.execute_script(RECORDING_SHOWN):
        failures.append("no download of the recording is offered after the game over")
    kept = driver.execute_script(KEPT_RECORDING) or ""
    name, downloaded = driver.execute_async_script(CATCH_DOWNLOAD) or ["", ""]
    if name != "last-game.tundorec" or downloaded != kept:
        failures.append("the download is %r, not the recording kept" % name)
    if not kept.startswith("tundo-recording 1\n") or "\ncheckpoint game-over " not in kept:
        failures.append("the recording kept is no whole game: %r" % kept[:200])
    with tempfile.TemporaryDirectory() as work:
        status, json_text = verify(tundo, kept.encode(), work)
        if status != 0 or b'"score":0,"level":1,"lives":0,"difficulty":5' not in json_text:
            failures.append("--verify of the page's recording: exit status %d: %s"
                            % (status, json_text[:300]))
    driver.get(url + "/index.html")
    time.sleep(1)
    if not driver.execute_script(RECORDING_SHOWN) or \
            driver.execute_script(KEPT_RECORDING) != kept:
        failures.append("the recording is not offered again after a reload")
    return report("a game played in the page recorded, offered and kept", failures)
