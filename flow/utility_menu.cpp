/*
 * Carries out one choice and returns whatever it was; the title is not redrawn here, because
 * run_main_menu then rebuilds it on a cleared screen.
 */
#include "flow/menu_parts.h"
#include "game/keyboard.h"

#include "game/state.h"
#include "help/instructions.h"
#include "machine/asked_keys.h"
#include "machine/screen.h"
#include "store/top_ten.h"

void utility_menu() {
    draw_utility_menu();
    // Any other key leaves the menu.
    read_key("A B C Escape");
    if (state.key == "a" || state.key == "A") {
        set_text_pos(26, 14);
        print_line("Are you sure you want to erase the Top Ten?  (y or n)");
        // The answer replaces state.key, and anything but y or Y leaves the table alone.
        read_key(asked_yes_no);
        if (state.key == "Y" || state.key == "y") clear_top_ten();
    } else if (state.key == "b" || state.key == "B") {
        view_top_ten();
    } else if (state.key == "c" || state.key == "C") {
        show_instructions();
    }
}
