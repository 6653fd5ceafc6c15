/*
 * Draws the title screen and the menus that replace one another inside its box. Only the title
 * needs a cleared screen; the others wipe the bottom of the box, overprint the rows above with
 * padded text and draw the frame last. menu_frame also puts back text colour 14, on which the next
 * heading relies.
 */
#include "flow/menu.h"
#include "flow/menu_parts.h"

#include "game/number_text.h"
#include "game/state.h"
#include "game/version.h"
#include "machine/screen.h"

#include <initializer_list>
#include <string>

namespace {

struct MenuItem {
    int row;
    const char* letter;
    const char* text; // padded to cover any longer item printed on its row before
};

// The items in the text colour, then their key letters in red two columns to their left.
void print_items(std::initializer_list<MenuItem> items) {
    for (const MenuItem& item : items) {
        set_text_pos(item.row, 29);
        print_line(item.text);
    }
    // Colour 12 outlives this function; each caller here goes on to menu_frame, which sets 14
    // again.
    set_text_color(12);
    for (const MenuItem& item : items) {
        set_text_pos(item.row, 27);
        print_line(item.letter);
    }
}

} // namespace

// Text rows are 16 pixels high and the bottom falls just under the last one: the title's items end
// with row 23 at y 367, and it passes 374.
void menu_frame(int bottom) {
    draw_box(195, 250, 440, bottom, 12);
    draw_line(195, 275, 440, 275, 12);
    set_text_color(14);
}

// y 352 is the top of text row 23, so rows 17 to 22 survive and have to be overprinted. The fill
// reaches one pixel beyond the frame's sides and past its lowest bottom, 390.
void clear_menu_bottom() {
    fill_box(194, 352, 441, 410, 0);
}

void print_player_heading(std::string_view trailing_blanks) {
    set_text_pos(17, 27);
    print_text("        PLAYER ");
    print_text(number_text(state.current_player));
    print_line(trailing_blanks);
}

void draw_game_option_menu() {
    draw_box(1, 1, 639, 479, 12);
    set_text_color(14);
    set_text_pos(6, 36);
    print_line(" TUNDO  ");
    set_text_pos(11, 34);
    print_line(std::string("Version  ") + game_version);
    set_text_pos(27, 33);
    print_line("Arcade maze game");
    set_text_pos(29, 26);
    print_text("Rebuilt for Linux, from scratch");
    set_text_pos(17, 31);
    print_line("Select Game Option");
    print_items({{19, "A", "- 1 Player                "},
                 {20, "B", "- 2 Player                "},
                 {21, "C", "- Practice Mode           "},
                 {22, "D", "- Instructions / Utilities"},
                 {23, "E", "- Quit                    "}});
    menu_frame(374);
}

void draw_utility_menu() {
    clear_menu_bottom();
    set_text_pos(17, 29);
    print_line("Select Utility Option");
    print_items({{19, "A", "- Clear Top Ten Scoreboard"},
                 {20, "B", "- View Top Ten Scoreboard "},
                 {21, "C", "- Read Game Instructions  "}});
    // The fill leaves row 22, where the title menu's fourth item and its letter still stand.
    set_text_pos(22, 27);
    // 28 blanks from column 27 reach column 54, the end of a 26-character item begun at 29.
    print_line(std::string(28, ' '));
    menu_frame(358);
}

void draw_game_type_menu() {
    clear_menu_bottom();
    print_player_heading("     ");
    set_text_pos(19, 27);
    print_line("     Select Game Type      ");
    set_text_pos(20, 27);
    print_line("                           ");
    print_items({{21, "A", "- New Game              "},
                 {22, "B", "- Continue Saved Game   "},
                 {24, "C", "- Cancel, Return to Menu"}});
    menu_frame(390);
}
