// tundo --verify and the replays of recordings, through the real executables: what a recording
// scores wherever it was made, the files it plays against, where it goes out of step, and the
// files it refuses.
#include "run_helpers.h"
#include "saved_game_fixture.h"
#include "xvfb.h"

#include "game/version.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string tundo() {
    return std::string("'") + TUNDO_EXE + "'";
}

// On a real X server, with what SDL's X11 video leaks told apart from the game's in a build
// that looks for leaks.
std::string on_x(const XvfbDisplay& x_server) {
    return std::string("LSAN_OPTIONS=suppressions=") + TUNDO_SOURCE_DIR +
           "/tests/x11_leaks.supp:print_suppressions=0 DISPLAY=" + x_server.display() + " ";
}

// The window on an X server of its own, never pausing, with the test's settings folder.
std::string in_window(const XvfbDisplay& x_server, const std::string& options) {
    return on_x(x_server) + tundo() + " --no-pause-when-inactive --mute " + options;
}

// A new game at difficulty 5 whose snake turns a few times on its first level, then left
// with q at a stop: the game over, and no to playing again.
const std::string short_game = "start 10:15:30.25\nwait 2\npress a\nwait 0.5\npress a\nwait 0.5\n"
                               "press 5\nwait 0.5\npress y\nwait 1\npress Space\nwait 1\npress "
                               "Left\nwait 0.7\npress Up\nwait 2\npress q\nwait 4\npress n\n";

RunResult verify(const TempDir& dir, const std::string& recording) {
    return run_in(dir, tundo() + " --verify " + recording);
}

std::string without_date(const std::string& json) {
    return std::regex_replace(json, std::regex(R"(,"date":"[^"]*")"), "");
}

// The recording of `script` played headless in `dir`, from the files there.
std::string record_headless(const TempDir& dir, const std::string& script,
                            const std::string& name = "r.tundorec") {
    write_file(dir / "script.txt", script);
    const RunResult run =
        run_in(dir, tundo() + " --headless --script script.txt --out . --record " + name);
    EXPECT_EQ(run.status, 0) << run.err;
    return read_file(dir / name);
}

// A game the bot plays for some levels, as a script of presses alone.
std::string bot_game(int levels) {
    TempDir dir;
    const RunResult run = run_in(dir, std::string("'") + TUNDO_BOT_EXE + "' --tundo " + tundo() +
                                          " --levels " + std::to_string(levels) + " --out bot");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return presses_of(read_file(dir / "bot/bot-script.txt"));
}

TEST(Verify, ScoresARecordingAsItsReplayPlaysIt) {
    TempDir dir;
    const std::string recording = record_headless(dir, short_game);
    EXPECT_TRUE(recording.starts_with("tundo-recording 1\n")) << recording;
    EXPECT_NE(recording.find("\nfile tundott.dat none\nfile tundo44.fil none\n"),
              std::string::npos);
    EXPECT_NE(recording.find("\ncheckpoint game-over "), std::string::npos) << recording;
    EXPECT_TRUE(recording.ends_with("result 1 score=0 level=1 lives=0 difficulty=5 name=none\n"
                                    "end\n"))
        << recording;

    // Checked from a folder of its own, which it leaves as it found it.
    TempDir elsewhere;
    write_file(elsewhere / "tundott.dat", "not a board\n");
    const RunResult checked = verify(elsewhere, dir / "r.tundorec");
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_TRUE(std::regex_search(
        checked.out, std::regex(R"(^\{"format":1,"game_version":"[^"]+","port_version":"[^"]+",)"
                                R"("in_step":true,"results_match":true,"out_of_step":null,)"
                                R"("differences":\[\],"result":\{"player_count":1,)"
                                R"("from_saved_game":false,"emulated_seconds":1[0-9]\.[0-9]{9},)"
                                R"("levels_won":0,"challenges_won":0,"bonus_stages":0,)"
                                R"("warp_zones":0,"players":\[\{"player":1,"score":0,"level":1,)"
                                R"("lives":0,"difficulty":5,"name":null\}\]\},)"
                                R"("date":"[0-9-]{10}T[0-9:]{8}Z"\}\n$)")))
        << checked.out;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(elsewhere.path))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".stderr", ".stdout", "tundott.dat"}));
    EXPECT_EQ(read_file(elsewhere / "tundott.dat"), "not a board\n");
}

