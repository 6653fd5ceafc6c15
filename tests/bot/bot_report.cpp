/*
 * Keeps the account of a run: an attempt opens at a stop in a new level or stage, and when it
 * closes its result is added to the tally and printed. A level is judged by the player's win and
 * loss counters against those saved at its start, a stage by the bonus, the text grid and the
 * player's level in the latest looks. Lines for the user go to both standard output and the log,
 * finer notes to the log alone. Recording a fault does not stop anything by itself; it sets the
 * flag that ends the main loop and decides the exit status.
 */
#include "bot.h"

#include <cstdarg>

namespace {

// Takes printf patterns, so a std::string must be passed as c_str(). Text beyond 511 characters is
// cut off.
std::string format(const char* pattern, ...) {
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// The names the game gives its challenge stages, by stage number.
const char* challenge_name(int stage) {
    static const char* const names[] = {"Invasion of the Green Boxes",
                                        "Dark Land",
                                        "The Infinite Tail",
                                        "Backwards Land",
                                        "Death is All Around",
                                        "You Could End Up Anywhere",
                                        "Attack of the Multi-Function Boxes",
                                        "A Plethora of Tail Hackers",
                                        "The Chameleon"};
    // Stage 9 is the first entry and 17 the last: stage 11 gives names[2], "The Infinite Tail".
    // Other numbers give "?" instead of reading outside the table.
    return stage >= 9 && stage <= 17 ? names[stage - 9] : "?";
}

} // namespace

void Bot::say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Flushed line by line, so that progress shows at once even when the output goes to a pipe or
    // file.
    std::fflush(stdout);
    note(line);
}

void Bot::note(const std::string& line) {
    // The stamp is in emulated seconds, the clock of the script, not wall time.
    if (log_) std::fprintf(log_, "[%10.3f] %s\n", now(), line.c_str());
}

void Bot::fault(const std::string& what) {
    faulty_ = true;
    say("FAULT: " + what);
    say(format("  the script sent is %s; `tundo --headless --script %s --out DIR`, run in a "
               "fresh folder, plays the same game",
               path("bot-script.txt").c_str(), path("bot-script.txt").c_str()));
}

void Bot::begin_attempt(Ground ground) {
    // A stage can lead straight into another ground without a screen between them that run() would
    // notice, so it is closed here before its record is overwritten.
    if (attempt_.open && attempt_.ground != Ground::level) end_stage_attempt();
    attempt_ = Attempt{};
    // at_stop compares these with the snake's place just after this call; cleared, the first stop
    // of an attempt counts as neither a refused turn nor a surprise.
    turned_at_.reset();
    expected_.reset();
    attempt_.open = true;
    attempt_.ground = ground;
    attempt_.player = view_.current_player;
    const PlayerView& player = view_.player();
    attempt_.level = player.level;
    attempt_.stage = view_.special_stage;
    // The base for check_results: with 2 wins saved here, a count of 3 means that this level was
    // won.
    attempt_.wins = player.wins;
    attempt_.losses = player.losses;
    attempt_.started = now();
    if (player.level > tally_.highest_level) tally_.highest_level = player.level;
    note(format("player %d, level %d: %s begins", attempt_.player, attempt_.level,
                ground_name(ground)));
}

void Bot::check_results() {
    if (!attempt_.open || attempt_.ground != Ground::level) return;
    // Looks up the player who made the attempt, not the current one, as the turn may already have
    // passed to the other.
    const PlayerView& player = view_.players[attempt_.player];
    if (player.wins > attempt_.wins)
        end_level_attempt(true);
    else if (player.losses > attempt_.losses)
        end_level_attempt(false);
}

void Bot::end_level_attempt(bool won) {
    // Closed first, so that the next round does not count the same result again.
    attempt_.open = false;
    (won ? tally_.levels_won : tally_.levels_lost) += 1;
    say(format("level %3d  player %d  %-4s %6.1f s  %3d turns%s%s", attempt_.level, attempt_.player,
               won ? "won" : "lost", now() - attempt_.started, attempt_.turns,
               attempt_.box.present ? "  bonus box" : "",
               attempt_.surprises ? format("  %d surprises", attempt_.surprises).c_str() : ""));
    // The count covers both players together. run() tests finished_ right after check_results, so
    // no further key is pressed.
    if (tally_.levels_won >= options_.levels) finished_ = true;
}

void Bot::end_stage_attempt() {
    attempt_.open = false;
    const double seconds = now() - attempt_.started;
    const PlayerView& player = view_.players[attempt_.player];
    std::string result;
    switch (attempt_.ground) {
    case Ground::challenge: {
        // A bonus above zero is the sign of a win; nothing else is asked.
        const bool won = view_.stage_bonus > 0;
        (won ? tally_.challenges_won : tally_.challenges_lost) += 1;
        result = format("challenge \"%s\" %s", challenge_name(attempt_.stage),
                        won ? format("won, bonus %.0f", view_.stage_bonus).c_str() : "lost");
        break;
    }
    case Ground::bonus:
        ++tally_.bonus_stages;
        // The warp zone's heading is tested first, because reaching it is the result whatever the
        // bonus says.
        result = grid_.contains("WARP  ZONE") ? "bonus stage: the 1, to the warp zone"
                 : view_.stage_bonus > 0 ? format("bonus stage: %.0f points", view_.stage_bonus)
                                         : "bonus stage: no bonus";
        break;
    case Ground::warp:
        ++tally_.warps;
        // The level saved at the start tells the outcome: from 4 to 9 reads "to level 9", while an
        // unchanged level counts as lost.
        result = player.level != attempt_.level
                     ? format("warp zone: to level %d", player.level)
                     : format("warp zone: lost, level %d stays", player.level);
        // Taken here as well as in begin_attempt, since the run may end before another attempt
        // begins.
        if (player.level > tally_.highest_level) tally_.highest_level = player.level;
        break;
    case Ground::level:
        return;
    }
    say(format("level %3d  player %d  %s  %.1f s  %d turns", attempt_.level, attempt_.player,
               result.c_str(), seconds, attempt_.turns));
}

void Bot::summary(const std::string& ending) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start_).count();
    // Players are numbered from 1. The figures come from the last state read, as the game has
    // already been closed.
    for (int p = 1; p <= options_.players; ++p)
        say(format("player %d: level %d, %d lives, %d hearts, score %.0f", p,
                   view_.players[p].level, view_.players[p].lives, view_.players[p].hearts,
                   view_.players[p].score));
    say(format("summary: %d levels won, %d lost; highest level %d; challenge stages %d won, %d "
               "lost; %d bonus stages, %d warp zones; %d surprises, %d refused turns; %.0f "
               "emulated s in %.1f s; %s; %s",
               tally_.levels_won, tally_.levels_lost, tally_.highest_level, tally_.challenges_won,
               tally_.challenges_lost, tally_.bonus_stages, tally_.warps, tally_.surprises,
               tally_.refusals, now(), wall, ending.c_str(), faulty_ ? "FAULTY" : "no fault"));
}
