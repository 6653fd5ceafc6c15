"""The files the page keeps in the browser, as two copies of the game keep one folder on the
desktop: two tabs of one profile change them in turn, each change made to the files as kept at
that moment, nothing lost and no copy of a damaged file taken away; a write the browser's storage
refuses (a quota, a full disk) is told on the page and on the game's own failure screen, leaves
the files kept whole, and the next change is kept once there is room; a storage that never
answers leaves the game playing in memory, saying so; a file given to Replace is read first and
what it holds told, and replaces the game's only on a yes, the one replaced kept as a damaged
copy to download; and the files an earlier page kept (Emscripten's IDBFS) are the game's."""

import base64
import contextlib
import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver

from kept_checks import saved_game
from page_harness import (FIRST_STOP, HOLD_DOWNLOADS, RUN_SECONDS, SNAKE_COLOUR, browser,
                          damaged_board, desktop_run, held_download, lay_page, palette_colours,
                          play_through, press, replace_file, report, seen_through_palette,
                          snake_pixels, text_cells, until, wait_until)

FOLDER = "with-hearts"


def games_file(games):
    return "".join(line + "\r\n" for line in [" %d " % len(games)] + sum(games, [])).encode()


# One saved game on level 2 with two hearts, which buy a save at its first stop.
HEARTS = saved_game("Hearts to spare", {1: 2, 2: 1, 4: 10, 6: 10500, 7: 2, 25: 1, 26: 0.5,
                                        27: 12, 28: 70, 29: 1})
SAVED_GAMES = games_file([HEARTS])


BESIDE = {"tundo44.fil": SAVED_GAMES, "tundott.dat": damaged_board()}

# The saved game continued to its first stop, and a heart spent on saving it as a new game.
SAVE_SCRIPT = (b"wait 3\nshot title\nstate title\npress a\nwait 0.5\nshot type\nstate type\n"
               b"press b\nwait 0.5\nshot list\nstate list\npress p\nwait 1\nshot card\n"
               b"state card\npress Space\nwait 4\nshot stop\nstate stop\npress h\nwait 0.3\n"
               b"shot heart\nstate heart\npress 3\nwait 0.3\nshot sure\nstate sure\npress y\n"
               b"wait 0.5\nshot choice\nstate choice\npress a\nwait 0.3\nshot describe\n"
               b"state describe\ntype Tab\npress Enter\nwait 1\nshot saved\nstate saved\n")
# The rows of a screen over the field that tell it: the heart menu, the question after it.
ROWS = {"heart": [26, 27, 28], "sure": [27]}
# The top ten erased from the utility menu, and the saved games listed.
CLEAR_SCRIPT = (b"wait 3\nshot title\nstate title\npress d\nwait 0.5\nshot utilities\n"
                b"state utilities\npress a\nwait 0.5\nshot sure\nstate sure\npress y\nwait 1\n"
                b"shot cleared\nstate cleared\n")
CLEAR_STEPS = [("title", "d"), ("utilities", "a"), ("sure", "y"), ("cleared", None)]
LIST_SCRIPT = (b"wait 3\nshot title\nstate title\npress a\nwait 0.5\nshot type\nstate type\n"
               b"press b\nwait 0.5\nshot list\nstate list\n")

