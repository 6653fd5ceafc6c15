/*
 * Runs the level's clock, status panel and one-life warning by direct calls on emulated time, and
 * judges them by the screen, the queued sounds and the shared state. A test first sets fields of
 * state or of the current player, then makes the call, then takes a ScreenShot. Rows are counted
 * in two ways: rows[] starts at 0, while text() and colour() start at 1, so rows[28] and
 * colour(29, ...) are the same line.
 */
#include "play/level_clock.h"
#include "play_screen.h"

#include <cmath>

namespace {

using LevelClock = LevelPlay;

// The clock as a level starts: the last update is long past, so the first tick updates at once.
void start_clock(double time_limit) {
    state.time_limit = time_limit;
    state.level_start = std::floor(clock_seconds());
    state.last_tick = state.level_start - 5;
}

TEST_F(LevelClock, TimeRunsOutAtTheFirstUpdateThatReachesTheLimit) {
    for (int sound : {1, 0}) {
        state.sound_on = sound;
        ScriptedKeys keys({});
        start_clock(30);
        const std::int64_t started = emulated_ns();
        std::vector<double> shown;
        // The tick that returns true ends the loop before its time is noted, so shown stops at 29
        // although state.elapsed has reached 30.
        while (!clock_tick())
            if (shown.empty() || shown.back() != state.elapsed) shown.push_back(state.elapsed);
        EXPECT_EQ(state.elapsed, 30);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), 0);
        EXPECT_EQ(shown.back(), 29);
        // start_clock rounds the start down to a whole second, so part of the first second may
        // already be gone: from 100.7 a limit of 30 is reached at 130, after 29.3 seconds.
        EXPECT_GE(emulated_ns() - started, 29 * seconds);
        EXPECT_LT(emulated_ns() - started, 31 * seconds);

        const ScreenShot screen = ScreenShot::now();
        // The update that expires adds its message but leaves the 29 already on the row;
        // check_clock, tested below, shows the new time beside the message.
        EXPECT_EQ(screen.rows[26], row_with({{14, " 29 "}, {24, "Time has expired"}}));
        EXPECT_EQ(tones_queued(keys.sounds, 200, 44), sound);
    }
}

TEST_F(LevelClock, TicksWithinASecondChangeNothing) {
    ScriptedKeys keys({});
    start_clock(30);
    state.last_tick = clock_seconds();
    // A value the clock would not arrive at here, so that any update shows up as a change.
    state.elapsed = 7;
    EXPECT_FALSE(clock_tick());
    // Raised beforehand to prove that check_clock clears the flag itself even when no update is
    // due.
    state.status_flag = 1;
    check_clock();
    EXPECT_EQ(state.status_flag, 0);
    EXPECT_EQ(state.elapsed, 7);
    EXPECT_TRUE(ScreenShot::now().blank());
}

TEST_F(LevelClock, CheckClockShowsTheElapsedTimeAndTheExpiry) {
    ScriptedKeys keys({});
    start_clock(10);
    state.level_start -= 4;
    check_clock();
    EXPECT_EQ(state.status_flag, 0);
    EXPECT_EQ(state.elapsed, 4);
    EXPECT_EQ(ScreenShot::now().rows[26], row_with({{14, " 4 "}}));

    state.level_start -= 8;
    // Makes another update due; without it the second check could fall in the same second as the
    // first and change nothing. The elapsed time is then 4 + 8 = 12, which is kept as it is and
    // not cut to the limit of 10.
    state.last_tick -= 1;
    check_clock();
    EXPECT_EQ(state.status_flag, 1);
    EXPECT_EQ(state.elapsed, 12);
    EXPECT_EQ(ScreenShot::now().rows[26], row_with({{14, " 12 "}, {24, "Time has expired"}}));
    EXPECT_EQ(tones_queued(keys.sounds, 200, 44), 1);
}

void set_up_panel(double hearts, double time_protected) {
    PlayerRow& row = player();
    state.time_limit = 30;
    row.level = 7;
    row.score = 1234;
    row.wins = 3;
    row.losses = 2;
    row.lives = 5;
    row.hearts = hearts;
    row.time_protected = time_protected;
    // The hearts are held twice, as a number in the player's row and as a string of heart
    // characters in state, and the two must agree.
    state.hearts_text = std::string(std::size_t(hearts), char(heart_code));
}

