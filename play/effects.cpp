#include "play/effects.h"

#include "field/field.h"
#include "game/number_text.h"
#include "game/sound_switch.h"
#include "game/state.h"
#include "machine/screen.h"
#include "play/effect_steps.h"

// Each tune plays on beside the game, so it starts before its effect; only the cross's tune
// follows what it does.
EffectEnd object_effect(int colour, LevelRun& run) {
    switch (colour) {
    case cross_colour:
        run.step_delay += state.slowdown_step;
        play_tune(cross_tune);
        return EffectEnd::waits;
    case purple_colour:
        play_tune(purple_tune);
        random_jump();
        return EffectEnd::moves_on;
    case brown_colour:
        play_tune(brown_tune);
        field_redraw();
        return EffectEnd::moves_on;
    case grey_colour:
        play_tune(grey_tune);
        set_text_color(12);
        set_text_pos(27, 27);
        print_line("DEATH BOX");
        set_text_color(14);
        return EffectEnd::loses;
    case blue_colour:
        // Once the level's blue boxes are spent, one stops the snake like a red box.
        if (state.blue_bonuses_left != 0) {
            play_tune(blue_tune);
            state.blue_bonuses_left -= 1;
            state.time_limit += 10;
            set_text_pos(26, 14);
            print_line(number_text(state.time_limit));
        }
        return EffectEnd::waits;
    case green_colour:
        play_tune(green_tune);
        state.box_count = 5;
        state.box_colour = green_colour;
        scatter_boxes();
        // The new boxes must not close the way into the white window.
        draw_line(state.window_left, 2, state.window_right, 2, free_colour);
        return EffectEnd::waits;
    case orange_colour:
        play_tune(orange_tune);
        tail_cut();
        return EffectEnd::waits;
    default:
        return EffectEnd::waits;
    }
}
