// The one record of the game's state, alive for the whole run and read and written directly by
// every part of the game. At program start every number is 0 and every text empty.
#pragma once

#include "game/single.h"

#include <array>
#include <string>

inline constexpr int tail_slots = 2301; // slots 0 to 2300; the ring uses slots from 1
inline constexpr int player_fields = 30;

// One player's game: fields 1 to 30, in the order of the saved-games file.
struct PlayerRow {
    Single level;
    Single wins;
    Single losses;
    Single lives;
    Single time_left;
    Single score;
    Single hearts;
    Single hearts_used;
    Single challenge_played[9]; // fields 9 to 17, one per challenge stage
    Single unnamed[7];          // fields 18 to 24: never used, cleared and carried through saves
    Single difficulty;
    Single score_weight;
    Single time_weight;
    Single max_time;
    Single win_streak;
    Single time_protected;

    // A field by its number, 1 to 30. The challenge counter of stage s is field s.
    Single& field(int number);
};

struct GameState {
    PlayerRow PlayerTable[3]; // rows 1 and 2; row 0 is never a player's

    Single player_count;
    Single current_player;
    Single players_this_pass;
    Single play_mode;
    Single sound_on;
    Single time_scale;
    Single slowdown_step;

    Single time_limit;
    Single level_start;
    Single last_tick;
    Single elapsed;
    // How a routine ended, for its caller: 0 as asked; 1 the time ran out, a turn was refused, a
    // save could not be written and the player went on without it, or the picker loaded a saved
    // game; 2 the save was declined; 3 the picker refused a saved game of the other player count.
    Single status_flag;

    Single snake_x;
    Single snake_y;
    Single step_x;
    Single step_y;
    Single turn_count;
    Single blocked_up;
    Single blocked_down;
    Single blocked_left;
    Single blocked_right;
    std::array<Single, tail_slots> tail_x;
    std::array<Single, tail_slots> tail_y;
    Single tail_length;
    Single tail_head;
    Single tail_end;

    Single window_left;
    Single window_right;
    Single box_size;
    Single box_count;
    Single box_colour;
    Single blue_bonuses_left;

    std::string hearts_text;
    Single heart_progress;
    Single progress_weight;
    Single top_ten_mark[3]; // players 1 and 2
    Single top_ten_probe;
    Single top_ten_place;
    Single special_stage;
    Single stage_bonus;
    // 1 from a win at the lit bonus box until the rotation runs the bonus stage it leads to.
    Single bonus_stage_due;
    Single file_step;
    std::string key;
    Single redraw_start;
    Single redraw_time;
};

extern GameState state;

// The PlayerTable row of current_player.
inline PlayerRow& player() {
    return state.PlayerTable[index_of(state.current_player)];
}
