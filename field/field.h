// The playfield of a level: random boxes and objects, the border with its window, the launch
// bar, and the snake put back at its start. Everything the snake reacts to later is known only
// by the colour numbers drawn here. The scatter routines take their count and colour from the
// state's box_count and box_colour, which the caller sets.
#pragma once

// Colour numbers of the field, as get_pixel reads them back.
inline constexpr int free_colour = 0;
inline constexpr int red_colour = 1; // boxes and the launch bar
inline constexpr int window_colour = 2;
inline constexpr int cross_colour = 3;
inline constexpr int purple_colour = 5;
inline constexpr int brown_colour = 6;
inline constexpr int grey_colour = 8;
inline constexpr int blue_colour = 9;
inline constexpr int green_colour = 10;
inline constexpr int border_colour = 12;
inline constexpr int orange_colour = 13;
inline constexpr int snake_colour = 14;

// Palette entries 1 and 15, the boxes and the launch bar: red (55,0,0), or black to hide them.
void light_red(bool lit);

// Every object of the current player's level, the start area cleared, then the frame.
void build_field();
// box_count filled boxes of box_colour, placed and sized at random up to box_size.
void scatter_boxes();
// box_count light-blue crosses.
void scatter_crosses();
// box_count filled circles of box_colour, of radius box_size / 3.
void scatter_circles();
// box_count orange notched shapes, the generator reseeded from the clock before each.
void scatter_orange_shapes();
// The border, the inner lane, the border dots, the window, the launch bar; the snake at its start.
void draw_frame();