# The files the browser keeps for the page, as {name: {mode, dated, bytes}} of each record.
READ_KEPT = """
const done = arguments[arguments.length - 1];
const opening = indexedDB.open("/tundo");
opening.onerror = () => done(null);
opening.onsuccess = () => {
  const db = opening.result;
  const records = {};
  if (!db.objectStoreNames.contains("FILE_DATA")) {
    db.close();
    done(records);
    return;
  }
  const reading = db.transaction("FILE_DATA", "readonly");
  reading.objectStore("FILE_DATA").openCursor().onsuccess = (event) => {
    const cursor = event.target.result;
    if (!cursor) return;
    const record = cursor.value;
    let text = null;
    if (record.contents) {
      text = "";
      for (const byte of record.contents) text += String.fromCharCode(byte);
      text = btoa(text);
    }
    records[cursor.key] = { mode: record.mode, dated: record.timestamp instanceof Date,
      typed: record.contents instanceof Uint8Array, bytes: text };
    cursor.continue();
  };
  reading.oncomplete = () => {
    db.close();
    done(records);
  };
};
"""
# Records put as Emscripten's IDBFS puts them, in its database: arguments[0] is {key: [mode,
# base64 bytes or null]}.
PUT_AS_IDBFS = """
const [records, done] = arguments;
const opening = indexedDB.open("/tundo", 21);
opening.onupgradeneeded = () => {
  const store = opening.result.createObjectStore("FILE_DATA");
  store.createIndex("timestamp", "timestamp", { unique: false });
};
opening.onsuccess = () => {
  const db = opening.result;
  const writing = db.transaction("FILE_DATA", "readwrite");
  const store = writing.objectStore("FILE_DATA");
  for (const [key, [mode, text]] of Object.entries(records)) {
    const record = { timestamp: new Date(2020, 1, 2), mode: mode };
    if (text !== null) record.contents = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    store.put(record, key);
  }
  writing.oncomplete = () => {
    db.close();
    done(true);
  };
};
"""
# The game's file in the tab's folder in memory, as the game reads it.
READ_IN_TAB = """
const path = "/tundo/" + arguments[0];
if (!Module.FS.analyzePath(path).exists) return null;
const bytes = Module.FS.readFile(path);
let text = "";
for (const byte of bytes) text += String.fromCharCode(byte);
return btoa(text);
"""
# Each transaction's completion heard a second late, so that changes made in two tabs at once
# overlap.
SLOW_COMMITS = """
Object.defineProperty(IDBTransaction.prototype, "oncomplete", {
  set(handler) {
    this.addEventListener("complete", (event) => setTimeout(() => handler.call(this, event), 1000));
  },
});
"""
# A storage that never answers a page's opening of it, and one that refuses it, as a private
# window or another site's frame may.
STALLED_OPEN = "IDBFactory.prototype.open = function () { return {}; };"
REFUSED_OPEN = ("IDBFactory.prototype.open = function () { throw new DOMException("
                "'The user denied permission to access the database.', 'SecurityError'); };")
MESSAGE = "return document.getElementById('message').textContent"
STORAGE_LINE = "return document.getElementById('storage').textContent"
PERSISTED = ("const done = arguments[arguments.length - 1];"
             "navigator.storage.persisted().then(done)")
KEPT_LINE = "Your scores are kept on this device."
MAY_CLEAR_LINE = ("This browser may clear your scores when it runs short of space: download them "
                  "now and then.")


def kept(driver):
    """The files kept for the page: {name: bytes}, and {name: record} of every record."""
    records = driver.execute_async_script(READ_KEPT) or {}
    files = {key.rsplit("/", 1)[1]: base64.b64decode(r["bytes"])
             for key, r in records.items() if r["bytes"] is not None}
    return files, records


def in_tab(driver, name):
    text = driver.execute_script(READ_IN_TAB, name)
    return None if text is None else base64.b64decode(text)


def game_count(data):
    return int(data.split(b"\r\n")[0]) if data else None


def seen(outputs, shot):
    return seen_through_palette(outputs[shot + ".fb"], json.loads(outputs[shot + ".json"]))


def rows_of(pixels, rows):
    return [text_cells(pixels, row, 1, 80) for row in rows]


def to_the_description(driver, desktop):
    """From the title: the saved game continued to its first stop and a heart spent on saving
    it, to the description asked; the failures."""
    failures = play_through(driver, desktop, [("title", "a"), ("type", "b"), ("list", "p"),
                                              ("card", " ")])
    snake = palette_colours(json.loads(desktop["stop.json"]))[SNAKE_COLOUR]
    if not failures and not wait_until(driver, lambda p: FIRST_STOP in snake_pixels(p, snake),
                                       10):
        failures.append("the snake never came to its first stop")
    for shot, key in [("heart", "h"), ("sure", "3")]:
        if failures:
            break
        press(driver, key)
        expected = rows_of(seen(desktop, shot), ROWS[shot])
        if not wait_until(driver, lambda p: rows_of(p, ROWS[shot]) == expected, 10):
            failures.append("the canvas never showed the desktop's %s" % shot)
    if not failures:
        press(driver, "y")
        failures = play_through(driver, desktop, [("choice", "a"), ("describe", None)])
    return failures


def saved_as(driver, desktop, description):
    """The description typed and the game saved; the failures."""
    press(driver, description + webdriver.Keys.ENTER)
    return play_through(driver, desktop, [("saved", None)])


def serve_storage(served, build):
    """The page in FOLDER of `served`, the saved game with hearts and a damaged board beside."""
    folder = served / FOLDER
    lay_page(build, folder, BESIDE)


