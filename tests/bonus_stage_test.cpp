/*
 * Plays the bonus stage and its warp zone with timed, scripted presses and checks what they leave
 * on the screen and in the game state. A test sets up the game with a fixed seed, hands its
 * presses to KeysWithShots and then calls run_bonus_stage, so the script must stand ready before
 * the stage starts. The numbers on the field are not written into the tests: they are read back
 * from the shots by colour and compared with the level and score afterwards.
 */
#include "field/field.h"
#include "game/number_text.h"
#include "game/state.h"
#include "level_setup.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/screen_state.h"
#include "play_screen.h"
#include "stages/bonus_stage.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

bool same(const Rgb6& a, const Rgb6& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A number as the screen shows it: the characters of the cells inked in its colour.
struct ShownNumber {
    std::set<int> rows;
    std::string digits;
    // Makes sense only when rows holds a single row, since the digits of two rows run together: 12
    // above 34 reads as 1234. With no digits std::stoi throws.
    int value() const { return std::stoi(digits); }
};

ShownNumber shown_in(const ScreenShot& shot, int colour) {
    ShownNumber number;
    for (int row = 1; row <= text_rows; ++row)
        for (int column = 1; column <= text_columns; ++column)
            if (shot.colour(row, column) == colour) {
                number.rows.insert(row);
                number.digits += shot.rows[row - 1][column - 1];
            }
    return number;
}

bool shows(const std::vector<ScreenShot>& shots, int row, int column, const std::string& text) {
    // One shot is enough, as a message may be gone again by the next look.
    return std::any_of(shots.begin(), shots.end(), [&](const ScreenShot& shot) {
        return shot.text(row, column, int(text.size())) == text;
    });
}

// Looks at the screen without pressing anything.
Press look(std::int64_t after_ns) {
    return {after_ns, "", [] {}};
}

// Once the snake rests below the launch bar, the pixel ahead becomes a number of `colour`.
Press strike(std::int64_t after_ns, int colour) {
    return {after_ns, "", [colour] {
                EXPECT_EQ(state.snake_y, 374) << "the snake rests below the launch bar";
                set_pixel(state.snake_x + state.step_x, state.snake_y + state.step_y, colour);
            }};
}

// The key that makes the stop look at the pixel ahead again.
Press again(std::int64_t after_ns) {
    return {after_ns, "x"};
}

class BonusStage : public ::testing::Test {
  protected:
    void set_up(double level, double difficulty, std::uint32_t seed) {
        set_screen_mode();
        // Taken after the mode is set and before the stage runs, as the colours that must be back
        // at its end.
        default_palette = current_palette();
        set_up_one_player(level);
        player().difficulty = difficulty;
        player().score = 500;
        state.box_size = 20;
        state.time_scale = 1;
        // The seed comes last, so that nothing drawn during the setup can shift the numbers of the
        // stage.
        restore_random_state(seed);
    }
    void expect_default_palette() {
        for (int colour = 0; colour < 16; ++colour)
            EXPECT_TRUE(same(current_palette()[colour], default_palette[colour])) << colour;
    }
    void expect_stage_look(const ScreenShot& shot, const std::array<Rgb6, 16>& palette,
                           int last_colour) {
        // The numbers differ in colour index but all look alike to the player. That is why the
        // tests can tell them apart by index while the screen gives no hint which is which.
        for (int colour = 3; colour <= last_colour; ++colour)
            EXPECT_TRUE(same(palette[colour], Rgb6{63, 0, 63})) << colour;
        for (int x = int(state.window_left); x <= int(state.window_right); ++x)
            EXPECT_EQ(shot.pixels[screen_width + x], border_colour) << "the window is closed";
        EXPECT_EQ(shot.text(26, 1, 17), "Time to beat: 20 ");
        EXPECT_EQ(shot.text(27, 1, 13), "Elapsed Time:");
    }

    std::array<Rgb6, 16> default_palette{};
};

TEST_F(BonusStage, SevenNumbersOnDistinctRowsAndTheLossByTime) {
    const struct {
        double difficulty;
        std::uint32_t seed;
    } cases[] = {{1, 12345}, {5, 777}, {9, 4242}};
    for (const auto& c : cases) {
        set_up(4, c.difficulty, c.seed);
        std::array<Rgb6, 16> palette{};
        // The palette is copied while the stage runs, because the default one is back once it
        // ends. The looks from 21 seconds on lie past the 20 seconds to beat; the stage may end
        // before the last of them, so two shots are enough.
        KeysWithShots keys({{2 * seconds, "", [&] { palette = current_palette(); }},
                            look(21 * seconds),
                            look(22 * seconds),
                            look(23 * seconds)});
        run_bonus_stage();

        ASSERT_GE(keys.shots.size(), 2u);
        const ScreenShot& stage = keys.shots[0];
        expect_stage_look(stage, palette, 9);
        EXPECT_EQ(stage.text(27, 63, 10), "Bonus: 0  ");
        std::set<int> rows;
        for (int colour = 3; colour <= 9; ++colour) {
            const ShownNumber number = shown_in(stage, colour);
            ASSERT_EQ(number.rows.size(), 1u) << colour;
            rows.insert(*number.rows.begin());
            EXPECT_GE(*number.rows.begin(), 2);
            EXPECT_LE(*number.rows.begin(), 22);
            // The last colour is the 1 that opens the warp zone, not an amount, so the range below
            // does not hold for it.
            if (colour == 9) {
                EXPECT_EQ(number.value(), 1);
                continue;
            }
            EXPECT_GE(number.value(), 100) << colour;
            // The top grows with the difficulty: 3599 at 1, 17599 at 5 and 31599 at 9.
            EXPECT_LE(number.value(), 99 + 3500 * c.difficulty) << colour;
        }
        EXPECT_EQ(rows.size(), 7u) << "no two numbers share a row";

        EXPECT_TRUE(shows(keys.shots, 28, 27, " No Bonus!!"));
        // Running out of time still moves the player on from level 4 to 5; only the bonus is lost.
        EXPECT_EQ(player().level, 5);
        EXPECT_EQ(player().score, 500);
        EXPECT_EQ(state.stage_bonus, 0);
        EXPECT_EQ(state.blocked_up + state.blocked_down + state.blocked_left + state.blocked_right,
                  0);
        EXPECT_TRUE(ScreenShot::now().blank());
        expect_default_palette();
    }
}

TEST_F(BonusStage, StrikingAnAmountCollectsItAndRaisesTheLevel) {
    for (int colour = 3; colour <= 8; ++colour) {
        set_up(7, 3, 2024);
        // The strike only paints the pixel. The key 100 ms later makes the stop notice it, and the
        // look at 3 seconds catches the bonus line.
        KeysWithShots keys(
            {strike(2 * seconds, colour), again(2 * seconds + 100 * ms), look(3 * seconds)});
        run_bonus_stage();

        ASSERT_EQ(keys.shots.size(), 3u);
        // Read from the shot of the strike, while the number still stands on the field; an amount
        // of 250 must then give a score of 750.
        const int amount = shown_in(keys.shots[0], colour).value();
        EXPECT_EQ(state.stage_bonus, amount) << colour;
        EXPECT_EQ(player().level, 8);
        EXPECT_EQ(player().score, 500 + amount);
        const std::string shown = number_text(amount);
        // The label "Bonus: " starts at column 63 and is seven characters long, so its value
        // starts at 70.
        EXPECT_EQ(keys.shots[2].text(27, 70, int(shown.size())), shown) << colour;
        expect_default_palette();
    }
}

TEST_F(BonusStage, TheOneOpensTheWarpZoneWhoseNumberStruckSetsTheLevel) {
    const struct {
        double level;
        std::uint32_t seed;
    } cases[] = {{3, 99}, {40, 31337}, {85, 5}};
    for (const auto& c : cases) {
        set_up(c.level, 2, c.seed);
        std::array<Rgb6, 16> palette{};
        // The first strike opens the warp zone, whose notice shows at 3 seconds and whose field
        // stands by 9. The palette is copied at that fourth press, 10 ms before the second strike
        // paints its pixel, so that it belongs to the warp field.
        KeysWithShots keys({strike(2 * seconds, 9),
                            again(2 * seconds + 100 * ms),
                            look(3 * seconds),
                            {9 * seconds, "", [&] { palette = current_palette(); }},
                            strike(9 * seconds + 10 * ms, 11),
                            again(9 * seconds + 100 * ms)});
        run_bonus_stage();

        ASSERT_EQ(keys.shots.size(), 6u);
        EXPECT_EQ(keys.shots[2].rows[14], row_with({{35, "WARP  ZONE"}}));
        const ScreenShot& warp = keys.shots[3];
        expect_stage_look(warp, palette, 11);
        EXPECT_EQ(warp.text(27, 63, 6), "      ") << "no bonus shown in the warp zone";
        // A later number may cover an earlier one; the last one is always whole.
        std::set<int> targets;
        for (int colour = 3; colour <= 11; ++colour) {
            const ShownNumber number = shown_in(warp, colour);
            // A number wholly covered leaves no cell in its colour, and value() would throw on it.
            if (number.rows.size() != 1 || number.digits.empty()) continue;
            EXPECT_TRUE(targets.insert(number.value()).second) << "targets are distinct";
            // Level 3 gives targets from 1 to 29, as 3 - 8 is below 1; level 40 gives 32 to 66.
            EXPECT_GE(number.value(), std::max(1.0, c.level - 8));
            EXPECT_LE(number.value(), c.level + 26);
        }
        EXPECT_GE(targets.size(), 7u);

        // The number struck becomes the level as it stands, with no further level added for
        // finishing the stage.
        EXPECT_EQ(player().level, shown_in(warp, 11).value());
        EXPECT_EQ(player().score, 500) << "the 1 gives no points";
        EXPECT_TRUE(ScreenShot::now().blank());
        expect_default_palette();
    }
}

TEST_F(BonusStage, ALostWarpZoneLeavesTheLevel) {
    set_up(12, 2, 8080);
    std::vector<Press> presses{strike(2 * seconds, 9), again(2 * seconds + 100 * ms)};
    // The warp zone has its own 20 seconds, which begin some time after the notice, so a look each
    // second covers the span in which the loss can fall.
    for (int second = 24; second <= 32; ++second) presses.push_back(look(second * seconds));
    KeysWithShots keys(presses);
    run_bonus_stage();

    EXPECT_TRUE(shows(keys.shots, 28, 27, "You lose!!"));
    // Unlike a loss in the first field, which raises the level by one, this one keeps it at 12.
    EXPECT_EQ(player().level, 12);
    EXPECT_EQ(player().score, 500);
    EXPECT_EQ(state.stage_bonus, 0);
    EXPECT_TRUE(ScreenShot::now().blank());
    expect_default_palette();
}

} // namespace
