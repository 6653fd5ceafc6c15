"""Games kept by the page: saved games put beside it are where a script continues a game, into a
challenge stage as on the desktop; and a name entered on the top ten in the playable page is on
the board after a reload and after the browser is started again on the same profile."""

import base64
import json
import shutil
import tempfile

from selenium import webdriver

from page_harness import (FIELD_BYTES, FIRST_STOP, LAUNCH_TRAIL, SNAKE_COLOUR, browser,
                          desktop_run, lay_page, palette_colours, play_through, press, report,
                          seen_through_palette, snake_pixels, text_cells, wait_until)
from snake_route import route_up

FOLDER = "with-saved-games"


def saved_game(description, fields):
    """One player's saved game: fields 1 to 30 of the player's row, those not named 0."""
    values = [fields.get(number, 0) for number in range(1, 31)]
    return [description, " 1 "] + [" %s " % value for value in values] + [" 1 "]


def saved_games():
    """The file of two saved games: one at level 2 with a level won, at difficulty 1; one at
    level 20, whose Dark Land challenge stage is still to come, at difficulty 5."""
    # Fields: 1 level, 2 wins, 3 losses, 4 lives, 6 score, 7 hearts, 8 hearts used,
    # 9 the first challenge stage played, 25 difficulty, 26 score weight, 27 time weight,
    # 28 most time, 29 wins in a row.
    games = [saved_game("On to level three", {1: 2, 2: 1, 4: 10, 25: 1, 26: 0.5, 27: 12,
                                              28: 70, 29: 1}),
             saved_game("Into the dark", {1: 20, 2: 19, 3: 2, 4: 8, 6: 31337, 7: 1, 8: 1, 9: 1,
                                          25: 5, 26: 4.5, 27: 8, 28: 50, 29: 3})]
    return "".join(line + "\r\n" for line in [" %d " % len(games)] + sum(games, [])).encode()


SAVED_GAMES = {"tundo44.fil": saved_games()}
# The second saved game continued: the stage's banner, the snake turned twice in the dark, the
# stage lost to the clock with its tune, no save, and the level's card after it.
CHALLENGE_SCRIPT = (b"wait 2\npress a\nwait 0.5\npress b\nwait 0.5\nshot list\nstate list\n"
                    b"press Down\npress p\nwait 1\ntext banner\nwait 3.5\nshot stage\n"
                    b"state stage\npress Left\nwait 0.5\npress Up\nwait 0.4\nshot turned\n"
                    b"state turned\nwait 25\nshot lost\ntext lost\nstate lost\npress n\n"
                    b"wait 1\ntext question\npress y\nwait 1\nshot card\ntext card\nstate card\n")


def serve_saved_games(served, build):
    """Lays the page out in the folder FOLDER of `served`, the saved games beside it; the
    cases of the script table it serves."""
    folder = served / FOLDER
    lay_page(build, folder, SAVED_GAMES)
    (folder / "challenge.script").write_bytes(CHALLENGE_SCRIPT)
    return [("challenge stage from a saved game", FOLDER + "/index.html?script=challenge.script",
             CHALLENGE_SCRIPT, SAVED_GAMES)]


# The first saved game continued, to the snake's first stop on level 2.
LOAD_SCRIPT = (b"wait 3\nshot title\nstate title\npress a\nwait 0.5\nshot type\nstate type\n"
               b"press b\nwait 0.5\nshot list\nstate list\npress p\nwait 1\nshot card\n"
               b"state card\npress Space\nwait 4\nshot stop\nstate stop\n")
LOAD_STEPS = [("title", "a"), ("type", "b"), ("list", "p"), ("card", " ")]
# After the level is won: the next level's card, its first stop quit, the name entered on the
# top ten and the question after it.
NAME = "Zoe"
WON_SCRIPT = ("wait 60\nshot won\nstate won\npress Space\nwait 1\nshot next\nstate next\n"
              "wait 5\npress q\nwait 3\nshot over\nstate over\ntype %s\npress Enter\nwait 1\n"
              "shot entered\nstate entered\n" % NAME).encode()
BOARD_SCRIPT = (b"wait 3\nshot title\nstate title\npress d\nwait 0.5\nshot utilities\n"
                b"state utilities\npress b\nwait 1\nshot board\nstate board\n")
ARROW_KEYS = {"Up": webdriver.Keys.ARROW_UP, "Down": webdriver.Keys.ARROW_DOWN,
              "Left": webdriver.Keys.ARROW_LEFT, "Right": webdriver.Keys.ARROW_RIGHT}
# The text rows that tell where the game has got to: the prompt after the win; the offer of
# the top ten and the name asked for; the question after it.
PROMPTS = {"won": [29], "over": [5, 6, 25], "entered": [28]}
# The board's rows, above the prompt that blinks under it.
BOARD_BYTES = 28 * 16 * 640 * 4
READ_BOARD = """
const bytes = Module.FS.readFile("/tundo/tundott.dat");
return btoa(String.fromCharCode.apply(null, bytes));
"""