@contextlib.contextmanager
def profile_browser(script=None, profile=None):
    """A browser on a new profile (or `profile`), `script` run before each page's own."""
    own = profile is None
    profile = profile or tempfile.mkdtemp(prefix="tundo-chromium-")
    driver = browser(profile)
    try:
        if script:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})
        yield driver
    finally:
        driver.quit()
        if own:
            shutil.rmtree(profile, ignore_errors=True)


def open_tabs(driver, url, desktop, count):
    """`count` pages of `url`, each at the title, in windows of their own, so that none is
    hidden while another is used; their handles and the failures."""
    tabs, failures = [], []
    for number in range(count):
        if number:
            driver.switch_to.new_window("window")
        driver.get(url)
        tabs.append(driver.current_window_handle)
        failures += ["tab %d: %s" % (number + 1, f)
                     for f in play_through(driver, desktop, [("title", None)])]
    return tabs, failures


def check_two_tabs(tundo, base_url):
    """Tab B erases a damaged top ten, keeping its copy; tab A, open all the while, saves a
    game; tab B erases the top ten again. The saved games kept are both, the copy is kept, and
    tab B lists the saved games as the desktop lists the file kept, and offers the copy."""
    save, _, _ = desktop_run(tundo, SAVE_SCRIPT, BESIDE)
    clear, _, _ = desktop_run(tundo, CLEAR_SCRIPT, BESIDE)
    url = base_url + "/" + FOLDER + "/index.html"
    failures = []
    with profile_browser() as driver:
        (a, b), failures = open_tabs(driver, url, save, 2)
        steps = [
            ("B erases the top ten", b, lambda: play_through(driver, clear, CLEAR_STEPS)),
            ("A saves a game", a, lambda: to_the_description(driver, save) or
             saved_as(driver, save, "Tab")),
            ("B erases the top ten again", b, lambda: play_through(driver, clear, CLEAR_STEPS)),
        ]
        for name, tab, step in steps:
            if failures:
                break
            driver.switch_to.window(tab)
            failures = [name + ": " + f for f in step()]
            files, _ = kept(driver)
            # The copy B made is kept whatever A does, and B reads what A saved before it shows
            # the saved games.
            if not failures and "tundott.dat.damaged" not in files:
                failures.append("after %s the copy of the damaged top ten is gone" % name)
            if not failures and name == "A saves a game":
                driver.switch_to.window(b)
                if not until(lambda: in_tab(driver, "tundo44.fil") == files["tundo44.fil"], 5):
                    failures.append("tab B did not read the saved games again")
        if not failures:
            games = files.get("tundo44.fil")
            if game_count(games) != 2 or b"Tab\r\n" not in games:
                failures.append("the saved games kept are %r" % (games or b"")[:60])
            if files.get("tundott.dat.damaged") != damaged_board():
                failures.append("the copy of the damaged top ten is not its bytes")
            extra = sorted(set(files) - {"tundo44.fil", "tundott.dat", "tundott.dat.damaged"})
            if extra:
                failures.append("the browser keeps %s besides" % extra)
            if files.get("tundott.dat") != clear_left(tundo):
                failures.append("the top ten kept is not the one erased")
        if not failures:
            listed, _, _ = desktop_run(tundo, LIST_SCRIPT, {"tundo44.fil": games})
            listed.update({name: clear[name] for name in ["cleared.fb", "cleared.json"]})
            failures = ["tab B: " + f for f in play_through(
                driver, listed, [("cleared", "a"), ("type", "b"), ("list", None)])]
            copies = driver.find_element("id", "copies").text
            if "tundott.dat.damaged" not in copies:
                failures.append("tab B offers the copies %r" % copies)
    return report("two tabs change the kept files in turn", failures)


def clear_left(tundo):
    """The top ten the desktop leaves erased."""
    left = {}
    desktop_run(tundo, CLEAR_SCRIPT, BESIDE, left)
    return left["tundott.dat"]


