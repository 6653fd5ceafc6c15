/*
 * Defines the one state object and turns a field number into a reference to the PlayerRow member,
 * so callers can read and store through it.
 */
#include "game/state.h"

#include <cstdio>
#include <cstdlib>

GameState state;

Single& PlayerRow::field(int number) {
    switch (number) {
    case 1:
        return level;
    case 2:
        return wins;
    case 3:
        return losses;
    case 4:
        return lives;
    case 5:
        return time_left;
    case 6:
        return score;
    case 7:
        return hearts;
    case 8:
        return hearts_used;
    case 25:
        return difficulty;
    case 26:
        return score_weight;
    case 27:
        return time_weight;
    case 28:
        return max_time;
    case 29:
        return win_streak;
    case 30:
        return time_protected;
    default:
        break;
    }
    // The arrays are rebased to index 0: field 9 is challenge_played[0], field 17 is
    // challenge_played[8] and field 24 is unnamed[6].
    if (number >= 9 && number <= 17) return challenge_played[number - 9];
    if (number >= 18 && number <= 24) return unnamed[number - 18];
    std::fprintf(stderr, "tundo: player field %d does not exist\n", number);
    std::abort();
}
