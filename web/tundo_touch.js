// The page's touch controls, for a player with no keyboard: a pad for the arrows, read by the
// angle round its centre; swipes on the picture for the arrows too, and a tap on it for Enter;
// a button for each key the prompt on show takes, as the game says them (machine/asked_keys.h);
// and, where the game asks for a line, a text field typed on the device's own keyboard. Every
// one of them gives the game the very keys the keyboard's keys of those names give, taken as
// the keyboard's are (page_touch_key, hosts/web/page_backend), so that a game played by touch
// is a game of keys like any other, recorded and replayed as one.
//
// They are shown on a device with a touch screen, or from the first touch, and give way to the
// keyboard or a game controller once either is used, until the next touch. A touch lets the
// page sound, and one off the game lets it look for controllers, as a key or a click does.
"use strict";

window.TundoTouch = (function () {
  const body = document.body;
  const play = document.getElementById("play");
  const pad = document.getElementById("pad");
  const arrows = pad.querySelectorAll("span");
  const stage = document.getElementById("stage");
  const keysBox = document.getElementById("touch-keys");
  const padSize = document.getElementById("pad-size");
  let changed = () => {};
  let started = false;
  let shown = false;

  // The browser's name of the key a script's name stands for (machine/asked_keys.h): the
  // key the keyboard gives for it, a letter unshifted, as typed.
  const browserNames = { Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft",
    Right: "ArrowRight", Space: " ", Enter: "Enter", Escape: "Escape" };
  const labels = { Space: "Space", Enter: "Enter", Escape: "Esc" };
  function browserName(name) {
    return browserNames[name] || name.toLowerCase();
  }

  // A key given to the game by its browser's name, which the game reads in UTF-8 as it reads
  // the keyboard's.
  const utf8 = new TextEncoder();
  function give(name) {
    if (!started) return;
    const bytes = utf8.encode(name);
    const at = Module._malloc(bytes.length + 1);
    try {
      Module.HEAPU8.set(bytes, at);
      Module.HEAPU8[at + bytes.length] = 0;
      Module._page_touch_key(at);
    } finally {
      Module._free(at);
    }
  }

  function show(on) {
    if (!started || on === shown) return;
    shown = on;
    body.classList.toggle("touch", on);
    if (!on) leaveTyping();
    changed();
  }

  // The pad's size, the player's, remembered from visit to visit.
  function setPadSize(size) {
    play.style.setProperty("--pad", size + "px");
    changed();
  }
  try {
    const kept = localStorage.getItem("tundo.pad");
    if (kept !== null && /^\d+$/.test(kept) && kept >= 96 && kept <= 224) padSize.value = kept;
  } catch (error) {}
  setPadSize(padSize.value);
  padSize.addEventListener("input", () => {
    setPadSize(padSize.value);
    try {
      localStorage.setItem("tundo.pad", padSize.value);
    } catch (error) {}
  });

  // The pad: the arrow of the direction a point lies in from the centre, none in the middle,
  // so that a thumb sliding round gives each new arrow at once, as a key pressed does.
  function arrowAt(x, y, box) {
    const dx = x - (box.left + box.width / 2);
    const dy = y - (box.top + box.height / 2);
    if (Math.hypot(dx, dy) < box.width * 0.15) return null;
    if (Math.abs(dx) > Math.abs(dy)) return dx > 0 ? "Right" : "Left";
    return dy > 0 ? "Down" : "Up";
  }
  const arrowMarks = { Up: 0, Right: 1, Down: 2, Left: 3 };
  let padArrow = null;
  function padTo(arrow) {
    if (arrow === padArrow) return;
    padArrow = arrow;
    arrows.forEach((mark, i) => mark.classList.toggle("lit", arrowMarks[arrow] === i));
    if (arrow) give(browserName(arrow));
  }
  pad.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    pad.setPointerCapture(event.pointerId);
    padTo(arrowAt(event.clientX, event.clientY, pad.getBoundingClientRect()));
  });
  pad.addEventListener("pointermove", (event) => {
    if (pad.hasPointerCapture(event.pointerId))
      padTo(arrowAt(event.clientX, event.clientY, pad.getBoundingClientRect()));
  });
  for (const kind of ["pointerup", "pointercancel"])
    pad.addEventListener(kind, () => padTo(null));

  // The picture: a finger that moves far enough gives the arrow it moves in, and another each
  // time it turns; one lifted where it was put, soon, is a tap: Enter. A mouse gives nothing.
  const swipe = 24;
  const tapMoves = 10;
  const tapMs = 500;
  let finger = null;
  stage.addEventListener("pointerdown", (event) => {
    if (!shown || event.pointerType === "mouse" || finger) return;
    event.preventDefault();
    stage.setPointerCapture(event.pointerId);
    finger = { id: event.pointerId, x: event.clientX, y: event.clientY, at: event.timeStamp,
      moved: 0, arrow: null };
  });
  stage.addEventListener("pointermove", (event) => {
    if (!finger || event.pointerId !== finger.id) return;
    const dx = event.clientX - finger.x;
    const dy = event.clientY - finger.y;
    finger.moved = Math.max(finger.moved, Math.hypot(dx, dy));
    if (Math.hypot(dx, dy) < swipe) return;
    const arrow = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? "Right" : "Left")
      : (dy > 0 ? "Down" : "Up");
    finger.x = event.clientX;
    finger.y = event.clientY;
    if (arrow === finger.arrow) return;
    finger.arrow = arrow;
    give(browserName(arrow));
  });
  stage.addEventListener("pointerup", (event) => {
    if (!finger || event.pointerId !== finger.id) return;
    if (!finger.arrow && finger.moved < tapMoves && event.timeStamp - finger.at < tapMs)
      give("Enter");
    finger = null;
  });
  stage.addEventListener("pointercancel", () => (finger = null));
  // Nor does the browser make clicks, double-clicks or zooms of touches over the game.
  for (const kind of ["touchstart", "touchmove", "touchend"])
    play.addEventListener(kind, (event) => {
      if (shown && event.cancelable) event.preventDefault();
    }, { passive: false });

  // The keys the prompt on show takes, each a button; while the game is busy between prompts
  // they stay as they were, but a line being typed is over.
  let asked = [];
  function button(name) {
    const key = document.createElement("button");
    key.type = "button";
    key.tabIndex = -1;
    key.textContent = labels[name] || name;
    key.dataset.key = name;
    if (name.length > 1) key.classList.add("word");
    key.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      key.classList.add("down");
      give(browserName(name));
    });
    for (const kind of ["pointerup", "pointercancel", "pointerleave"])
      key.addEventListener(kind, () => key.classList.remove("down"));
    return key;
  }
  function showAsked(keys) {
    const names = keys.split(" ").filter((name) => name);
    if (names.length === 0) {
      leaveTyping();
      return;
    }
    leaveTyping();
    asked = names;
    pad.classList.toggle("asked", names.includes("Up"));
    const shownKeys = names.filter((name) => !(name in arrowMarks) && name !== "line");
    keysBox.replaceChildren(...shownKeys.map(button));
    if (names.includes("line")) startTyping();
  }

  // A line typed on the device's keyboard reaches the game as the keys typing it gives: each
  // character added a key, each taken away a Backspace, and Enter ends it. Its keys are the
  // field's alone, not the game's as well.
  const field = document.createElement("input");
  field.id = "typed";
  field.autocomplete = "off";
  field.spellcheck = false;
  field.setAttribute("autocapitalize", "off");
  field.setAttribute("autocorrect", "off");
  field.enterKeyHint = "done";
  field.placeholder = "Type here, then Enter";
  const typing = document.createElement("form");
  typing.id = "typing";
  typing.append(field);
  let typed = "";
  function startTyping() {
    field.value = typed = "";
    keysBox.replaceChildren(typing);
    field.focus({ preventScroll: true });
  }
  function leaveTyping() {
    if (!typing.isConnected) return;
    if (document.activeElement === field) {
      field.blur();
      document.getElementById("screen").focus({ preventScroll: true });
    }
    typing.remove();
    field.value = typed = "";
  }
  field.addEventListener("input", () => {
    const now = field.value;
    let same = 0;
    while (same < typed.length && same < now.length && typed[same] === now[same]) ++same;
    for (let i = typed.length; i > same; --i) give("Backspace");
    for (const character of now.slice(same)) give(character);
    typed = now;
  });
  typing.addEventListener("submit", (event) => {
    event.preventDefault();
    give("Enter");
    field.value = typed = "";
  });
  addEventListener("keydown", (event) => {
    if (event.target !== field) return;
    event.stopPropagation();
    // An empty field gives no input to take away.
    if (event.key === "Backspace" && field.value === "") give("Backspace");
  }, true);

  // The keyboard or a controller used: the touch controls give way. A touch brings them back;
  // one off the game also lets the page look for controllers, as a key or a click does.
  addEventListener("keydown", (event) => {
    const target = event.target instanceof Element ? event.target : body;
    if (event.isTrusted && target !== field && !target.closest(".controls")) show(false);
  }, true);
  addEventListener("touchstart", (event) => {
    if (!started) return;
    show(true);
    if (!play.contains(event.target)) Module._page_allow_pads();
  }, { capture: true, passive: true });
  // A finger lifted lets the page sound, as a key or a click does; heard on the window, since a
  // button pressed may be gone by then, its prompt over, and its touch's end with it.
  addEventListener("pointerup", (event) => {
    if (event.pointerType !== "mouse" && window.Module && Module._page_allow_sound)
      Module._page_allow_sound();
  }, true);

  return {
    // Starts the controls for the game about to run: `onChange` is called whenever they are
    // shown, hidden or resized, so that the picture is fitted again.
    start(onChange) {
      changed = onChange;
      started = true;
      Module.tundoAsked = showAsked;
      Module.tundoPadUsed = () => show(false);
      show(navigator.maxTouchPoints > 0);
    },
    get shown() {
      return shown;
    },
    // The room the controls take beside or under the picture, CSS pixels.
    size() {
      return Number(padSize.value);
    },
    gap: 12,
  };
})();