def check_racing_saves(tundo, base_url):
    """Two tabs at the description of a save, their writes slowed so that both are under way at
    once: each is made to the file as the other left it, and both games are kept."""
    save, _, _ = desktop_run(tundo, SAVE_SCRIPT, BESIDE)
    url = base_url + "/" + FOLDER + "/index.html"
    with profile_browser(SLOW_COMMITS) as driver:
        tabs, failures = open_tabs(driver, url, save, 2)
        for number, tab in enumerate(tabs):
            if not failures:
                driver.switch_to.window(tab)
                failures = ["tab %d: %s" % (number + 1, f)
                            for f in to_the_description(driver, save)]
        if not failures:
            for number, tab in enumerate(tabs):
                driver.switch_to.window(tab)
                press(driver, "Tab %d%s" % (number + 1, webdriver.Keys.ENTER))
            for number, tab in enumerate(tabs):
                driver.switch_to.window(tab)
                failures += ["tab %d: %s" % (number + 1, f)
                             for f in play_through(driver, save, [("saved", None)])]
        games = until(lambda: (lambda g: g if game_count(g) == 3 else None)(
            kept(driver)[0].get("tundo44.fil")), 5) or kept(driver)[0].get("tundo44.fil")
        for number in (1, 2):
            if b"Tab %d\r\n" % number not in (games or b""):
                failures.append("the game saved in tab %d is not kept: %r" % (
                    number, (games or b"")[:80]))
    return report("two tabs racing saves", failures)


@contextlib.contextmanager
def full_folder(size_kib):
    """A folder on a tmpfs of `size_kib` KiB of its own, and a way to fill it to the last byte
    and empty it again; None where no tmpfs can be mounted here."""
    mount = pathlib.Path(tempfile.mkdtemp(prefix="tundo-full-"))
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%dk" % size_kib, "tmpfs",
                              str(mount)], capture_output=True).returncode == 0
    try:
        yield mount if mounted else None
    finally:
        if mounted:
            subprocess.run(["umount", "-l", str(mount)], capture_output=True)
        shutil.rmtree(mount, ignore_errors=True)


def fill(folder):
    """Fills the file system of `folder` up to its last byte, in folder/filler."""
    with open(folder / "filler", "ab", buffering=0) as filler:
        for block in [1 << 16, 1 << 12, 1]:
            try:
                while True:
                    filler.write(b"\0" * block)
            except OSError:
                pass


def desktop_on_full_disk(tundo, script, files):
    """The desktop's outputs of `script` with its data folder on a full disk, or None where no
    tmpfs can be mounted here."""
    with full_folder(256) as folder, tempfile.TemporaryDirectory() as out:
        if folder is None:
            return None
        for name, data in files.items():
            (folder / name).write_bytes(data)
        (pathlib.Path(out) / "script").write_bytes(script)
        fill(folder)
        subprocess.run([tundo, "--headless", "--script", out + "/script", "--out", out,
                        "--fb-only"], cwd=folder, capture_output=True, timeout=RUN_SECONDS)
        return {p.name: p.read_bytes() for p in pathlib.Path(out).iterdir()}


FULL_SCRIPT = CLEAR_SCRIPT + b"press x\nwait 1\nshot back\nstate back\n"
# The failure's rows under the utility menu's question.
FAILURE_ROWS = [28, 29]


def erase_on_full_storage(driver, tundo, board, make_room, words):
    """The top ten `board` erased while the storage is full: the page and the game's failure
    screen say so, the files kept are whole; erased again once there is room, it is kept. The
    failures."""
    before, _ = kept(driver)
    failing = desktop_on_full_disk(tundo, FULL_SCRIPT, {"tundott.dat": board,
                                                        "tundo44.fil": SAVED_GAMES})
    clear, _, _ = desktop_run(tundo, CLEAR_SCRIPT, {"tundott.dat": board})
    failures = play_through(driver, clear, CLEAR_STEPS[:3])
    if failing is None:
        print("      (no tmpfs can be mounted here: the game's failure screen is not compared "
              "with the desktop's on a full disk)")
    elif not failures:
        expected = rows_of(seen(failing, "cleared"), FAILURE_ROWS)
        if not wait_until(driver, lambda p: rows_of(p, FAILURE_ROWS) == expected, 10):
            failures.append("the canvas never showed the desktop's failure on a full disk")
    said = until(lambda: words in driver.execute_script(MESSAGE) and
                 driver.execute_script(MESSAGE))
    if not said:
        failures.append("the page says %r" % driver.execute_script(MESSAGE))
    if in_tab(driver, "tundott.dat") != before.get("tundott.dat"):
        failures.append("the game's top ten in memory is not the one kept")
    # A disk that is full may not even let the browser open its storage to read it.
    make_room()
    after, _ = kept(driver)
    if after != before:
        failures.append("the files kept changed: %s" % sorted(
            n for n in set(before) | set(after) if before.get(n) != after.get(n)))
    press(driver, "x")
    failures += ["with room again: " + f for f in play_through(driver, clear, CLEAR_STEPS)]
    if not until(lambda: kept(driver)[0].get("tundott.dat") == clear_left_of(tundo, board)):
        failures.append("with room again, the top ten erased is not kept")
    if "kept in the browser again" not in driver.execute_script(MESSAGE):
        failures.append("with room again, the page says %r" % driver.execute_script(MESSAGE))
    return failures


