/*
 * Turns one text grid into a screen, and a field into the kind of ground played on, by looking for
 * fixed phrases. classify tries its signs in table order, then the panel's first label, and ended
 * parts a field in play from a decided one. ground_of reads the same panel rows and falls back on
 * the warp zone, so its answer means something only for a grid that classify takes for a field.
 * Nothing is kept between calls.
 */
#include "screens.h"

namespace {

// The messages that end a level or a stage stand in the panel's rows.
bool ended(const TextGrid& grid) {
    static const char* const endings[] = {
        "YOU WIN!!",  "You lose!!", "Time has expired", "DEATH", "Prepare for Bonus Stage",
        "No Bonus!!", "NO BONUS",   "Proceed to level"};
    // Rows count from 1 here and from 0 in grid.rows, so row 26 is rows[25]. The same words above
    // the panel do not end a field.
    for (int row = 26; row <= 29; ++row)
        for (const char* ending : endings)
            if (grid.rows[std::size_t(row - 1)].find(ending) != std::string::npos) return true;
    return false;
}

} // namespace

Screen classify(const TextGrid& grid) {
    struct Sign {
        const char* text;
        Screen screen;
    };
    // In order: a prompt drawn over another screen comes before that screen's own signs.
    static const Sign signs[] = {
        {"Enter your name:", Screen::name_entry},
        {"Do you want to play again?", Screen::play_again},
        {"Would you like to save your game?", Screen::save_question},
        {"Would you like to continue your game?", Screen::continue_question},
        {"Are you sure you want to quit", Screen::quit_question},
        {"Select Heart Option:", Screen::heart_menu},
        {"Is this OK?", Screen::difficulty_ok},
        {"Input desired difficulty", Screen::difficulty},
        {"Select Game Type", Screen::game_type},
        {"Select Game Option", Screen::title},
        {"Press any key", Screen::any_key},
        {"GAME  OVER", Screen::game_over},
        {"THE BEST PLAYERS OF ALL TIME", Screen::game_over},
    };
    // The first match wins: a grid that holds both "Do you want to play again?" and "THE BEST
    // PLAYERS OF ALL TIME" is play_again, not game_over.
    for (const Sign& sign : signs)
        if (grid.contains(sign.text)) return sign.screen;
    if (grid.has(26, 1, "Time to beat:")) return ended(grid) ? Screen::field_ended : Screen::field;
    return Screen::other;
}

const char* screen_name(Screen screen) {
    // Indexed by the enumerator's value, so the names must keep the order of Screen. An enumerator
    // added without its name here shifts the names after it and lets the last one read past the
    // end.
    static const char* const names[] = {"title menu",
                                        "game type menu",
                                        "difficulty",
                                        "difficulty question",
                                        "any key",
                                        "save question",
                                        "continue question",
                                        "quit question",
                                        "name entry",
                                        "play again question",
                                        "game over",
                                        "heart menu",
                                        "field",
                                        "field ended",
                                        "other"};
    return names[int(screen)];
}

Ground ground_of(const TextGrid& grid, const Frame& frame, const GameView& view) {
    if (grid.has(26, 48, "Wins:")) return Ground::level;
    if (!grid.has(27, 63, "Bonus:")) return Ground::warp;
    // Both kinds of stage get this far with the same labels, so row 1 of the frame decides: a
    // single 2 between the window's edges, both included, makes it a challenge.
    for (int x = view.window_left; x <= view.window_right; ++x)
        if (frame.at(x, 1) == 2) return Ground::challenge;
    return Ground::bonus;
}

const char* ground_name(Ground ground) {
    static const char* const names[] = {"level", "challenge stage", "bonus stage", "warp zone"};
    return names[int(ground)];
}
