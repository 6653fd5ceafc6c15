/*
 * Awards hearts for score and blinks the hearts row. The check sets new_heart, which tells
 * play_level to run the fanfare, and the fanfare clears it.
 */
#include "game/clock_wait.h"
#include "game/sound_switch.h"
#include "game/state.h"
#include "machine/font.h"
#include "machine/screen.h"
#include "play/result.h"
#include "play/status_panel.h"

#include <string>

namespace {

constexpr double points_per_heart = 10000;
constexpr double no_hearts_from_level = 50;
constexpr int hearts_shown = 14;

} // namespace

void heart_award_check(LevelRun& run) {
    PlayerRow& row = player();
    // Spent hearts count as well, so spending one does not earn it again. A score of 25000 with
    // one heart so far leaves 15000, which earns another; exactly 10000 left earns none.
    state.heart_progress = row.score - (row.hearts + row.hearts_used) * points_per_heart;
    if (state.heart_progress > points_per_heart && row.level < no_hearts_from_level) {
        run.new_heart = 1;
        row.hearts += 1;
        if (row.hearts <= hearts_shown) state.hearts_text += char(heart_code);
    }
}

// The row of hearts blinks six times.
void heart_fanfare(LevelRun& run) {
    run.new_heart = 0;
    play_tune(heart_fanfare_tune);
    set_text_color(12);
    for (int blink = 0; blink < 6; ++blink) {
        set_text_pos(28, 63);
        print_line(std::string(15, ' '));
        wait_clock(0.25);
        show_hearts_row();
        wait_clock(0.25);
    }
    set_text_color(14);
}
