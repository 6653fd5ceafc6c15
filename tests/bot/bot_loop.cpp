/*
 * Plays the game as a loop of looks: each round reads the state, settles a won or lost level, and
 * then follows a moving snake, hands a resting one to at_stop or answers the prompt on the screen.
 * The text grid is read only when the snake has not moved since the last look, and the frame
 * buffer only on a field whose snake is at rest. The stops remembered between rounds belong to one
 * stay on the field and are dropped when another screen shows. The loop ends when the game is
 * finished, a fault is recorded or a look fails, and run() then closes the link and reports.
 */
#include "bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A prompt that shows again this long after its key was pressed missed the key: the game empties
// the keyboard before some of its waits.
constexpr double press_again_after = 1.0;
// Well under press_again_after, so a prompt that stays is looked at a few times before its key
// goes out again: at 0.3 s a look, about 1.2 s after the first press.
constexpr double prompt_pause = 0.3;
constexpr double card_pause = 0.25;
// Counted in real seconds: it catches a run whose emulated clock itself stands still, which the
// patience option cannot notice.
constexpr double wall_patience = 120;

} // namespace

Bot::Bot(const BotOptions& options) : options_(options) {
    log_ = std::fopen(path("bot-log.txt").c_str(), "w");
}

Bot::~Bot() {
    if (log_) std::fclose(log_);
}

int Bot::run() {
    wall_start_ = wall_progress_ = std::chrono::steady_clock::now();
    std::string error;
    if (!log_ || !link_.start(options_.tundo, options_.out, options_.seed_time, error)) {
        std::fprintf(stderr, "tundo_bot: %s\n", log_ ? error.c_str() : "cannot write the log");
        return 2;
    }
    while (!finished_ && !faulty_) {
        if (out_of_patience()) break;
        if (!look_at_state()) break;
        // Comes before the movement test, so that a level's result is taken from the counters even
        // while the snake's place is changing.
        check_results();
        if (finished_) break;
        const Stop here{view_.snake_x, view_.snake_y, dir_of(view_.step_x, view_.step_y)};
        // A changed place means the snake is under way; the text and the frame are left unread
        // until two looks agree.
        if (last_seen_ && *last_seen_ != here) {
            moved(here);
            continue;
        }
        if (!look_at_text()) break;
        const Screen screen = classify(grid_);
        if (screen != screen_) progress();
        screen_ = screen;
        // A stage has no counter of its own, so leaving the field closes it, while this round's
        // view and grid still show the outcome. Levels are closed by check_results instead.
        if (attempt_.open && attempt_.ground != Ground::level && screen != Screen::field &&
            screen != Screen::field_ended)
            end_stage_attempt();
        if (screen == Screen::field)
            on_field();
        else {
            // A place kept across a prompt would make the next field look like a move, and teach
            // moved() a false pace.
            last_seen_.reset();
            turned_at_.reset();
            expected_.reset();
            answer(screen);
        }
    }
    bool clean = false;
    // Why the link broke, unless the bot itself ended the game.
    const std::string broke = finished_ ? "" : link_.failure();
    const std::string exit = link_.finish(clean);
    if (!clean)
        fault("the game's run ended badly: " + exit + (broke.empty() ? "" : "; " + broke));
    else if (!broke.empty() && !faulty_)
        fault(broke + " (" + exit + ")");
    summary("the game: " + exit);
    return faulty_ ? 1 : 0;
}

// A failed look is a fault here only while the game still runs; if it has exited, run() gives the
// reason from the link. The two looks below follow the same rule.
bool Bot::look_at_state() {
    if (link_.output("state", "s") && read_game_view(path("s.json"), view_)) return true;
    if (link_.running()) fault("the state could not be read");
    return false;
}

bool Bot::look_at_text() {
    if (link_.output("text", "t") && read_text_grid(path("t.txt"), grid_)) return true;
    if (link_.running()) fault("the text grid could not be read");
    return false;
}

bool Bot::look_at_frame() {
    if (link_.output("shot", "f") && read_frame(path("f.fb"), frame_)) return true;
    if (link_.running()) fault("the frame buffer could not be read");
    return false;
}

void Bot::progress() {
    last_progress_ = now();
    wall_progress_ = std::chrono::steady_clock::now();
}

// Both idle times start again at progress(), while the wall limit counts from the start of the run
// and is off at 0. Giving up is recorded as a fault, so the run exits with 1.
bool Bot::out_of_patience() {
    const auto wall = std::chrono::steady_clock::now();
    const double wall_idle = std::chrono::duration<double>(wall - wall_progress_).count();
    const double wall_total = std::chrono::duration<double>(wall - wall_start_).count();
    char why[200];
    if (now() - last_progress_ > options_.patience)
        std::snprintf(why, sizeof why, "nothing moved for %.0f emulated seconds",
                      options_.patience);
    else if (wall_idle > wall_patience)
        std::snprintf(why, sizeof why, "nothing moved for %.0f seconds of wall time",
                      wall_patience);
    else if (options_.wall_limit > 0 && wall_total > options_.wall_limit)
        std::snprintf(why, sizeof why, "the run took longer than %.0f seconds",
                      options_.wall_limit);
    else
        return false;
    fault(std::string("gave up: ") + why + " (screen: " + screen_name(screen_) + ")");
    return true;
}

