// Starts TUNDO in the page. index.html plays the game, its files kept in the browser's
// IndexedDB; index.html?script=NAME runs the script NAME, served beside the page, as
// `tundo --headless --script NAME --out DIR --fb-only` does, in a fresh folder in memory;
// index.html?replay=NAME plays the recorded game NAME, served beside the page, at its pace, as
// `tundo --replay NAME --out DIR --fb-only` does, in a copy of the game's files, and
// index.html?replay= the recording chosen on the page. A script or a replay leaves what its run
// wrote in window.tundoResult once it is over, a replay's recording of itself among it. A game
// played is recorded, and the last game's recording kept and offered for download. Where the
// browser allows it, a service worker keeps the page's files so that it plays with the network
// off (web/tundo_worker.js).
"use strict";

(function () {
  const message = document.getElementById("message");
  const note = document.getElementById("note");
  const storage = document.getElementById("storage");
  const canvas = document.getElementById("screen");
  // The game puts only the rows that changed on the canvas and never reads it back, so the
  // picture may reach the display without waiting for the page's compositing, where the
  // browser offers it (a browser that does not ignores the attribute). Opened before anything
  // else can open the context without it; the game's backend draws through this one.
  canvas.tundoContext = canvas.getContext("2d", { desynchronized: true });
  const query = new URLSearchParams(location.search);
  const scriptName = query.get("script");
  const replayName = scriptName === null ? query.get("replay") : null;
  const run = scriptName !== null ? "script" : replayName !== null ? "replay" : "play";
  // The chosen recording waits for its replay here, in this tab only.
  const chosenReplay = "tundo.replay";
  // The game's files start as those put beside the page, if any; the game runs in this folder.
  const dataFolder = "/tundo";
  const dataFiles = ["tundott.dat", "tundo44.fil"];
  const runFolder = "/run";
  const outFolder = runFolder + "/out";
  const errors = [];

  // What the page says under its controls; the picture is fitted again to the room left.
  function say(element, text, withPlayLink) {
    element.textContent = text;
    if (withPlayLink) element.append(playLink());
    fitScreen();
  }

  function fail(text) {
    say(message, text);
    if (run !== "play" && !window.tundoResult) window.tundoResult = { exit: 1, error: text };
  }

  // The largest whole-number scale of 640 x 480 in the display's own pixels that fits the page
  // under what is below it, or the whole screen, so that every pixel stays sharp whatever the
  // display's pixels to the page's, and the page's zoom. By touch the picture has the screen
  // (within its notch and corners) beside the touch controls in landscape, above them in
  // portrait, and what is below is scrolled to; where a whole-number scale would leave it at
  // less than two thirds of the width it could have (a phone held upright), it fills that width
  // with each pixel repeated as the nearest one, and the page says that turning the phone gives
  // a sharper picture.
  const stage = document.getElementById("stage");
  const play = document.getElementById("play");
  const turnNote = document.getElementById("turn-note");
  const touch = TundoTouch;
  // The line under the controls that says to turn the phone, and the gaps round it.
  const turnNoteRoom = 56;
  function fitScreen() {
    const ratio = devicePixelRatio || 1;
    let width = innerWidth;
    let height = innerHeight;
    let sharpOnly = true;
    const inset = getComputedStyle(document.body);
    const landscape = document.documentElement.clientWidth > document.documentElement.clientHeight;
    document.body.classList.toggle("landscape", landscape);
    document.body.classList.toggle("portrait", !landscape);
    play.style.height = "";
    if (document.fullscreenElement === stage) {
      width = stage.clientWidth;
      height = stage.clientHeight;
    } else if (touch.shown) {
      // The layout's own room, which a phone's browser may widen where a line will not wrap.
      width = document.documentElement.clientWidth;
      height = document.documentElement.clientHeight;
      width -= parseFloat(inset.paddingLeft) + parseFloat(inset.paddingRight);
      height -= parseFloat(inset.paddingTop) + parseFloat(inset.paddingBottom);
      const beside = touch.size() + touch.gap;
      if (landscape) {
        height -= 16;
        play.style.height = height + "px";
        width -= 2 * beside + 16;
      } else {
        height -= beside + turnNoteRoom;
        sharpOnly = false;
      }
    } else {
      height -= document.getElementById("keys").offsetHeight +
        document.getElementById("controls").offsetHeight +
        document.getElementById("files").offsetHeight + message.offsetHeight +
        note.offsetHeight + storage.offsetHeight + 48;
    }
    const fitted = Math.min(width / 640, height / 480);
    let scale = Math.max(1, Math.floor(fitted * ratio)) / ratio;
    const filled = !sharpOnly && scale < fitted * 2 / 3;
    if (filled) scale = fitted;
    canvas.style.width = 640 * scale + "px";
    canvas.style.height = 480 * scale + "px";
    turnNote.hidden = !filled;
  }
  // A change of zoom resizes the page; a move to a display of other pixels may not.
  function fitOnNewPixels() {
    matchMedia("(resolution: " + devicePixelRatio + "dppx)").addEventListener("change", () => {
      fitScreen();
      fitOnNewPixels();
    }, { once: true });
  }
  fitOnNewPixels();
  addEventListener("resize", fitScreen);
  document.addEventListener("fullscreenchange", fitScreen);
  fitScreen();

  // The page's sound controls act on the output's gain only, never on the game, and are
  // remembered from visit to visit. Keys typed into them are theirs alone; once the mouse has
  // used one, the keys go back to the game, so that its arrows never move the slider.
  const replaceDialog = document.getElementById("replace");
  const controls = [document.getElementById("controls"), document.getElementById("files"),
    replaceDialog];
  const muteButton = document.getElementById("mute");
  const volumeInput = document.getElementById("volume");
  function remembered(name) {
    try {
      return localStorage.getItem("tundo." + name);
    } catch (error) {
      return null;
    }
  }
  function remember(name, value) {
    try {
      localStorage.setItem("tundo." + name, value);
    } catch (error) {}
  }
  const keptVolume = remembered("volume");
  if (keptVolume !== null && /^\d+$/.test(keptVolume) && Number(keptVolume) <= 100)
    volumeInput.value = keptVolume;
  let muted = remembered("muted") === "true";
  function outputGain() {
    return muted ? 0 : Module._page_volume_gain(Number(volumeInput.value));
  }
  function showSound() {
    muteButton.textContent = muted ? "Unmute" : "Mute";
    muteButton.setAttribute("aria-pressed", String(muted));
    const audio = window.Module && Module.tundoAudio;
    if (audio && audio.output) audio.output.gain.value = outputGain();
  }
  muteButton.addEventListener("click", (event) => {
    muted = !muted;
    remember("muted", String(muted));
    showSound();
    if (event.detail > 0) canvas.focus();
  });
  volumeInput.addEventListener("input", () => {
    remember("volume", volumeInput.value);
    showSound();
  });
  volumeInput.addEventListener("pointerup", () => canvas.focus());
  for (const kind of ["keydown", "keyup", "keypress"])
    addEventListener(kind, (event) => {
      if (controls.some((element) => element.contains(event.target))) event.stopPropagation();
    }, true);
  showSound();

  // The game's files go out byte for byte as its folder holds them, the copies it kept of files
  // it replaced among them. A file given back is first read as the game reads that file and
  // what it holds told, and it takes the place of the game's only on the player's yes, as a
  // change of the game's own: holding the folder's lock, the file replaced kept as the game
  // keeps a damaged one, the new one written beside and renamed into place, and both kept in
  // the browser. The game reads its files afresh each time it shows them, and a file it still
  // has open keeps what it held, so the file put back takes effect at once.
  let started = false;
  let files = TundoFiles.inMemory;
  const fileWords = { "tundott.dat": "scores", "tundo44.fil": "saved games" };
  // No data file the game writes comes near it; the game reads no more of one (store/).
  const largestDataFile = 256 * 1024;
  function exportFile(name) {
    const path = dataFolder + "/" + name;
    if (!started || !Module.FS.analyzePath(path).exists) {
      say(message, "The game has no " + name + " yet.");
      return;
    }
    download(name, Module.FS.readFile(path));
  }
  function download(name, bytes) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes]));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }
  // The copies the game kept, each offered for download.
  const copies = document.getElementById("copies");
  function showCopies() {
    const names = started ? Module.FS.readdir(dataFolder).filter((name) =>
      /^(tundott\.dat|tundo44\.fil)\.damaged(\.\d+)?$/.test(name)).sort() : [];
    copies.hidden = names.length === 0;
    copies.replaceChildren("Copies kept of replaced or damaged files: ");
    for (const name of names) {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = name;
      button.dataset.export = name;
      button.addEventListener("click", (event) => {
        exportFile(name);
        if (event.detail > 0) canvas.focus();
      });
      copies.append(button, " ");
    }
    fitScreen();
  }
  function ask(question) {
    document.getElementById("replace-question").textContent = question;
    replaceDialog.returnValue = "";
    replaceDialog.showModal();
    return new Promise((resolve) => replaceDialog.addEventListener("close",
      () => resolve(replaceDialog.returnValue === "replace"), { once: true }));
  }
  // The game's answer about its data file `name`, given `bytes` if any. Called straight, as
  // ccall would wait for the game's own sleep to end.
  function askGame(routine, name, bytes) {
    const file = name === "tundott.dat" ? 0 : 1;
    if (!bytes) return Module.UTF8ToString(Module["_" + routine](file));
    const at = Module._malloc(bytes.length || 1);
    try {
      Module.HEAPU8.set(bytes, at);
      return Module.UTF8ToString(Module["_" + routine](file, at, bytes.length));
    } finally {
      Module._free(at);
    }
  }
  async function importFile(name, file) {
    const words = fileWords[name];
    if (file.size > largestDataFile) {
      say(message, file.name + " is " + file.size.toLocaleString("en") + " bytes, far more " +
        "than any file of " + words + ": the game reads at most " +
        largestDataFile.toLocaleString("en") + " bytes (256 KiB) of one. The game's " + words +
        " stay as they are.");
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const holds = askGame("page_data_file_summary", name, bytes);
    if (!await ask(file.name + ": " + holds + ". Replace the game's " + words + " with it? " +
      "The " + words + " it has now are kept as a copy to download.")) {
      say(message, "The game's " + words + " stay as they are.");
      return;
    }
    const FS = Module.FS;
    const path = dataFolder + "/" + name;
    let kept = null;
    const fault = await files.change(() => {
      if (FS.analyzePath(path).exists) {
        kept = askGame("page_keep_replaced_file", name);
        if (kept.startsWith(": "))
          throw new Error("the " + words + " it replaces could not be kept" + kept);
      }
      FS.writeFile(path + ".import", bytes);
      FS.rename(path + ".import", path);
    });
    if (fault === 3)
      say(message, "Another tab of the game held its files all the while: " + file.name +
        " was not put in place. Try again once it is done.");
    else if (fault === 0)
      say(message, file.name + " is now the game's " + name + ": the game reads it the next " +
        "time it shows it." + (kept ? " The " + words + " it replaced are kept as " + kept +
        "." : ""));
  }
  for (const button of document.querySelectorAll("[data-export]"))
    button.addEventListener("click", (event) => {
      exportFile(button.dataset.export);
      if (event.detail > 0) canvas.focus();
    });
  for (const input of document.querySelectorAll("[data-import]"))
    input.addEventListener("change", () => {
      const file = input.files[0];
      input.value = "";
      if (!file) return;
      if (!started) {
        say(message, "The game has not started yet: put the file back once it has.");
        return;
      }
      importFile(input.dataset.import, file).catch((error) =>
        fail(file.name + " could not be put back: " + (error.message || error)))
        .finally(() => canvas.focus());
    });

  // What the page says of the files kept in the browser, as the desktop says it of a failed
  // write: in words, here, besides the game's own screen where the game wrote.
  let failed = false;
  const told = {
    failed(names, error) {
      failed = true;
      const what = names.filter((name) => name in fileWords).map((name) => fileWords[name]);
      say(message, (what.length ? "The " + what.join(" and the ") : "The game's files") +
        " could not be kept in the browser: " + TundoFiles.inWords(error) + ". What it kept " +
        "before is whole, and the next change tries again.");
    },
    kept() {
      if (failed) say(message, "The game's files are kept in the browser again.");
      failed = false;
    },
    changed: showCopies,
    // Whether the browser keeps the files until the player clears them, or may clear them
    // itself when it runs short of room.
    lasting(lasts) {
      say(storage, lasts ? "Your scores are kept on this device." : "This browser may clear " +
        "your scores when it runs short of space: download them now and then.");
    },
  };

  // Every game played here is recorded as the window records it, its files and all
  // (docs/recordings.md); at each game's end the page keeps the recording of the last, from
  // visit to visit, and offers it for download, the file a desktop --replay or --verify takes.
  const recordingButton = document.getElementById("recording");
  let lastRecording = run === "play" ? remembered("recording") : null;
  // Its file's name is the game's, asked once the game is there (start).
  let recordingName = null;
  function showRecording() {
    recordingButton.hidden = lastRecording === null || recordingName === null;
    submitButton.hidden = recordingButton.hidden || hallRuns === null;
    fitScreen();
  }
  function keepRecording(text) {
    lastRecording = text;
    remember("recording", text);
    if (remembered("recording") !== text)
      say(message, "The browser has no room to keep the game's recording: download it now, " +
        "or it goes with the page.");
    // Another game's, which may be sent in its turn.
    submitButton.disabled = false;
    showRecording();
  }
  recordingButton.addEventListener("click", (event) => {
    download(recordingName, new TextEncoder().encode(lastRecording));
    if (event.detail > 0) canvas.focus();
  });

  // Served by the hall of fame (docs/hall.md), the page offers the last game's recording to it,
  // when the player asks and to this very site only, and shows the run's address, then its place
  // once the hall has replayed it. The hall names where runs go in a header of the page's own.
  const submitButton = document.getElementById("submit-run");
  const hallRun = document.getElementById("hall-run");
  let hallRuns = null;
  if (run === "play")
    fetch(location.href, { method: "HEAD", cache: "no-store" }).then((response) => {
      const address = response.headers.get("Tundo-Hall");
      if (!address) return;
      hallRuns = besidePage(address);
      showRecording();
    }).catch(() => {});

  function showHallRun(text, address) {
    hallRun.hidden = false;
    hallRun.textContent = text;
    if (address) {
      const link = document.createElement("a");
      link.href = besidePage(address);
      link.textContent = link.href;
      hallRun.append(" ", link);
    }
    fitScreen();
  }

  async function hallAnswer(response) {
    const body = await response.json();
    if (!response.ok) throw new Error(body.error || response.status + " " + response.statusText);
    return body;
  }

  // The run, looked at again every two seconds until the hall has replayed it.
  async function followRun(run) {
    const seen = await hallAnswer(await fetch(besidePage(run.address), { cache: "no-store" }));
    if (seen.status === "pending") {
      setTimeout(() => followRun(run).catch(hallFailed), 2000);
    } else if (seen.status === "rejected") {
      showHallRun("The hall refused run " + seen.id + ": " + seen.reason + ".", seen.page);
    } else {
      const places = seen.players.map((player) => "place " + player.place + " of difficulty " +
        player.difficulty + " with " + player.score.toLocaleString("en") + " points");
      showHallRun("Run " + seen.id + " is verified: " + places.join("; ") + ".", seen.page);
    }
  }

  function hallFailed(error) {
    showHallRun("The hall did not take the run: " + (error.message || error));
    submitButton.disabled = false;
  }

  submitButton.addEventListener("click", async (event) => {
    if (event.detail > 0) canvas.focus();
    submitButton.disabled = true;
    try {
      const run = await hallAnswer(await fetch(hallRuns, {
        method: "POST", body: lastRecording, credentials: "same-origin",
        headers: { "Content-Type": "text/plain; charset=us-ascii" },
      }));
      showHallRun("Sent: run " + run.id + ", waiting for its replay at", run.page);
      await followRun(run);
    } catch (error) {
      hallFailed(error);
    }
  });

  // A recording chosen on the page is replayed by the page loaded afresh for it.
  document.getElementById("replay-file").addEventListener("change", async (event) => {
    const file = event.target.files[0];
    if (!file) return;
    try {
      const chosen = { name: file.name, text: await file.text() };
      sessionStorage.setItem(chosenReplay, JSON.stringify(chosen));
      location.search = "?replay=";
    } catch (error) {
      say(message, file.name + " cannot be replayed from here (" + error +
        "): serve it beside the page and open index.html?replay=" + file.name + ".");
    }
  });

  async function replayBytes() {
    if (replayName !== "") return [replayName, await fetchBytes(besidePage(replayName), true)];
    const chosen = JSON.parse(sessionStorage.getItem(chosenReplay) || "null");
    if (!chosen) throw new Error("no recording was chosen to replay");
    return [chosen.name, new TextEncoder().encode(chosen.text)];
  }

  // A script or a recording the address names is one served from the page's own site, never
  // another's that a link could name.
  function besidePage(name) {
    const url = new URL(name, location.href);
    if (url.origin !== location.origin) throw new Error(name + " is not served beside the page");
    return url.href;
  }

  // A file beside the page; one not `needed` is null where it is not there or cannot be had.
  async function fetchBytes(path, needed) {
    let response;
    try {
      response = await fetch(path, { cache: "no-cache" });
    } catch (error) {
      if (needed) throw new Error("cannot load " + path + ": " + (error.message || error));
      return null;
    }
    if (!response.ok) {
      if (needed)
        throw new Error("cannot load " + path + ": " + response.status + " " + response.statusText);
      return null;
    }
    return new Uint8Array(await response.arrayBuffer());
  }

  function playLink() {
    const link = document.createElement("a");
    link.href = location.pathname;
    link.textContent = "Play the game";
    return link;
  }

  function base64(bytes) {
    let text = "";
    for (let at = 0; at < bytes.length; at += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    return btoa(text);
  }

  // What the run wrote, as a headless run on the desktop writes it.
  function scriptResult(status) {
    const FS = Module.FS;
    const result =
      { exit: status, frames: {}, texts: {}, states: {}, state_texts: {}, sound_log: "" };
    for (const file of FS.readdir(outFolder)) {
      const path = outFolder + "/" + file;
      const dot = file.lastIndexOf(".");
      const name = file.slice(0, dot);
      const kind = file.slice(dot + 1);
      if (file === "sound.log") result.sound_log = FS.readFile(path, { encoding: "utf8" });
      else if (file === recordingName) result.recording = FS.readFile(path, { encoding: "utf8" });
      else if (kind === "fb") result.frames[name] = base64(FS.readFile(path));
      else if (kind === "txt") result.texts[name] = FS.readFile(path, { encoding: "utf8" });
      else if (kind === "json") {
        const text = FS.readFile(path, { encoding: "utf8" });
        result.state_texts[name] = text;
        result.states[name] = JSON.parse(text);
      }
    }
    if (status !== 0) result.error = errors.join("\n");
    return result;
  }

  async function start(given) {
    const FS = Module.FS;
    FS.mkdir(dataFolder);
    if (run === "play") {
      try {
        files = await TundoFiles.open(FS, dataFolder, told);
      } catch (error) {
        say(message, "The browser keeps no files for this page (" + TundoFiles.inWords(error) +
          "): the game plays, but nothing will be kept: the scores and saved games last only " +
          "until the page is left.");
      }
      Module.tundoFiles = files;
    } else if (run === "replay") {
      // A browser that keeps no files for the page has none to copy: the replay starts as a
      // first visit does.
      try {
        await TundoFiles.copy(FS, dataFolder);
      } catch (error) {}
    }
    // The files beside the page are where a first visit starts: those files/index.json lists
    // (the build writes it, ./web.sh --build --files DIR fills it), looked for only while the
    // game has none of its own, and laid as the game's other changes are.
    const missing = () => dataFiles.filter((name) =>
      !FS.analyzePath(dataFolder + "/" + name).exists);
    const beside = [];
    if (missing().length) {
      const index = await fetchBytes("files/index.json", false);
      let listed = [];
      try {
        listed = index ? JSON.parse(new TextDecoder().decode(index)).files : [];
      } catch (error) {
        console.warn("tundo: files/index.json is no list of files: " + error);
      }
      for (const name of missing().filter((name) => listed.includes(name))) {
        const bytes = await fetchBytes("files/" + name, false);
        if (bytes) beside.push([name, bytes]);
      }
    }
    if (beside.length)
      await files.change(() => {
        for (const [name, bytes] of beside)
          if (missing().includes(name)) FS.writeFile(dataFolder + "/" + name, bytes);
      });
    FS.chdir(dataFolder);
    let args = [];
    if (run !== "play") {
      FS.mkdir(runFolder);
      FS.mkdir(outFolder);
      FS.writeFile(runFolder + "/script", given);
      args = ["--" + run, runFolder + "/script", outFolder];
    }
    started = true;
    showCopies();
    recordingName = Module.UTF8ToString(Module._page_recording_name());
    showRecording();
    if (run === "play") touch.start(fitScreen);
    if (run !== "script") askForSound();
    Module.callMain(args);
  }

  // Until the browser lets the page sound, the picture says how to let it: the first key, click
  // or touch; again where the browser stopped the sound while the page was away.
  const soundLine = document.getElementById("sound-line");
  function askForSound() {
    Module.tundoSoundState = (playing) => {
      soundLine.textContent = touch.shown ? "Tap to play with sound"
        : "Press a key or click to play with sound";
      soundLine.hidden = playing;
    };
    Module.tundoSoundState(false);
  }

  const ready = new Promise((resolve) => {
    window.Module = {
      canvas: canvas,
      tundoGain: outputGain,
      tundoRecorded: keepRecording,
      print: (line) => console.log(line),
      printErr: (line) => {
        errors.push(line);
        console.error(line);
      },
      onRuntimeInitialized: resolve,
      onExit: (status) => {
        if (run !== "play") window.tundoResult = scriptResult(status);
        if (run === "script") return;
        if (status !== 0) {
          fail("TUNDO stopped: " + (errors.join("\n") || "exit status " + status));
        } else if (run === "replay") {
          say(note, "The replay has ended. ", true);
        } else {
          say(message, "The game has ended. Reload the page to play again.");
        }
      },
      onAbort: (what) => fail("TUNDO stopped with an error: " + what),
    };
  });

  // Opened from the disk, the page can fetch nothing, its program among it: it says how to serve
  // the folder it is in instead, as a shell command that runs wherever Python does.
  function servingCommand() {
    let folder = decodeURIComponent(location.pathname.replace(/\/[^/]*$/, "")) || "/";
    if (/^\/[A-Za-z]:\//.test(folder)) folder = folder.slice(1);
    if (!/^[\w.\/:-]+$/.test(folder)) folder = "'" + folder.replace(/'/g, "'\\''") + "'";
    return "python3 -m http.server --bind 127.0.0.1 --directory " + folder;
  }

  // The service worker (web/tundo_worker.js), where the browser allows one (https, or the
  // machine itself): a page that plays registers it, looks for a new version at each start, and
  // says when it has found one; the new version takes over once no page of the old is open,
  // so the next start is the new version's, whole. Elsewhere the page plays as it is, fetching
  // its files each time.
  function keepOffline() {
    if (!("serviceWorker" in navigator)) return;
    const readyNow = () => {
      if (navigator.serviceWorker.controller)
        say(note, "A new version of TUNDO is ready: it starts once the game is closed and " +
          "opened again.");
    };
    const ready = (worker) => worker.addEventListener("statechange", () => {
      if (worker.state === "installed") readyNow();
    });
    navigator.serviceWorker.register("tundo_worker.js").then((registration) => {
      if (registration.waiting) readyNow();
      if (registration.installing) ready(registration.installing);
      registration.addEventListener("updatefound", () => ready(registration.installing));
      // Each start looks for a new version; offline, there is none to find.
      if (navigator.serviceWorker.controller) registration.update().catch(() => {});
    }).catch((error) => console.warn("tundo: the page's files are not kept for playing " +
      "offline: " + (error.message || error)));
  }

  async function load() {
    if (location.protocol === "file:") {
      fail("This page must be served by a web server: opened from the disk, the browser lets " +
        "it load nothing, the game's program among it. This command serves its folder on " +
        "http://127.0.0.1:8000/:\n\n" + servingCommand());
      return;
    }
    if (typeof WebAssembly !== "object") throw new Error("this browser cannot run WebAssembly");
    let given = null;
    if (run === "script") {
      given = await fetchBytes(besidePage(scriptName), true);
    } else if (run === "replay") {
      const [name, bytes] = await replayBytes();
      given = bytes;
      document.getElementById("files").hidden = true;
      say(note, "Replaying " + name + ": the keys give the game nothing until it ends. ", true);
    }
    // Fetched here rather than by tundo.js, so that a missing program is named as such.
    Module.wasmBinary = await fetchBytes("tundo.wasm", true);
    const program = document.createElement("script");
    program.src = "tundo.js";
    program.onerror = () => fail("Cannot load tundo.js: was the page built (./web.sh --build)?");
    document.body.appendChild(program);
    await ready;
    await start(given);
    if (run === "play") keepOffline();
  }

  load().catch((error) => fail(String(error.message || error)));
})();