def clear_left_of(tundo, board):
    left = {}
    desktop_run(tundo, CLEAR_SCRIPT, {"tundott.dat": board}, left)
    return left["tundott.dat"]


def seed_kept(driver, base_url, files):
    """The game's `files` ({name: bytes}) kept for the site at base_url as an earlier page kept
    them, before the page is opened."""
    # Any page of the site reaches its storage; this one has no game to open it first.
    driver.get(base_url + "/storage-only")
    driver.execute_async_script(PUT_AS_IDBFS, {
        "/tundo/" + name: [IDBFS_MODES["file"], base64.b64encode(data).decode()]
        for name, data in files.items()})


def check_quota(tundo, base_url):
    """The origin's quota made too small for another write, then given back. The browser is
    started again on the profile for it, as one that has written lately takes the room it had
    for granted a while."""
    board = b"Ann\r\n 12500 \r\n 14 \r\n"
    title, _, _ = desktop_run(tundo, CLEAR_SCRIPT, {})
    profile = tempfile.mkdtemp(prefix="tundo-chromium-")
    try:
        with profile_browser(profile=profile) as driver:
            seed_kept(driver, base_url, {"tundott.dat": board, "tundo44.fil": SAVED_GAMES})
        with profile_browser(profile=profile) as driver:
            quota = lambda size: driver.execute_cdp_cmd(
                "Storage.overrideQuotaForOrigin",
                {"origin": base_url, **({"quotaSize": size} if size else {})})
            quota(1)
            driver.get(base_url + "/index.html")
            failures = play_through(driver, title, [("title", None)])
            if not failures:
                failures = erase_on_full_storage(driver, tundo, board, lambda: quota(None),
                                                 "the browser's storage is full")
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return report("a write over the storage's quota", failures)


def check_full_disk(tundo, base_url):
    """The browser's profile on a small disk of its own, filled up, then given room again. The
    board is damaged and large, so that its erasing keeps a copy of it larger than the room
    the disk's last pages leave."""
    board = damaged_board() + b"x" * 200_000
    with full_folder(96 * 1024) as folder:
        if folder is None:
            print("skip  a write on a full disk (no tmpfs can be mounted here)")
            return True
        with profile_browser(profile=str(folder / "profile")) as driver:
            title, _, _ = desktop_run(tundo, CLEAR_SCRIPT, {})
            seed_kept(driver, base_url, {"tundott.dat": board, "tundo44.fil": SAVED_GAMES})
            driver.get(base_url + "/index.html")
            failures = play_through(driver, title, [("title", None)])
            if not failures:
                fill(folder)
                failures = erase_on_full_storage(driver, tundo, board,
                                                 lambda: (folder / "filler").unlink(),
                                                 "the browser's storage is full")
    return report("a write on a full disk", failures)


def check_storage_not_had(tundo, base_url):
    """A storage that never answers the page's opening of it, or refuses it: the game plays in
    memory, the page saying that nothing will be kept, and a change is made there."""
    desktop, _, _ = desktop_run(tundo, CLEAR_SCRIPT, {})
    failures = []
    for name, stub in [("never answers", STALLED_OPEN), ("refuses", REFUSED_OPEN)]:
        with profile_browser(stub) as driver:
            driver.get(base_url + "/index.html")
            failed = play_through(driver, desktop, [("title", None)])
            if not failed:
                failed = play_through(driver, desktop, CLEAR_STEPS)
            said = driver.execute_script(MESSAGE)
            if "nothing will be kept" not in said:
                failed.append("the page says %r" % said)
            if driver.execute_script(STORAGE_LINE):
                failed.append("the page says %r of a storage it has not"
                              % driver.execute_script(STORAGE_LINE))
            failures += ["a storage that %s: %s" % (name, f) for f in failed]
    return report("a storage that never answers, or refuses", failures)


