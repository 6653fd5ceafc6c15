// The renderer probe's answer kept in the user's cache folder, so that only the first start pays
// for the probe (a child that loads the graphics drivers, some 300 ms). It is kept with what it
// depends on, and taken only while all of that is as it was: the display server (the socket it
// listens on, so a new server is probed again), the environment that steers SDL and the drivers,
// and every library the probe had loaded, each file as it was (so an upgraded driver is too).
#pragma once

#include "hosts/sdl/window_backend.h"

#include <optional>
#include <string>
#include <vector>

// The answer kept in the file at `path`, when what it depends on is as it was.
std::optional<RendererChoice> remembered_renderer(const std::string& path);

// Keeps the answer in the file at `path`, with what it depends on now and the libraries the
// probe had loaded, making its folder (0700) when missing. Nothing is kept where the display
// server cannot be told apart from another (a display over the network) or the folder cannot be
// written: the next start probes again.
void remember_renderer(const std::string& path, RendererChoice answer,
                       const std::vector<std::string>& libraries);
