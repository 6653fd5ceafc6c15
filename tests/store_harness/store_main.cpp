// A program of the tests' own: one store operation of the game, entered as the game enters it,
// for the tests that kill it halfway or give it a full disk. setup.txt in the current folder
// holds one line, "OPERATION LEVEL SCORE", for a one-player game at that level and score:
//   save        the heart menu, as H opens it at a stop with a heart in hand
//   saved_games the game-type menu, from which B lists the saved games to play or delete
//   game_over   the end of the game with no lives left: the top-ten offer, then "play again?"
// The keys come from the headless script. The program says "ready" on standard output, then
// enters the routine as soon as standard input has a line or ends, so that a test can hold it
// there or time its faults from there; it says "returned" when the routine has returned to its
// caller, and waits there until standard input ends, and then until the end of the script ends
// the run, so that a test can hold it there too.
#include "app/launch.h"
#include "flow/menu_parts.h"
#include "game/state.h"
#include "machine/input.h"
#include "play/commands.h"
#include "play/game_over.h"
#include "store/data_files.h"
#include "tests/level_setup.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

void heart_menu_at_a_stop() {
    player().hearts = 1;
    LevelRun run{};
    heart_menu(run);
}

void game_over_with_no_lives() {
    player().lives = 0;
    game_over();
}

void game_type_menu() {
    game_type_menus();
}

void store_program() {
    const std::map<std::string, void (*)()> operations = {
        {"save", heart_menu_at_a_stop},
        {"saved_games", game_type_menu},
        {"game_over", game_over_with_no_lives},
    };
    std::ifstream setup("setup.txt");
    std::string name;
    double level = 1;
    double score = 0;
    setup >> name >> level >> score;
    const auto operation = operations.find(name);
    if (operation == operations.end()) {
        std::fprintf(stderr, "store harness: no operation '%s'\n", name.c_str());
        std::exit(3);
    }
    ensure_data_files();
    set_up_one_player(level);
    player().score = score;
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    operation->second();
    std::cout << "returned" << std::endl;
    while (std::getline(std::cin, go)) {}
    for (;;) poll_key();
}

} // namespace

int main(int argc, char** argv) {
    return launch(argc, argv, store_program);
}
