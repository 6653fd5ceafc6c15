// A program of the tests' own: the current player's row and the level's set-up come from
// setup.txt in the current folder, one "name value" a line; then one level is played, and the
// program says "returned" on standard output when play_level has returned and waits there, so
// that a script can look at what the level left.
#include "app/launch.h"
#include "game/state.h"
#include "machine/input.h"
#include "machine/screen.h"
#include "play/level.h"
#include "play/level_run.h"
#include "tests/level_setup.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

Single* setting(const std::string& name) {
    PlayerRow& row = player();
    const std::map<std::string, Single*> settings = {
        {"level", &row.level},
        {"wins", &row.wins},
        {"losses", &row.losses},
        {"lives", &row.lives},
        {"score", &row.score},
        {"hearts", &row.hearts},
        {"hearts_used", &row.hearts_used},
        {"difficulty", &row.difficulty},
        {"score_weight", &row.score_weight},
        {"time_weight", &row.time_weight},
        {"max_time", &row.max_time},
        {"win_streak", &row.win_streak},
        {"time_protected", &row.time_protected},
        {"player_count", &state.player_count},
        {"sound_on", &state.sound_on},
        {"play_mode", &state.play_mode},
        {"time_scale", &state.time_scale},
        {"slowdown_step", &state.slowdown_step},
        {"time_limit", &state.time_limit},
        {"box_size", &state.box_size},
        {"tail_length", &state.tail_length},
    };
    auto found = settings.find(name);
    return found == settings.end() ? nullptr : found->second;
}

void level_program() {
    std::map<std::string, double> values;
    std::ifstream setup("setup.txt");
    for (std::string name; setup >> name;) setup >> values[name];
    set_up_one_player(values.count("level") ? values["level"] : 1);
    for (const auto& [name, value] : values) {
        Single* field = setting(name);
        if (!field) {
            std::fprintf(stderr, "level harness: no setting '%s'\n", name.c_str());
            std::exit(3);
        }
        *field = value;
    }
    clear_tail();
    play_level();
    std::cout << "returned" << std::endl;
    for (;;) poll_key();
}

} // namespace

int main(int argc, char** argv) {
    return launch(argc, argv, level_program);
}