// The window's recording of a run, the headless one's: the same game, scored the same, and
// each replays in step in the other.
TEST(Verify, TheSameRunRecordedInTheWindowAndHeadlessScoresTheSame) {
    const XvfbDisplay x_server;
    ASSERT_FALSE(x_server.display().empty()) << "Xvfb did not start";
    TempDir dir;
    const std::string headless = record_headless(dir, short_game, "headless.tundorec");
    std::filesystem::remove(dir.path / "tundott.dat");
    std::filesystem::remove(dir.path / "tundo44.fil");
    const RunResult window =
        run_in(dir, in_window(x_server, "--replay script.txt --record window.tundorec"));
    ASSERT_EQ(window.status, 0) << window.err;

    const RunResult from_window = verify(dir, "window.tundorec");
    const RunResult from_headless = verify(dir, "headless.tundorec");
    EXPECT_EQ(from_window.status, 0) << from_window.out << from_window.err;
    EXPECT_EQ(from_headless.status, 0) << from_headless.out << from_headless.err;
    EXPECT_EQ(without_date(from_window.out), without_date(from_headless.out));

    // The window plays the recording in a folder of its own: the player's stays as it was.
    write_file(dir / "tundott.dat", "the player's own board\n");
    const auto folder = [&dir] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = folder();
    const RunResult in_the_window = run_in(dir, in_window(x_server, "--replay headless.tundorec"));
    EXPECT_EQ(in_the_window.status, 0) << in_the_window.err;
    EXPECT_EQ(in_the_window.err, "");
    EXPECT_EQ(folder(), before);
    EXPECT_EQ(read_file(dir / "tundott.dat"), "the player's own board\n");
    const RunResult played_headless =
        run_in(dir, tundo() + " --headless --script window.tundorec --out .");
    EXPECT_EQ(played_headless.status, 0) << played_headless.err;
}

// A board of ten to start from: the game's 725 points come fourth on it, and first on an empty
// one. The recording plays against the board it carries wherever it is replayed.
TEST(Verify, ARecordingPlaysAgainstTheBoardItStartedOn) {
    const std::string script = bot_game(2) +
                               "wait 3\npress Space\nwait 8\npress q\nwait 5\ntype Ann\nwait 1\n"
                               "press Enter\nwait 4\n";
    TempDir dir;
    std::string board;
    for (int place = 1; place <= 10; ++place)
        board += "Old" + std::to_string(place) + "\n " + std::to_string(place <= 3 ? 2000 : 10) +
                 " \n 2 \n";
    write_file(dir / "tundott.dat", board);
    const std::string recording = record_headless(dir, script);
    ASSERT_NE(recording.find("score=725 level=3 lives=0 difficulty=5 name=\"Ann\"\nend\n"),
              std::string::npos)
        << recording;

    TempDir empty;
    const RunResult checked = verify(empty, dir / "r.tundorec");
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_NE(checked.out.find(R"("score":725,"level":3,"lives":0,"difficulty":5,"name":"Ann")"),
              std::string::npos)
        << checked.out;

    // Played from a folder with an empty board, the recording still takes the fourth place;
    // its presses alone take the first.
    write_file(empty / "r.tundorec", recording + "state s\n");
    const RunResult replayed = run_in(empty, tundo() + " --headless --script r.tundorec --out .");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(state_number(read_file(empty / "s.json"), "top_ten_place"), 4);
    write_file(empty / "presses.txt", script + "state s\n");
    ASSERT_EQ(run_in(empty, tundo() + " --headless --script presses.txt --out .").status, 0);
    EXPECT_EQ(state_number(read_file(empty / "s.json"), "top_ten_place"), 1);
}

