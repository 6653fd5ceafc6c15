// Whole games played by the bot through the real executable: the menus, the level cards, the
// prompts between levels and the levels themselves, with the game never failing on the way.
#include "run_helpers.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

struct BotGame {
    const char* name;
    int players;
    int levels;
    int difficulty;
    bool stages; // long enough to meet a challenge stage, a bonus stage and a warp zone
};

const BotGame games[] = {
    {"OnePlayerWinsThreeLevels", 1, 3, 5, false},
    {"TwoPlayersWinTwoLevelsEach", 2, 4, 3, false},
    // From 09:15:00 at difficulty 1 the 38th level leads on to a bonus stage and its warp zone.
    {"OnePlayerPlaysChallengesABonusStageAndAWarpZone", 1, 39, 1, true},
};

void PrintTo(const BotGame& game, std::ostream* out) {
    *out << game.name;
}

class BotPlays : public testing::TestWithParam<BotGame> {};

RunResult play(const TempDir& dir, const BotGame& game) {
    return run_in(dir, std::string("'") + TUNDO_BOT_EXE + "' --tundo '" + TUNDO_EXE +
                           "' --out bot --players " + std::to_string(game.players) + " --levels " +
                           std::to_string(game.levels) + " --difficulty " +
                           std::to_string(game.difficulty) + " --seed-time 09:15:00");
}

TEST_P(BotPlays, WinsItsLevelsAndKeepsAScriptThatReplaysThem) {
    const BotGame& game = GetParam();
    TempDir dir;
    const RunResult run = play(dir, game);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("FAULT"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("summary: " + std::to_string(game.levels) + " levels won, 0 lost"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("; 0 surprises"), std::string::npos) << run.out;
    // Each player wins as many levels, each reached by the win before it or by a warp zone.
    const std::regex step(R"(level +(\d+)  player (\d)  (won|warp zone: to level (\d+)))");
    int next[3] = {0, 1, 1}, wins[3] = {0, 0, 0};
    for (auto line = std::sregex_iterator(run.out.begin(), run.out.end(), step);
         line != std::sregex_iterator(); ++line) {
        const int level = std::stoi((*line)[1]), player = std::stoi((*line)[2]);
        if ((*line)[4].matched) {
            next[player] = std::stoi((*line)[4]);
            continue;
        }
        EXPECT_EQ(level, next[player]) << line->str() << "\n" << run.out;
        next[player] = level + 1;
        ++wins[player];
    }
    for (int player = 1; player <= game.players; ++player)
        EXPECT_EQ(wins[player], game.levels / game.players) << run.out;
    if (game.stages) {
        std::smatch met;
        ASSERT_TRUE(std::regex_search(
            run.out, met,
            std::regex(R"(challenge stages (\d+) won, \d+ lost; (\d+) bonus stages, (\d+) warp)")))
            << run.out;
        for (int kind = 1; kind <= 3; ++kind) EXPECT_GE(std::stoi(met[kind]), 1) << run.out;
    }

    // The script the bot sent, played again in a fresh folder, is the very same game.
    std::filesystem::create_directory(dir.path / "replay");
    const RunResult replay = run_in(dir, std::string("cd replay && '") + TUNDO_EXE +
                                             "' --headless --script ../bot/bot-script.txt --out .");
    ASSERT_EQ(replay.status, 0) << replay.err;
    const std::string last_state = read_file(dir / "bot/s.json");
    EXPECT_FALSE(last_state.empty());
    EXPECT_EQ(read_file(dir / "replay/s.json"), last_state);
    EXPECT_EQ(read_file(dir / "replay/f.fb"), read_file(dir / "bot/f.fb"));
}

INSTANTIATE_TEST_SUITE_P(Games, BotPlays, testing::ValuesIn(games),
                         [](const testing::TestParamInfo<BotGame>& info) {
                             return std::string(info.param.name);
                         });

TEST(Bot, ABadCommandLineIsRefused) {
    TempDir dir;
    const RunResult run = run_in(dir, std::string("'") + TUNDO_BOT_EXE + "' --levels 0");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: tundo_bot"), std::string::npos) << run.err;
}

TEST(Bot, AGameThatCannotStartIsAFault) {
    TempDir dir;
    write_file(dir / "broken", "#!/bin/sh\nexit 3\n");
    const RunResult run = run_in(dir, "chmod +x broken && '" + std::string(TUNDO_BOT_EXE) +
                                          "' --tundo ./broken --out bot --levels 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("FAULT"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("exit status 3"), std::string::npos) << run.out;
}

} // namespace