def check_storage_line(tundo, base_url):
    """The page's storage line is the browser's answer to its asking, at its first write, that
    the files be kept until the player clears them: a browser that grants it keeps them on the
    device, and one that does not may clear them."""
    desktop, _, _ = desktop_run(tundo, CLEAR_SCRIPT, {})
    failures = []
    for granted, line in [(False, MAY_CLEAR_LINE), (True, KEPT_LINE)]:
        with profile_browser() as driver:
            if granted:
                driver.execute_cdp_cmd("Browser.setPermission", {
                    "permission": {"name": "persistent-storage"}, "setting": "granted",
                    "origin": base_url})
            driver.get(base_url + "/index.html")
            failed = play_through(driver, desktop, [("title", None)])
            said = until(lambda: driver.execute_script(STORAGE_LINE) == line and line, 5)
            if not said:
                failed.append("the storage line says %r, not %r"
                              % (driver.execute_script(STORAGE_LINE), line))
            if driver.execute_async_script(PERSISTED) != granted:
                failed.append("the browser says the storage lasts: %r"
                              % driver.execute_async_script(PERSISTED))
            failures += ["%s: %s" % ("granted" if granted else "not granted", f)
                         for f in failed]
    return report("the storage line is the browser's answer", failures)


def check_hidden_at_once(tundo, base_url):
    """The top ten erased, and the page hidden and frozen as soon as the game shows it erased,
    then the browser closed: started again, it has the erased board, since every change is in
    the browser's storage before the game goes on, with nothing left to write at the hiding."""
    board = b"Ann\r\n 12500 \r\n 14 \r\n"
    clear, _, _ = desktop_run(tundo, CLEAR_SCRIPT, {"tundott.dat": board})
    profile = tempfile.mkdtemp(prefix="tundo-chromium-")
    try:
        with profile_browser(profile=profile) as driver:
            seed_kept(driver, base_url, {"tundott.dat": board, "tundo44.fil": SAVED_GAMES})
        with profile_browser(profile=profile) as driver:
            driver.get(base_url + "/index.html")
            failures = play_through(driver, clear, CLEAR_STEPS)
            driver.execute_cdp_cmd("Page.setWebLifecycleState", {"state": "frozen"})
        with profile_browser(profile=profile) as driver:
            driver.get(base_url + "/storage-only")
            files, _ = kept(driver)
            if not failures and files.get("tundott.dat") != clear_left_of(tundo, board):
                failures.append("the board kept is %r, not the one erased"
                                % (files.get("tundott.dat") or b"")[:40])
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return report("a page hidden at once keeps its last change", failures)


def check_replace(tundo, base_url):
    """A photo far too large is refused with its size; a file that is no scoreboard is told as
    such and, kept, changes nothing; a board is told by its places and best score and, put in
    place, the one replaced is kept as a damaged copy to download, and the next one beside it."""
    board = b"Ann\r\n 12500 \r\n 14 \r\nBob\r\n 900 \r\n 3 \r\n"
    failures = []
    with profile_browser(HOLD_DOWNLOADS) as driver, tempfile.TemporaryDirectory() as folder:
        title, _, _ = desktop_run(tundo, CLEAR_SCRIPT, {})
        driver.get(base_url + "/index.html")
        failures = play_through(driver, title, [("title", None)])
        first = until(lambda: kept(driver)[0].get("tundott.dat"))
        photo = pathlib.Path(folder) / "photo.jpg"
        photo.write_bytes(b"\xff\xd8\xff\xe0" + os.urandom(5 * 1024 * 1024))
        driver.find_element("css selector", "[data-import='tundott.dat']").send_keys(str(photo))
        said = until(lambda: "5,242,884 bytes" in driver.execute_script(MESSAGE) and
                     driver.execute_script(MESSAGE), 5)
        if not said or "262,144" not in said:
            failures.append("the photo: the page says %r" % driver.execute_script(MESSAGE))
        small = pathlib.Path(folder) / "small.png"
        small.write_bytes(b"\x89PNG\r\n\x1a\n" + os.urandom(2000))
        for name, path, answer, words in [
                ("tundott.dat", small, "keep", "this is not a TUNDO scoreboard"),
                ("tundo44.fil", small, "keep", "this is not a TUNDO saved games file")]:
            question = replace_file(driver, name, path, answer)
            if not question or words not in question:
                failures.append("%s for %s: the page asks %r" % (path.name, name, question))
        time.sleep(0.5)
        files, _ = kept(driver)
        if files.get("tundott.dat") != first or any(".damaged" in n for n in files):
            failures.append("a file kept changed on a Keep: %s" % sorted(files))
        given = pathlib.Path(folder) / "board.dat"
        given.write_bytes(board)
        for copy, replaced in [("tundott.dat.damaged", first),
                               ("tundott.dat.damaged.1", board)]:
            question = replace_file(driver, "tundott.dat", given)
            if not question or "2 of 10 places taken, the best 12500 by Ann" not in question:
                failures.append("board.dat: the page asks %r" % question)
            if until(lambda: kept(driver)[0].get(copy), 5) != replaced:
                failures.append("%s kept is not the board replaced" % copy)
        if kept(driver)[0].get("tundott.dat") != board:
            failures.append("the board given is not the one kept")
        for copy, replaced in [("tundott.dat.damaged", first),
                               ("tundott.dat.damaged.1", board)]:
            if downloaded_copy(driver, copy) != replaced:
                failures.append("%s downloaded is not the board replaced" % copy)
    return report("replace asks first and keeps the file replaced", failures)