TEST(Verify, NamesTheFirstCheckpointThatAWaitChangedByAMillisecondPutsOutOfStep) {
    TempDir dir;
    const std::string recording = record_headless(dir, bot_game(3));
    std::vector<std::string> lines = lines_of(recording);
    // The wait before a turn in the middle of the game.
    std::size_t changed = lines.size() / 2;
    while (!lines[changed + 1].starts_with("press Up") &&
           !lines[changed + 1].starts_with("press Left") &&
           !lines[changed + 1].starts_with("press Right"))
        ++changed;
    ASSERT_TRUE(lines[changed].starts_with("wait ")) << lines[changed];
    const double seconds = std::stod(lines[changed].substr(5));
    char wait[40];
    std::snprintf(wait, sizeof wait, "wait %.9f", seconds + 0.001);
    lines[changed] = wait;
    std::string shifted;
    for (const std::string& line : lines) shifted += line + "\n";
    write_file(dir / "shifted.tundorec", shifted);

    const RunResult checked = verify(dir, "shifted.tundorec");
    EXPECT_EQ(checked.status, 1) << checked.out << checked.err;
    EXPECT_NE(checked.out.find("\"in_step\":false"), std::string::npos);
    std::smatch where;
    ASSERT_TRUE(std::regex_search(
        checked.out, where,
        std::regex(R"x("out_of_step":\{"checkpoint":([0-9]+),"kind":"([a-z-]+)",)x"
                   R"x("emulated_seconds":[0-9.]+,"line":([0-9]+),"fields":\[("[a-z_]+",?)+\],)x"
                   R"x("recorded":"([^"]+)")x")))
        << checked.out;
    const std::size_t line = std::stoul(where[3]);
    ASSERT_GT(line, changed + 1);
    ASSERT_LE(line, lines.size());
    EXPECT_EQ(lines[line - 1], where[5].str());
    EXPECT_TRUE(lines[line - 1].starts_with("checkpoint " + where[2].str() + " "));
    int checkpoints_before = 0;
    for (std::size_t n = 0; n + 1 < line; ++n)
        checkpoints_before += lines[n].starts_with("checkpoint ");
    EXPECT_EQ(std::stoi(where[1]), checkpoints_before + 1);
    EXPECT_NE(checked.out.find("\"replay_state\":{\"PlayerTable\":"), std::string::npos);

    // The window's replay stops there too, and says so.
    const RunResult window =
        run_in(dir, "SDL_VIDEODRIVER=dummy " + tundo() + " --replay shifted.tundorec");
    EXPECT_EQ(window.status, 1);
    EXPECT_NE(window.err.find("tundo: the replay is out of step at the recording's checkpoint " +
                              where[1].str() + " (" + where[2].str()),
              std::string::npos)
        << window.err;
}

// Two games played at the window's keyboard, each left at its first stop: the recording of the
// whole run is kept in the data folder at each game's end, and scores what the run did.
TEST(Verify, TheWindowKeepsTheLastGamePlayedInTheDataFolder) {
    TempDir dir;
    write_file(dir / "play.sh", R"(
tundo "$@" &
game=$!
for try in $(seq 100); do
    window=$(xdotool search --name '^TUNDO$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
xdotool windowfocus --sync "$window"
press() { for key in "$@"; do sleep 0.7; xdotool key "$key"; done; }
# A q more than the first only ends the game over's wait early, however late the level started.
sleep 1.5
press a a 5 y space; sleep 1.5; press q q q; sleep 4
ls data > kept-after-one
press y; sleep 2
press a a 5 y space; sleep 1.5; press q q q; sleep 4
press n
wait "$game"
)");
    const XvfbDisplay x_server;
    ASSERT_FALSE(x_server.display().empty()) << "Xvfb did not start";
    const std::string tundo_folder = std::filesystem::path(TUNDO_EXE).parent_path().string();
    const RunResult played =
        run_in(dir, "PATH='" + tundo_folder + "':$PATH " + on_x(x_server) +
                        "sh play.sh --no-pause-when-inactive --mute --data-dir data");
    ASSERT_EQ(played.status, 0) << played.out << played.err;
    EXPECT_NE(read_file(dir / "kept-after-one").find("last-game.tundorec"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "data/last-game.tundorec.tmp"));

    const std::string kept = read_file(dir / "data/last-game.tundorec");
    EXPECT_TRUE(kept.starts_with("tundo-recording 1\n")) << kept;
    std::vector<std::string> ends;
    for (const std::string& line : lines_of(kept))
        if (line.starts_with("checkpoint game-")) ends.push_back(line.substr(11, 10));
    EXPECT_EQ(ends,
              (std::vector<std::string>{"game-start", "game-over ", "game-start", "game-over "}));
    EXPECT_TRUE(kept.ends_with("result 1 score=0 level=1 lives=0 difficulty=5 name=none\nend\n"))
        << kept;
    const RunResult checked = verify(dir, "data/last-game.tundorec");
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

// A saved game continued at level 10 meets its challenge stage, loses it, and declines to go on:
// the game ends there, with no game over screen, and the check tells where it began.
TEST(Verify, TellsARunThatBeganFromASavedGame) {
    TempDir dir;
    write_file(dir / "tundo44.fil", saved_at_level_ten());
    const std::string recording = record_headless(
        dir, "wait 2\npress a\nwait 0.5\npress b\nwait 0.5\npress p\nwait 35\npress n\n"
             "wait 1\npress n\nwait 3\n");
    std::vector<std::string> kinds;
    for (const std::string& line : lines_of(recording))
        if (line.starts_with("checkpoint "))
            kinds.push_back(line.substr(11, line.find(' ', 11) - 11));
    EXPECT_EQ(kinds, (std::vector<std::string>{"game-start", "challenge-lost", "game-over"}));
    EXPECT_NE(recording.find("note=\"saved\""), std::string::npos);
    const RunResult checked = verify(dir, "r.tundorec");
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_NE(checked.out.find(R"("from_saved_game":true,)"), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find(R"("challenges_won":0,)"), std::string::npos);
    EXPECT_NE(checked.out.find(R"("players":[{"player":1,"score":2000,"level":10,"lives":0,)"),
              std::string::npos)
        << checked.out;
}

TEST(Verify, TellsAResultLineThatTheReplayDoesNotBearOut) {
    TempDir dir;
    const std::string recording = record_headless(dir, short_game);
    write_file(
        dir / "changed.tundorec",
        std::regex_replace(recording, std::regex("result 1 score=0 "), "result 1 score=900 "));
    const RunResult checked = verify(dir, "changed.tundorec");
    EXPECT_EQ(checked.status, 1) << checked.out << checked.err;
    EXPECT_NE(checked.out.find(R"("in_step":true,"results_match":false,"out_of_step":null,)"
                               R"("differences":["player 1 score: recorded 900, replayed 0"])"),
              std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find(R"("players":[{"player":1,"score":0,)"), std::string::npos);
}

// Each file that is no recording, or passes a bound, is refused with the line and the reason,
// and the same words on standard error.
TEST(Verify, RefusesWhatIsNoRecordingAndEachLimitWithItsMessage) {
    TempDir dir;
    const std::string recording = record_headless(dir, short_game);
    const std::string header = recording.substr(0, recording.find("# TUNDO"));
    const int header_lines = int(lines_of(header).size());
    const std::string port = lines_of(header)[2].substr(5);
    struct Case {
        std::string file; // the file's text, or the name of a file there
        std::string error;
    };
    write_file(dir / "header", header);
    write_file(dir / "other.tundorec",
               std::regex_replace(recording, std::regex("\ngame [^\n]*\n"), "\ngame 4.2\n"));
    write_file(dir / "garbage.tundorec", std::string("\x7f"
                                                     "ELF\x02\x01\x01\0\0\0",
                                                     10));
    const std::string next = std::to_string(header_lines + 1);
    const std::string fixed =
        "tundo-recording 1\n" +
        header.substr(header.find('\n') + 1, header.find("\nfile ") - header.find('\n'));
    std::string endless = header;
    for (int n = 0; n <= 10'000'000; ++n) endless += "#\n";
    const Case cases[] = {
        {"other.tundorec", "line 2: recorded with game 4.2 and port " + port + "; this is game " +
                               game_version + ", port " + port},
        {"garbage.tundorec", "line 1: not a recording of this format"},
        {"/dev/zero", "line 1: the line is longer than 4096 characters"},
        {endless, "line 10000001"
                  ": the recording has more than 10000000 lines"},
        {header + "wait 9999999\n",
         "line " + next + ": the recording runs past 100 hours of emulated time"},
        {fixed + "file tundott.dat 300000\n",
         "line 6: the block of tundott.dat holds 300000 bytes, more than the 262144"},
        {fixed + "file tundott.dat 3\nYW!j\n",
         "line 7: the block of tundott.dat does not decode: not base64"},
        {header + "start 10:00:00\nwait 1\nend\npress a\n",
         "line " + std::to_string(header_lines + 4) +
             ": the recording goes on after its end (line " + std::to_string(header_lines + 3) +
             ")"},
    };
    for (const Case& c : cases) {
        std::string file = c.file;
        if (file.find('\n') != std::string::npos) {
            write_file(dir / "made.tundorec", c.file);
            file = "made.tundorec";
        }
        const RunResult run = verify(dir, file);
        EXPECT_EQ(run.status, 2) << c.error << ": " << run.out << run.err;
        EXPECT_TRUE(run.out.starts_with("{\"error\":\"" + c.error)) << c.error << ": " << run.out;
        EXPECT_NE(run.err.find(c.error.substr(c.error.find(": ") + 2)), std::string::npos)
            << run.err;
    }

    // Cut anywhere short of its last line end, the recording is refused.
    for (std::size_t at : {std::size_t{10}, header.size() - 3, header.size() + 40,
                           recording.find("checkpoint game-over") + 30,
                           recording.find("result 1") + 9, recording.size() - 3}) {
        write_file(dir / "cut.tundorec", recording.substr(0, at));
        const RunResult cut = verify(dir, "cut.tundorec");
        EXPECT_EQ(cut.status, 2) << at << ": " << cut.out;
        EXPECT_TRUE(cut.out.starts_with("{\"error\":\"line ")) << at << ": " << cut.out;
    }
    write_file(dir / "whole.tundorec", recording.substr(0, recording.size() - 1));
    EXPECT_EQ(verify(dir, "whole.tundorec").status, 0) << "only the last line end is missing";
}

// A recording that names checkpoints the replay never passes is out of step, however many.
TEST(Verify, ARecordingWhoseCheckpointsNeverComeIsOutOfStep) {
    TempDir dir;
    const std::string recording = record_headless(dir, short_game);
    std::string many;
    for (int n = 0; n < 20; ++n)
        many += "checkpoint warp-zone 0.000000000 0123456789abcdef player=1\n";
    const std::size_t after_start = recording.find('\n', recording.find("\nstart ") + 1) + 1;
    write_file(dir / "many.tundorec",
               recording.substr(0, after_start) + many + recording.substr(after_start));
    const RunResult checked = verify(dir, "many.tundorec");
    EXPECT_EQ(checked.status, 1) << checked.out << checked.err;
    EXPECT_NE(checked.out.find(R"("out_of_step":{"checkpoint":1,"kind":"warp-zone",)"),
              std::string::npos)
        << checked.out;
}

} // namespace
