// The 640 x 480 screen of 16 colour numbers: frame buffer, palette, text grid and drawing.
// Every operation changes the frame buffer at once; get_pixel reads it, never the display.
// Coordinates may have fractions and are rounded half to even; drawing is clipped to the
// view, or to the screen when no view is set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 480;
inline constexpr int text_rows = 30;
inline constexpr int text_columns = 80;
inline constexpr int cell_width = 8;
inline constexpr int cell_height = 16;

// A rectangle of colour numbers copied from the screen, row by row.
struct Sprite {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> pixels;
};

void set_screen_mode(); // every pixel 0, default palette, no view
void clear_screen();    // the view, or the whole screen, to colour 0; palette untouched
void set_text_pos(int row, int column); // 1-based, rows 1..30, columns 1..80
void set_text_color(int colour);
void print_text(std::string_view text); // opaque 8 x 16 cells; the cursor stays behind the text
void print_line(std::string_view text); // then column 1 of the next row
void draw_line(double x1, double y1, double x2, double y2, int colour);
void draw_box(double x1, double y1, double x2, double y2, int colour);
void fill_box(double x1, double y1, double x2, double y2, int colour);
void set_pixel(double x, double y, int colour); // also moves the graphics cursor there
int get_pixel(double x, double y);              // -1 outside the view or the screen
void draw_circle(double x, double y, double radius, int colour);
void flood_fill(double x, double y, int colour); // the fill colour is also the border colour
Sprite capture_block(double x1, double y1, double x2, double y2);
void stamp_block(double x, double y, const Sprite& sprite); // ORed onto the screen
void turtle_draw(std::string_view commands); // U D L R n, B prefix, C n; from the graphics cursor
void set_palette(int colour, int red, int green, int blue); // intensities 0..63
void reset_palette();
void set_view(double x1, double y1, double x2, double y2);
void reset_view();
