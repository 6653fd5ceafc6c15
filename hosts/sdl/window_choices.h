// What the command line may choose of the window, without SDL: the launcher reads these options
// in a program that opens the window's module only to show a window.
#pragma once

inline constexpr int largest_window_scale = 8;

// automatic: the accelerated renderer, unless it rasterises on the processor.
enum class RendererChoice { automatic, software, accelerated };