TEST_F(LevelClock, StatusPanelShowsTheLevelTheScoreAndTheLegend) {
    set_up_panel(2, 0);
    draw_status_panel();
    const ScreenShot screen = ScreenShot::now();
    EXPECT_EQ(screen.rows[25],
              row_with({{1, "Time to beat: 30 "}, {48, "Wins:   3 "}, {63, "Level: 7 "}}));
    // No number follows the label: it fills columns 1 to 13, and the clock writes the time from
    // column 14.
    EXPECT_EQ(screen.rows[26],
              row_with({{1, "Elapsed Time:"}, {48, "Losses: 2 "}, {63, "Score: 1234  "}}));
    EXPECT_EQ(screen.rows[27], row_with({{1, "Player: 1 "}, {48, "Life:   5 "}, {63, "\3\3"}}));
    EXPECT_EQ(screen.colour(28, 63), 12);
    EXPECT_EQ(screen.rows[28], row_with({{46, "Heart, Pause, Sound, Concede, Quit"}}));
    // These columns hold the initials of the five words, in colour 12; the second letters, checked
    // next, are back in 14.
    for (int column : {46, 53, 60, 67, 76}) EXPECT_EQ(screen.colour(29, column), 12) << column;
    for (int column : {47, 54, 61, 68, 77}) EXPECT_EQ(screen.colour(29, column), 14) << column;
    EXPECT_EQ(current_text_color(), 14);
}

TEST_F(LevelClock, WithoutAHeartTheLegendStartsAtPause) {
    set_up_panel(0, 0);
    draw_status_panel();
    const ScreenShot screen = ScreenShot::now();
    // The seven columns of "Heart, " stay blank, so Pause keeps its place at column 53.
    EXPECT_EQ(screen.text(29, 46, 7), "       ");
    EXPECT_EQ(screen.text(29, 53, 27), "Pause, Sound, Concede, Quit");
    EXPECT_EQ(screen.colour(29, 53), 12);
    EXPECT_EQ(screen.text(28, 63, 3), "   ");
}

TEST_F(LevelClock, TimeProtectionShowsInWhite) {
    for (double protection : {0, 1}) {
        set_screen_mode();
        set_up_panel(1, protection);
        draw_status_panel();
        const ScreenShot screen = ScreenShot::now();
        EXPECT_EQ(screen.text(29, 1, 14),
                  protection == 1 ? "TIME PROTECTED" : std::string(14, ' '));
        EXPECT_EQ(screen.colour(29, 1), protection == 1 ? 2 : 0);
        EXPECT_EQ(current_text_color(), 14);
    }
}

TEST_F(LevelClock, OneLifeWarningOnlyWithOneLifeAndAHeart) {
    const struct {
        double lives, hearts;
        bool warned;
    } cases[] = {{1, 1, true}, {1, 0, false}, {2, 1, false}, {0, 3, false}};
    // Both conditions are exact at their edges: two lives with a heart give no warning, and
    // neither do no lives with three hearts.
    const std::string warning = "WARNING: You are down to 1 life, and a heart is available.";
    for (auto [lives, hearts, warned] : cases) {
        set_screen_mode();
        player().lives = lives;
        player().hearts = hearts;
        ScriptedKeys keys({});
        const std::int64_t started = emulated_ns();
        one_life_warning();
        const ScreenShot screen = ScreenShot::now();
        EXPECT_EQ(screen.text(14, 13, int(warning.size())) == warning, warned) << lives << hearts;
        EXPECT_EQ(tune_queued(keys.sounds, one_life_warning_tune), warned) << lives << hearts;
        if (warned) {
            EXPECT_EQ(screen.colour(14, 13), 12);
            EXPECT_GE(emulated_ns() - started, 1 * seconds);
        }
        EXPECT_EQ(current_text_color(), 14);
    }
}

TEST_F(LevelClock, OneLifeWarningIsSilentWithTheSoundOff) {
    state.sound_on = 0;
    player().lives = 1;
    player().hearts = 1;
    ScriptedKeys keys({{300 * ms, "k"}});
    const std::int64_t started = emulated_ns();
    one_life_warning();
    EXPECT_TRUE(keys.sounds.empty());
    // The key arrives at 300 ms and the warning must be over by 400 ms, yet poll_key still finds
    // the key: the warning does not use it up.
    EXPECT_LT(emulated_ns() - started, 400 * ms);
    EXPECT_EQ(poll_key(), "k");
}

} // namespace
