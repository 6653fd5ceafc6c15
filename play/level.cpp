/*
 * Runs one level from its title card to its result. After the set-up, play_level loops: it waits
 * out the step delay, ticks the clock, looks at the pixel ahead, and then moves the snake or
 * enters collision_stop. The screen itself is the collision map, so whatever is painted on the
 * field changes what the snake meets. A stop answers with a StopEnd: move without another test,
 * test again on the next pass, or leave the level. Position, direction, tail and clock are in the
 * shared state, while LevelRun holds values for this level alone.
 */
#include "play/level.h"

#include "field/field.h"
#include "game/game_status.h"
#include "game/keyboard.h"
#include "game/number_text.h"
#include "game/sound_switch.h"
#include "game/state.h"
#include "machine/checkpoint.h"
#include "machine/delay.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/commands.h"
#include "play/effects.h"
#include "play/level_clock.h"
#include "play/level_run.h"
#include "play/result.h"

#include <cmath>

namespace {

// What a stop takes: the turns and the command keys, H only while a heart is there to spend.
constexpr const char* stop_keys = "Up Down Left Right P S H C Q";
constexpr const char* stop_keys_without_heart = "Up Down Left Right P S C Q";

int pixel_ahead() {
    return get_pixel(state.snake_x + state.step_x, state.snake_y + state.step_y);
}

void show_level_card() {
    const double level = player().level;
    if (level < 10) {
        set_text_pos(12, 36);
        print_text("LEVEL");
    } else {
        set_text_pos(12, 35);
        print_text("LEVEL ");
    }
    print_line(number_text(level));
}

// The bonus box of a high level: drawn at random, shown only from the first stop on.
void draw_bonus_box(LevelRun& run) {
    if (!(player().level > 32)) return;
    if (!(random_unit() * 100.0 < 15)) return;
    run.bonus_box = 1;
    const double size = state.box_size;
    // The position leaves room for a box of full size, though the width and height are drawn
    // separately and may be smaller. With a size of 20 and a draw of 0.5, x is 309 + 2 = 311 and
    // the width is 10.
    run.bonus_x = std::floor(random_unit() * (638 - size)) + 2;
    run.bonus_y = std::floor(random_unit() * (393 - size)) + 2;
    run.bonus_w = std::floor(random_unit() * size);
    run.bonus_h = std::floor(random_unit() * size);
}

void toggle_bonus_box(LevelRun& run) {
    if (run.bonus_box != 1) return;
    // A lit box has the window's colour, so a snake facing it wins at the next entry of the stop.
    // Putting it out paints its whole area black, whatever stood there before.
    const int colour = run.bonus_lit == 1 ? free_colour : window_colour;
    fill_box(run.bonus_x, run.bonus_y, run.bonus_x + run.bonus_w, run.bonus_y + run.bonus_h,
             colour);
    run.bonus_lit = run.bonus_lit == 1 ? 0 : 1;
}

// A turn is taken only into a black pixel; a refusal beeps and marks its direction.
bool try_turn(int x, int y, Single& blocked) {
    if (get_pixel(state.snake_x + x, state.snake_y + y) == free_colour) {
        state.step_x = x;
        state.step_y = y;
        state.turn_count += 1;
        return true;
    }
    play_tone(refused_turn_tone);
    // The mark stays through further keys, a pause or the heart menu, until a turn or a jump
    // succeeds or the level ends.
    blocked = 1;
    return false;
}

// The snake stands before something not black. Every entry runs all the steps from the top, so
// an object acts again after every refused turn or key without a meaning here.
StopEnd collision_stop(LevelRun& run) {
    for (;;) {
        if (pixel_ahead() == window_colour) {
            level_won(run);
            return StopEnd::level_over;
        }
        toggle_bonus_box(run);
        // Each flag is 0 or 1, so a sum of 4 means that every direction has been refused and the
        // snake is shut in.
        if (state.blocked_up + state.blocked_down + state.blocked_left + state.blocked_right == 4) {
            level_lost(run);
            return StopEnd::level_over;
        }
        // The pixel is read afresh, because the bonus box may just have been painted over it.
        switch (object_effect(pixel_ahead(), run)) {
        case EffectEnd::waits:
            break;
        case EffectEnd::moves_on:
            clear_blocked();
            return StopEnd::moves;
        case EffectEnd::loses:
            level_lost(run);
            return StopEnd::level_over;
        }

        // False means that the time ran out during the wait, so no key is acted on.
        if (!key_at_stop(player().hearts > 0 ? stop_keys : stop_keys_without_heart)) {
            level_lost(run);
            return StopEnd::level_over;
        }

        const std::string& key = state.key;
        bool turned = false;
        if (key == "h" || key == "H") return heart_menu(run);
        if (key == "p" || key == "P") {
            pause_game();
            return StopEnd::stays;
        }
        if (key == "s" || key == "S")
            state.sound_on = state.sound_on == 1 ? 0 : 1;
        else if (key == "q" || key == "Q") {
            quit_level();
            return StopEnd::level_over;
        } else if (key == "c" || key == "C") {
            level_lost(run);
            return StopEnd::level_over;
        } else if (key == extended_key(scan_up))
            turned = try_turn(0, -1, state.blocked_up);
        else if (key == extended_key(scan_down) || key == extended_key(scan_keypad_centre))
            turned = try_turn(0, 1, state.blocked_down);
        else if (key == extended_key(scan_left))
            turned = try_turn(-1, 0, state.blocked_left);
        else if (key == extended_key(scan_right))
            turned = try_turn(1, 0, state.blocked_right);
        if (turned) {
            clear_blocked();
            return StopEnd::moves;
        }
    }
}

// One step: the head moves on, the tail ring takes it, and the point stored tail_length - 1
// steps ago is erased.
void move_snake() {
    state.snake_x += state.step_x;
    state.snake_y += state.step_y;
    set_pixel(state.snake_x, state.snake_y, snake_colour);
    // Both pointers run from 1 to tail_length and then wrap. With a length of 5, a head at 4 and
    // an end at 5 become 5 and 1: the new point goes into slot 5 and the point in slot 1 is
    // erased.
    state.tail_head += 1;
    if (state.tail_head > state.tail_length) state.tail_head = 1;
    state.tail_end += 1;
    if (state.tail_end > state.tail_length) state.tail_end = 1;
    state.tail_x[index_of(state.tail_head)] = state.snake_x;
    state.tail_y[index_of(state.tail_head)] = state.snake_y;
    set_pixel(state.tail_x[index_of(state.tail_end)], state.tail_y[index_of(state.tail_end)],
              free_colour);
}

} // namespace

