/*
 * Runs the status screen for two players with timed keys, then checks the key queue, the text and
 * the colours.
 */
#include "game/game_status.h"
#include "play_screen.h"

namespace {

using GameStatus = LevelPlay;

TEST_F(GameStatus, ShowsBothPlayersAndLeavesTheKeyThatEndsTheWait) {
    state.player_count = 2;
    state.current_player = 2;
    state.PlayerTable[1].level = 4;
    state.PlayerTable[1].lives = 0;
    state.PlayerTable[1].score = 1500;
    state.PlayerTable[2].level = 12;
    state.PlayerTable[2].lives = 7;
    state.PlayerTable[2].score = 300;
    // The a is there from the start and must not end the wait; the k, a second later, does, and
    // stays queued for the next reader.
    KeysWithShots keys({{0, "a"}, {1 * seconds, "k"}});
    show_game_status();
    EXPECT_EQ(poll_key(), "k");
    EXPECT_EQ(poll_key(), "");
    EXPECT_EQ(current_text_color(), 14);

    const ScreenShot screen = ScreenShot::now();
    EXPECT_EQ(screen.rows[14], row_with({{35, "Player  2 "}}));
    EXPECT_EQ(screen.text(21, 34, 12), "Game  Status");
    EXPECT_EQ(screen.text(23, 16, 48), "Player 1  -  Level: 4    Life: 0    Score: 1500 ");
    EXPECT_EQ(screen.text(25, 16, 48), "Player 2  -  Level: 12   Life: 7    Score: 300  ");
    // The values stand here: the line starts at column 16, and "Player 1  -  Level: " takes 20
    // characters, so the level is at 36.
    for (int row : {23, 25})
        for (int column : {36, 47, 59}) EXPECT_EQ(screen.colour(row, column), 12) << row;
    EXPECT_EQ(screen.colour(23, 16), 14);
    EXPECT_EQ(screen.rows[28], row_with({{33, "Press any key"}}));
    // The box's corners and edges.
    for (auto [x, y] : {std::pair{95, 310}, {535, 430}, {300, 310}, {95, 370}, {535, 370}})
        EXPECT_EQ(screen.pixels[y * screen_width + x], 12) << x << "," << y;
}

} // namespace
