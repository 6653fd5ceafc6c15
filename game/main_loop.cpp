#include "game/main_loop.h"

#include "platform/input.h"
#include "platform/screen.h"

void run_program() {
    seed_random(clock_seconds());
    // Until the menu is built the program shows its title and ends at any key.
    set_screen_mode();
    draw_box(1, 1, 639, 479, 12);
    set_text_color(14);
    set_text_pos(6, 36);
    print_line(" TUNDO  ");
    set_text_pos(11, 34);
    print_line("Version  4.3");
    set_text_pos(20, 33);
    print_text("Press any key");
    while (poll_key().empty()) {}
}