def route(pixels, colours):
    """The route up from the first stop, as the field on `pixels` shows it."""
    free = [pixels[at:at + 4] == colours[0] for at in range(0, FIELD_BYTES, 4)]
    window = [pixels[at:at + 4] == colours[2] for at in range(0, FIELD_BYTES, 4)]
    return route_up(free, window, FIELD_BYTES // 2560, FIRST_STOP, LAUNCH_TRAIL)


def frame(outputs, shot):
    return outputs[shot + ".fb"], json.loads(outputs[shot + ".json"])


def seen(outputs, shot):
    return seen_through_palette(*frame(outputs, shot))


def desktop_game(tundo):
    """The outputs of the desktop's game of the first saved game, won by the route found, or
    None when its field has no way up."""
    start, _, _ = desktop_run(tundo, LOAD_SCRIPT, SAVED_GAMES)
    found = route(seen(start, "stop"), palette_colours(frame(start, "stop")[1]))
    if not found:
        return None
    presses = b"".join(b"press %s\nwait 0.05\n" % arrow.encode() for arrow in found[0])
    game, _, _ = desktop_run(tundo, LOAD_SCRIPT + presses + WON_SCRIPT, SAVED_GAMES)
    return game


def shows_prompts(outputs, shot):
    expected = seen(outputs, shot)
    cells = [text_cells(expected, row, 1, 80) for row in PROMPTS[shot]]
    return lambda pixels: [text_cells(pixels, row, 1, 80) for row in PROMPTS[shot]] == cells


def win_in_page(driver, url, game):
    """Continues the first saved game in the page and wins its level, reloading the page for a
    new field when one has no way up; the failures."""
    colours = palette_colours(frame(game, "stop")[1])
    snake = colours[SNAKE_COLOUR]
    for _ in range(3):
        driver.get(url)
        failures = play_through(driver, game, LOAD_STEPS)
        pixels = None if failures else wait_until(
            driver, lambda p: FIRST_STOP in snake_pixels(p, snake), 10)
        if pixels is None:
            return failures or ["the snake never came to its first stop"]
        found = route(pixels, colours)
        if found:
            break
    else:
        return ["three fields in a row had no way up"]
    for arrow, stop in zip(*found):
        press(driver, ARROW_KEYS[arrow])
        if not wait_until(driver, lambda p: stop in snake_pixels(p, snake), 10):
            return ["the snake, turned %s, did not come to %r" % (arrow, stop)]
    if not wait_until(driver, shows_prompts(game, "won"), 10):
        return ["the level was not won"]
    return []


def name_entered(driver, game):
    """From the won level on: the next level quit at its first stop, and the name entered on
    the top ten; the failures."""
    snake = palette_colours(frame(game, "next")[1])[SNAKE_COLOUR]
    press(driver, " ")
    failures = play_through(driver, game, [("next", None)])
    if failures:
        return failures
    if not wait_until(driver, lambda p: FIRST_STOP in snake_pixels(p, snake), 10):
        return ["the snake never came to the next level's first stop"]
    press(driver, "q")
    if not wait_until(driver, shows_prompts(game, "over"), 10):
        return ["the game over did not offer the top ten"]
    press(driver, NAME + webdriver.Keys.ENTER)
    if not wait_until(driver, shows_prompts(game, "entered"), 10):
        return ["the game did not take the name"]
    return []


def board_kept(tundo, driver, url, game, when):
    """The board the page keeps, shown as the desktop shows that file, with the name first."""
    driver.get(url)
    failures = play_through(driver, game, [("title", None)])
    if failures:
        return [when + ": " + f for f in failures]
    board = base64.b64decode(driver.execute_script(READ_BOARD))
    if board.split(b"\r\n")[0] != NAME.encode():
        return [when + ": the board kept is %r" % board[:40]]
    desktop, _, _ = desktop_run(tundo, BOARD_SCRIPT, {"tundott.dat": board})
    expected = seen(desktop, "board")[:BOARD_BYTES]
    failures = play_through(driver, desktop, [("title", "d"), ("utilities", "b")])
    if not failures and not wait_until(driver, lambda p: p[:BOARD_BYTES] == expected, 10):
        failures.append("the canvas never showed the desktop's board")
    return [when + ": " + f for f in failures]


def check_top_ten_kept(tundo, base_url):
    """A saved game put beside the page is continued and its level won; the next level is quit
    and the name entered on the top ten, which the board then shows after a reload, and in the
    browser started again on the same profile. The browser keeps a profile of its own."""
    url = base_url + "/" + FOLDER + "/index.html"
    game = desktop_game(tundo)
    if game is None:
        return report("top ten kept", ["the desktop's field has no way up"])
    profile = tempfile.mkdtemp(prefix="tundo-chromium-")
    driver = browser(profile)
    try:
        failures = win_in_page(driver, url, game)
        failures = failures or name_entered(driver, game)
        failures = failures or board_kept(tundo, driver, url, game, "after a reload")
        driver.quit()
        driver = None
        if not failures:
            driver = browser(profile)
            failures = board_kept(tundo, driver, url, game, "in the browser started again")
    finally:
        if driver:
            driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    return report("top ten kept", failures)
