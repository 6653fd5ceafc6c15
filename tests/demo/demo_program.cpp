// A small program of the tests' own that exercises the machine through the real launcher:
// it shows every key it reads and acts on a few of them.
#include "game/state.h"
#include "game/tunes.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "machine/sound.h"

#include <string>

namespace {

std::string key_codes(const std::string& key) {
    std::string codes;
    for (unsigned char c : key) codes += std::to_string(c) + " ";
    return codes;
}

// The work of one pass of level play, over and over: a clock read, a pixel read, a move.
[[noreturn]] void move_for_ever() {
    for (int x = 0;; x = (x + 1) % 600) {
        clock_seconds();
        if (get_pixel(x + 1, 200) == 0) set_pixel(x + 1, 200, 14);
        set_pixel(x, 200, 0);
    }
}

} // namespace

void demo_program() {
    set_screen_mode();
    draw_box(0, 0, 639, 479, 12);
    set_text_color(14);
    set_text_pos(2, 3);
    print_text("DEMO");
    for (;;) {
        const std::string key = poll_key();
        if (key.empty()) continue;
        state.key = key;
        state.turn_count += 1;
        set_text_pos(4, 3);
        print_text("KEY " + key_codes(key) + "       ");
        if (key == "q") return;
        if (key == "w") {
            wait_key(3);
            state.time_limit = clock_seconds();
        }
        if (key == "i" || key == "I") {
            set_text_pos(6, 3);
            state.hearts_text = read_text_input("Item? ", key == "I");
        }
        if (key == "r") state.box_size = random_unit();
        if (key == "m") move_for_ever();
        if (key == "s") play_music(won_tune);
        if (key == "b") tone(1500, 2);
    }
}
