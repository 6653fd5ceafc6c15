#include "game/state_json.h"

#include "game/state.h"
#include "platform/json_text.h"

#include <span>

namespace {

std::string list(std::span<const Single> values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += json_number(values[i].value);
    }
    return out + "]";
}

struct Members {
    std::string text;

    void add(const char* name, const std::string& json) {
        if (!text.empty()) text += ", ";
        text += json_string(name) + ": " + json;
    }
    void add(const char* name, Single value) { add(name, json_number(value.value)); }
};

std::string row_json(PlayerRow& row) {
    Members m;
    m.add("level", row.level);
    m.add("wins", row.wins);
    m.add("losses", row.losses);
    m.add("lives", row.lives);
    m.add("time_left", row.time_left);
    m.add("score", row.score);
    m.add("hearts", row.hearts);
    m.add("hearts_used", row.hearts_used);
    m.add("challenge_played", list(row.challenge_played));
    m.add("difficulty", row.difficulty);
    m.add("score_weight", row.score_weight);
    m.add("time_weight", row.time_weight);
    m.add("max_time", row.max_time);
    m.add("win_streak", row.win_streak);
    m.add("time_protected", row.time_protected);
    Single fields[player_fields];
    for (int n = 1; n <= player_fields; ++n) fields[n - 1] = row.field(n);
    m.add("fields", list(fields));
    return "{" + m.text + "}";
}

} // namespace

std::string state_json_members() {
    Members m;
    m.add("PlayerTable",
          "[" + row_json(state.PlayerTable[1]) + ", " + row_json(state.PlayerTable[2]) + "]");
    m.add("player_count", state.player_count);
    m.add("current_player", state.current_player);
    m.add("players_this_pass", state.players_this_pass);
    m.add("play_mode", state.play_mode);
    m.add("sound_on", state.sound_on);
    m.add("time_scale", state.time_scale);
    m.add("slowdown_step", state.slowdown_step);
    m.add("time_limit", state.time_limit);
    m.add("level_start", state.level_start);
    m.add("last_tick", state.last_tick);
    m.add("elapsed", state.elapsed);
    m.add("status_flag", state.status_flag);
    m.add("snake_x", state.snake_x);
    m.add("snake_y", state.snake_y);
    m.add("step_x", state.step_x);
    m.add("step_y", state.step_y);
    m.add("turn_count", state.turn_count);
    m.add("blocked_up", state.blocked_up);
    m.add("blocked_down", state.blocked_down);
    m.add("blocked_left", state.blocked_left);
    m.add("blocked_right", state.blocked_right);
    m.add("tail_x", list(state.tail_x));
    m.add("tail_y", list(state.tail_y));
    m.add("tail_length", state.tail_length);
    m.add("tail_head", state.tail_head);
    m.add("tail_end", state.tail_end);
    m.add("window_left", state.window_left);
    m.add("window_right", state.window_right);
    m.add("box_size", state.box_size);
    m.add("box_count", state.box_count);
    m.add("box_colour", state.box_colour);
    m.add("blue_bonuses_left", state.blue_bonuses_left);
    m.add("hearts_text", json_string(state.hearts_text));
    m.add("heart_progress", state.heart_progress);
    m.add("progress_weight", state.progress_weight);
    m.add("top_ten_mark", list(std::span<const Single>(state.top_ten_mark).subspan(1)));
    m.add("top_ten_probe", state.top_ten_probe);
    m.add("top_ten_place", state.top_ten_place);
    m.add("special_stage", state.special_stage);
    m.add("stage_bonus", state.stage_bonus);
    m.add("bonus_stage_due", state.bonus_stage_due);
    m.add("file_step", state.file_step);
    m.add("key", json_string(state.key));
    m.add("redraw_start", state.redraw_start);
    m.add("redraw_time", state.redraw_time);
    return m.text;
}
