// The web page's backend: the frame buffer shown through the palette on the canvas #screen,
// keys from the page's keyboard and game controllers (hosts/web/page_pads), the sound through
// Web Audio (hosts/web/page_sound), emulated time paced against the wall clock as the window's.
//
// The game's waits block as they do on the desktop; built with Asyncify, a service hands
// control back to the browser (emscripten_sleep) whenever emulated time runs ahead of the wall
// clock, and the browser meanwhile delivers key events, which the next service takes at the
// emulated time it comes. While the game waits for a key, the page sleeps until something is due
// or a key comes, and wakes once a frame only while a game controller is there to be looked at.
//
// While the page's tab is hidden the whole machine stands still, its sound too, and the wall
// time that passed is kept out of the pacing. The browser lets the page sound only once a key or
// a click has been pressed on it. Alt+Enter, F11 or a double-click on the canvas shows it on the
// whole screen, and the same again brings the page back.
//
// Given a replay, the page plays a recorded game at its pace, as the window's --replay does: the
// player's keys and controllers give the game nothing, and once the recording is over its last
// frame stays on the canvas and the program ends.
#pragma once

#include "hosts/scripts/script_player.h"
#include "machine/backend.h"

#include <memory>

// Opens the backend on the page's canvas and keyboard; `replay` may be null.
std::unique_ptr<Backend> open_page_backend(std::unique_ptr<ScriptPlayer> replay);
