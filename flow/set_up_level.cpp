/*
 * Readies the state for one player's level, then runs the challenge stage if that level has one
 * still due. rotate_players calls it just before play_level and looks at the lives again in
 * between, so a stage that takes the last life also takes the level. The limit is worked out first
 * because time_left holds it while a stage runs; afterwards time_limit keeps it and time_left is
 * back at 0.
 */
#include "flow/set_up_level.h"

#include "field/field.h"
#include "game/state.h"
#include "machine/font.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/level_run.h"
#include "stages/challenge_stage.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int longest_hearts_row = 14;

struct ChallengeStage {
    // The stage below doubles as the index of the PlayerRow field that counts its runs.
    int level;
    int stage;
    const char* name;
    int name_column;
};

// Every tenth level up to 80 has a stage of its own; from 90 on every tenth is the Chameleon.
constexpr ChallengeStage challenge_stages[] = {
    {10, green_invasion, "Invasion of the Green Boxes", 26},
    {20, dark_land, "   Dark Land", 32},
    {30, infinite_tail, "The Infinite Tail", 32},
    {40, backwards_land, " Backwards Land", 32},
    {50, death_all_around, "Death is All Around", 31},
    {60, end_up_anywhere, "You Could End Up Anywhere", 27},
    {70, multi_function_boxes, "Attack of the Multi-Function Boxes", 23},
    {80, tail_hackers, "A Plethora of Tail Hackers", 27},
};
constexpr ChallengeStage the_chameleon = {90, chameleon, "The  Chameleon", 33};

const ChallengeStage* challenge_of(double level) {
    for (const ChallengeStage& stage : challenge_stages)
        if (level == stage.level) return &stage;
    // The first test keeps out level 0, whose remainder is 0 too.
    if (level > 89 && std::fmod(level, 10) == 0) return &the_chameleon;
    return nullptr;
}

// Stages 9 to 16 run once a player; the Chameleon once at 90 and once more at every tenth level
// after it, though a level warped past does not bring its turn back.
bool is_due(const ChallengeStage& stage, double level) {
    const double played = player().field(stage.stage);
    // At level 100 with one run behind it, 2 <= 2 lets it run; if level 100 is set up again, 3 <=
    // 2 does not.
    if (stage.stage == chameleon) return played + 1 <= level / 10 - 8;
    return played == 0;
}

void run_due_challenge(const ChallengeStage& stage) {
    // Counted before it runs, so the turn is used up however the stage ends.
    player().field(stage.stage) += 1;
    set_text_pos(10, 32);
    print_line("CHALLENGE  STAGE");
    set_text_pos(12, stage.name_column);
    print_line(stage.name);
    wait_key(3);
    // Undone at the latest by light_red(true) in the next set_up_level.
    if (stage.stage == dark_land) light_red(false);
    clear_tail();
    run_challenge_stage();
    clear_tail();
}

} // namespace

void set_up_level() {
    PlayerRow& row = player();
    const double level = row.level;
    state.turn_count = 0;
    // From level 12 on the size stays 16; the tail stops growing at level 39, where 2340 is cut to
    // 2290.
    state.box_size = std::max(28 - level, 16.0);
    state.tail_length = std::min(60 * level, 2290.0);

    // Difficulty 5, a streak of 2 and a time_weight of 8 give 16 + 12 + 16 = 44. At time_scale 1.5
    // that is 66, within a max_time of 75 but cut to 60. Practice is tested last, so its 120
    // escapes both caps.
    Single limit = std::floor((9 - row.difficulty) * 4 + 12 + row.win_streak * row.time_weight);
    limit = std::floor(limit * state.time_scale);
    if (row.max_time < limit) limit = row.max_time;
    row.time_left = 0;
    if (limit > 60) limit = 60;
    if (state.play_mode == 5) limit = 120;

    if (row.score < 0) row.score = 0;
    clear_tail();
    // Clamped before the cast, since converting a negative double to size_t is undefined.
    state.hearts_text =
        std::string(std::size_t(std::clamp(double(row.hearts), 0.0, double(longest_hearts_row))),
                    char(heart_code));
    light_red(true);
    set_text_color(14);
    if (state.play_mode == 5) {
        set_text_color(12);
        set_text_pos(10, 33);
        print_line("Practice  Mode");
        set_text_color(14);
    }

    row.time_left = limit;
    if (const ChallengeStage* stage = challenge_of(level)) {
        // Set even when the stage has already had its run.
        state.special_stage = stage->stage;
        if (is_due(*stage, level)) run_due_challenge(*stage);
    }
    state.time_limit = limit;
    player().time_left = 0;
}