void play_level() {
    mark_checkpoint(CheckpointKind::level_start);
    LevelRun run;
    clear_blocked();
    show_level_card();
    if (state.player_count == 2) {
        show_game_status();
        one_life_warning();
    } else {
        one_life_warning();
        wait_key(3);
    }
    clear_screen();
    // The seeding has to come before draw_bonus_box, which draws its chance, place and size from
    // random_unit.
    seed_random(clock_seconds());
    build_field();
    draw_bonus_box(run);
    heart_award_check(run);
    draw_status_panel();
    empty_keyboard();
    if (run.new_heart == 1) heart_fanfare(run);
    // The level's time starts only here, so the card, the drawing and the heart fanfare cost the
    // player nothing.
    state.level_start = std::floor(clock_seconds());
    const SteeringKeys steering(true);
    run.step_delay = 1;
    state.tail_head = 1;
    state.tail_end = 2;

    for (;;) {
        delay_loop(run.step_delay);
        if (clock_tick()) {
            level_lost(run);
            return;
        }
        if (pixel_ahead() != free_colour) {
            const StopEnd end = collision_stop(run);
            if (end == StopEnd::level_over) return;
            // The clock and the delay run again before the same obstacle is tested. After
            // StopEnd::moves, control falls through to move_snake instead, with no new look at the
            // pixel ahead.
            if (end == StopEnd::stays) continue;
        }
        move_snake();
    }
}
