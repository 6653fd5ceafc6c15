#include "game/game_status.h"
#include "game/keyboard.h"

#include "game/number_text.h"
#include "game/state.h"
#include "platform/input.h"
#include "platform/screen.h"

void show_game_status() {
    empty_keyboard();
    set_text_pos(15, 35);
    print_text("Player ");
    print_line(number_text(state.current_player));
    draw_box(95, 310, 535, 430, 12);
    set_text_pos(21, 34);
    print_line("Game  Status");
    set_text_pos(23, 16);
    print_line("Player 1  -  Level:      Life:      Score:");
    set_text_pos(25, 16);
    print_line("Player 2  -  Level:      Life:      Score:");

    // Each number stands one column after its label's colon.
    set_text_color(12);
    const PlayerRow& one = state.PlayerTable[1];
    const PlayerRow& two = state.PlayerTable[2];
    const struct {
        int row;
        int column;
        double value;
    } numbers[] = {{23, 35, one.level}, {25, 35, two.level}, {23, 46, one.lives},
                   {25, 46, two.lives}, {23, 58, one.score}, {25, 58, two.score}};
    for (const auto& number : numbers) {
        set_text_pos(number.row, number.column);
        print_line(number_text(number.value));
    }
    set_text_color(14);
    set_text_pos(29, 33);
    print_text("Press any key");
    wait_key(0);
}