void Bot::answer(Screen screen) {
    // Each prompt is answered once; again only when it still shows after a while.
    if (screen == last_answered_ && now() - answered_at_ < press_again_after) {
        link_.wait(prompt_pause);
        return;
    }
    bool answered = true;
    switch (screen) {
    case Screen::title:
        // Only the bot's own "n" to the play-again question ends a game it has begun.
        if (game_begun_) return fault("the game went back to its title menu by itself");
        link_.press(options_.players == 2 ? "b" : "a");
        break;
    case Screen::game_type:
        game_begun_ = true;
        link_.press("a");
        break;
    case Screen::difficulty:
        link_.press(std::to_string(options_.difficulty));
        break;
    case Screen::difficulty_ok:
    case Screen::continue_question:
        link_.press("y");
        break;
    case Screen::save_question:
    case Screen::quit_question:
        link_.press("n");
        break;
    case Screen::any_key:
    case Screen::game_over:
        link_.press("Space");
        break;
    case Screen::name_entry:
        link_.type("BOT");
        link_.press("Enter");
        break;
    case Screen::heart_menu:
        link_.press("1");
        break;
    case Screen::play_again:
        // Setting finished_ ends the loop and makes run() skip the link's failure text, since the
        // bot itself closes the game here.
        note("the game is over");
        finished_ = true;
        link_.press("n");
        return;
    default:
        // Cards and unknown screens get no key, only a short wait, and leave the record of the
        // last answered prompt alone.
        answered = false;
    }
    if (answered) {
        last_answered_ = screen;
        answered_at_ = now();
    }
    link_.wait(answered ? prompt_pause : card_pause);
}

void Bot::on_field() {
    const Stop here{view_.snake_x, view_.snake_y, dir_of(view_.step_x, view_.step_y)};
    if (!last_seen_) {
        // A first look: the snake's place means nothing until a second one agrees.
        last_seen_ = here;
        last_seen_at_ = now();
        link_.wait(0.002);
        return;
    }
    if (!view_.key.empty()) {
        // Still or not, the game reads no key yet: an object's tune holds it while the sound
        // queue is full, and a key pressed now would be read at a later stop.
        link_.wait(0.01);
        return;
    }
    if (!look_at_frame()) return;
    // A snake without a direction counts as having nothing ahead, so it is waited for; a nonzero
    // pixel in front means that it has come to a stop.
    const int ahead =
        here.dir < 0 ? 0 : frame_.at(here.x + dir_dx[here.dir], here.y + dir_dy[here.dir]);
    if (ahead == 0) {
        // Not yet off, or crawling after many crosses.
        link_.wait(0.01);
        return;
    }
    at_stop(ground_of(grid_, frame_, view_));
}

void Bot::moved(const Stop& here) {
    const bool stage = attempt_.open && attempt_.ground != Ground::level;
    // The pace is learnt from straight runs, level play and stages apart.
    const int steps = std::abs(here.x - last_seen_->x) + std::abs(here.y - last_seen_->y);
    const double seconds = now() - last_seen_at_;
    // The look that finds the snake at its expected stop is left out of the pace, because part of
    // that time may have been spent standing.
    const bool at_end = expected_ && here.x == expected_->x && here.y == expected_->y;
    // The distance along the heading equals the sum of both distances only on a straight run: 20
    // across gives 20 and 20, but 20 across and 5 down gives 20 and 25 and is skipped. With the
    // heading unchanged the place must differ, so steps is at least 1.
    if (!at_end && here.dir == last_seen_->dir && here.dir >= 0 && seconds > 0 &&
        (here.x - last_seen_->x) * dir_dx[here.dir] + (here.y - last_seen_->y) * dir_dy[here.dir] ==
            steps) {
        double& pace = seconds_per_step_[stage];
        // A running average: from 0.0005, a run of 20 steps in 0.02 s gives 0.7 * 0.0005 + 0.3 *
        // 0.001 = 0.00065.
        pace = 0.7 * pace + 0.3 * seconds / steps;
    }
    last_seen_ = here;
    last_seen_at_ = now();
    progress();
    double wait = 0.01;
    if (expected_ && last_seen_ && expected_->dir == last_seen_->dir) {
        const int left =
            std::abs(expected_->x - last_seen_->x) + std::abs(expected_->y - last_seen_->y);
        // Sleeps about until the expected stop once the snake heads that way: 30 steps left at
        // 0.0005 make 0.015 s. The bounds keep a poor pace from looking too often or far too late.
        wait = std::clamp(left * seconds_per_step_[stage], 0.0005, 0.02);
    }
    link_.wait(wait);
}