def downloaded_copy(driver, name):
    return held_download(driver, "#copies [data-export='%s']" % name, name)


# What an earlier page kept, as IDBFS kept it: its folder, the files, a lock file and a copy.
IDBFS_MODES = {"folder": 16877, "file": 33206}


def check_idbfs_files(tundo, base_url):
    """The records an earlier page kept through Emscripten's IDBFS are the game's files: the
    board shows as the desktop shows it; erased, the board is written back in IDBFS's form, and
    every other record is left as it was."""
    board = b"Ann\r\n 12500 \r\n 14 \r\n"
    earlier = {"/tundo": [IDBFS_MODES["folder"], None],
               "/tundo/tundott.dat": [IDBFS_MODES["file"], board],
               "/tundo/tundo44.fil": [IDBFS_MODES["file"], SAVED_GAMES],
               "/tundo/tundo.lock": [IDBFS_MODES["file"], b""],
               "/tundo/tundott.dat.damaged": [IDBFS_MODES["file"], damaged_board()]}
    board_shown, _, _ = desktop_run(tundo, b"wait 3\nshot title\nstate title\npress d\n"
                                    b"wait 0.5\nshot utilities\nstate utilities\npress b\n"
                                    b"wait 1\nshot board\nstate board\n", {"tundott.dat": board})
    clear, _, _ = desktop_run(tundo, CLEAR_SCRIPT, {"tundott.dat": board})
    with profile_browser() as driver:
        driver.get(base_url + "/storage-only")
        driver.execute_async_script(PUT_AS_IDBFS, {
            key: [mode, None if data is None else base64.b64encode(data).decode()]
            for key, [mode, data] in earlier.items()})
        _, before = kept(driver)
        driver.get(base_url + "/index.html")
        failures = play_through(driver, board_shown, [("title", "d"), ("utilities", "b")])
        board_frame = seen(board_shown, "board")[:28 * 16 * 640 * 4]
        if not failures and not wait_until(
                driver, lambda p: p[:len(board_frame)] == board_frame, 10):
            failures.append("the canvas never showed the desktop's board")
        press(driver, "x")
        failures += play_through(driver, clear, CLEAR_STEPS)
        until(lambda: kept(driver)[0].get("tundott.dat") != board, 5)
        _, after = kept(driver)
        for key, record in after.items():
            if key != "/tundo/tundott.dat" and record != before.get(key):
                failures.append("%s is now %r, not %r" % (key, record, before.get(key)))
        record = after.get("/tundo/tundott.dat") or {}
        if not (record.get("dated") and record.get("typed") and
                record.get("mode", 0) & 0o170000 == 0o100000):
            failures.append("the board is kept as %r, not in IDBFS's form" % record)
        if set(after) != set(before):
            failures.append("the records are %s, not %s" % (sorted(after), sorted(before)))
    return report("files an earlier page kept", failures)


def check_storage(tundo, base_url):
    """Each check on a profile of its own, against the page served at base_url."""
    return [check(tundo, base_url) for check in [
        check_two_tabs, check_racing_saves, check_quota, check_full_disk,
        check_storage_not_had, check_storage_line, check_hidden_at_once, check_replace,
        check_idbfs_files]]
