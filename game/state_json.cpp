/*
 * Writes the game state out in two forms, as JSON members and as a hash, from a single walk over
 * its values. walk_state calls number, numbers, text and rows on whichever output it is given, and
 * walk_row does the same for one player. JsonOut builds text from those calls, while DigestOut
 * ignores the names and feeds the values to the caller's hash. Both read the global state directly
 * and change nothing in it.
 */
#include "game/state_json.h"

#include "game/state.h"
#include "numbers/float_bits.h"
#include "numbers/json_text.h"

#include <span>

namespace {

// Every value of the state, named, in one order: the JSON form writes them so and the digest
// hashes them so.
template <class Out>
void walk_row(Out& out, PlayerRow& row) {
    out.number("level", row.level);
    out.number("wins", row.wins);
    out.number("losses", row.losses);
    out.number("lives", row.lives);
    out.number("time_left", row.time_left);
    out.number("score", row.score);
    out.number("hearts", row.hearts);
    out.number("hearts_used", row.hearts_used);
    out.numbers("challenge_played", row.challenge_played);
    out.number("difficulty", row.difficulty);
    out.number("score_weight", row.score_weight);
    out.number("time_weight", row.time_weight);
    out.number("max_time", row.max_time);
    out.number("win_streak", row.win_streak);
    out.number("time_protected", row.time_protected);
    // The row again, by field number. This repeats the named values above and adds fields 18 to
    // 24, which have no member of their own in the output.
    Single fields[player_fields];
    for (int n = 1; n <= player_fields; ++n) fields[n - 1] = row.field(n);
    out.numbers("fields", fields);
}

// The order of these calls is part of both forms: moving, adding or dropping one changes the JSON
// and the digest together, so digests taken before no longer compare with new ones.
template <class Out>
void walk_state(Out& out) {
    out.rows("PlayerTable", [&](int n) { walk_row(out, state.PlayerTable[n]); });
    out.number("player_count", state.player_count);
    out.number("current_player", state.current_player);
    out.number("players_this_pass", state.players_this_pass);
    out.number("play_mode", state.play_mode);
    out.number("sound_on", state.sound_on);
    out.number("time_scale", state.time_scale);
    out.number("slowdown_step", state.slowdown_step);
    out.number("time_limit", state.time_limit);
    out.number("level_start", state.level_start);
    out.number("last_tick", state.last_tick);
    out.number("elapsed", state.elapsed);
    out.number("status_flag", state.status_flag);
    out.number("snake_x", state.snake_x);
    out.number("snake_y", state.snake_y);
    out.number("step_x", state.step_x);
    out.number("step_y", state.step_y);
    out.number("turn_count", state.turn_count);
    out.number("blocked_up", state.blocked_up);
    out.number("blocked_down", state.blocked_down);
    out.number("blocked_left", state.blocked_left);
    out.number("blocked_right", state.blocked_right);
    out.numbers("tail_x", state.tail_x);
    out.numbers("tail_y", state.tail_y);
    out.number("tail_length", state.tail_length);
    out.number("tail_head", state.tail_head);
    out.number("tail_end", state.tail_end);
    out.number("window_left", state.window_left);
    out.number("window_right", state.window_right);
    out.number("box_size", state.box_size);
    out.number("box_count", state.box_count);
    out.number("box_colour", state.box_colour);
    out.number("blue_bonuses_left", state.blue_bonuses_left);
    out.text("hearts_text", state.hearts_text);
    out.number("heart_progress", state.heart_progress);
    out.number("progress_weight", state.progress_weight);
    // Slot 0 belongs to no player and is skipped, so the array written holds two values, player
    // 1's first.
    out.numbers("top_ten_mark", std::span<const Single>(state.top_ten_mark).subspan(1));
    out.number("top_ten_probe", state.top_ten_probe);
    out.number("top_ten_place", state.top_ten_place);
    out.number("special_stage", state.special_stage);
    out.number("stage_bonus", state.stage_bonus);
    out.number("bonus_stage_due", state.bonus_stage_due);
    out.number("file_step", state.file_step);
    out.text("key", state.key);
    out.number("redraw_start", state.redraw_start);
    out.number("redraw_time", state.redraw_time);
}

// Collects members without the braces around them, so the caller can place them inside an object
// of its own.
struct JsonOut {
    std::string json;
    bool first = true;

    // Puts the separator before a member rather than after it, so no comma is left over at the
    // end. `first` tells whether the object now being written is still empty.
    void name(const char* name) {
        if (!first) json += ", ";
        first = false;
        json += json_string(name) + ": ";
    }
    void number(const char* name, Single value) {
        this->name(name);
        json += json_number(value.value);
    }
    void numbers(const char* name, std::span<const Single> values) {
        this->name(name);
        json += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) json += ',';
            json += json_number(values[i].value);
        }
        json += ']';
    }
    void text(const char* name, std::string_view value) {
        this->name(name);
        json += json_string(value);
    }
    template <class Row>
    void rows(const char* name, Row row) {
        this->name(name);
        json += '[';
        for (int n = 1; n <= 2; ++n) {
            json += n == 1 ? "{" : ", {";
            // Each row opens a new object, whose first member must have no comma before it.
            first = true;
            row(n);
            json += '}';
        }
        json += ']';
        // Back in the outer object, where the array just written is itself a member, so the next
        // name needs its comma.
        first = false;
    }
};

// The values alone, without their names: each number as the four bytes of its bits, least
// significant first, each text as its length so and its bytes.
struct DigestOut {
    // A reference to the caller's hash: values are added to whatever it already holds, and it must
    // outlive this object.
    Fnv1a64& hash;

    // Hashing bits rather than values tells apart numbers that compare equal, such as 0 and -0.
    void number(const char*, Single value) { hash.add_u32(bits_of(value.value)); }
    void numbers(const char*, std::span<const Single> values) {
        // No count is hashed, as the arrays walked here all have a fixed size.
        for (const Single& value : values) hash.add_u32(bits_of(value.value));
    }
    void text(const char*, std::string_view value) {
        // The length goes first because a text varies in size; without it, the end of the text
        // could not be told from the start of the next value.
        hash.add_u32(std::uint32_t(value.size()));
        hash.add(value);
    }
    template <class Row>
    void rows(const char*, Row row) {
        for (int n = 1; n <= 2; ++n) row(n);
    }
};

} // namespace

std::string state_json_members() {
    JsonOut out;
    walk_state(out);
    return out.json;
}

void hash_state(Fnv1a64& hash) {
    DigestOut out{hash};
    walk_state(out);
}
