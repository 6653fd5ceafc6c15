// Runs sent to a real tundo-hall on both databases, replayed by the real game: the bot's game
// of 110 levels and short games verified and listed in the game's order, a recording served
// back byte for byte, the same run sent twice, and forged runs refused or rejected, each with
// its reason.
#include "hall_harness.h"
#include "recordings.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

using nlohmann::json;

class HallRuns : public testing::TestWithParam<Backing> {};

std::int64_t sent(const HallProcess& hall, const std::string& recording) {
    const Answer answer = hall.post("/api/runs", recording);
    EXPECT_EQ(answer.status, 202) << answer.text;
    EXPECT_EQ(answer.body.value("status", ""), "pending") << answer.text;
    return answer.body.value("id", std::int64_t(0));
}

TEST_P(HallRuns, TheBotsLongGameAndShortGamesAreVerifiedAndListedInTheGamesOrder) {
    MAKE_HALL_DATABASE(database, GetParam());
    const std::string long_game =
        kept_recording("bot-110", [] { return record_script(bot_presses(110)); });
    const std::string ann = named_game("Ann");
    const std::string bea = named_game("Bea");
    const std::string first_quick = quick_game(0);
    const std::string second_quick = quick_game(1);
    HallProcess hall(*database, {"--workers", "2"});
    ASSERT_EQ(hall.failure(), "");

    const std::int64_t quick_id = sent(hall, first_quick);
    const std::int64_t long_id = sent(hall, long_game);
    const std::int64_t ann_id = sent(hall, ann);
    const std::int64_t second_quick_id = sent(hall, second_quick);
    const std::int64_t bea_id = sent(hall, bea);

    // Sent again, as it was or with other line ends, a comment and another date, it is the
    // run it was.
    std::string again = std::regex_replace(ann, std::regex("\n"), "\r\n");
    again = std::regex_replace(again, std::regex("date [0-9T:Z-]+"), "date 2020-01-01T00:00:00Z");
    again += "# sent again\r\n";
    for (const std::string& copy : {ann, again}) {
        const Answer answer = hall.post("/api/runs", copy);
        EXPECT_EQ(answer.status, 200) << answer.text;
        EXPECT_EQ(answer.body.value("id", std::int64_t(0)), ann_id);
        EXPECT_TRUE(answer.body.value("known", false));
        EXPECT_EQ(answer.body.value("address", ""), "/api/runs/" + std::to_string(ann_id));
    }

    for (const std::int64_t id : {quick_id, long_id, ann_id, second_quick_id, bea_id}) {
        const Answer run = hall.wait_for_verdict(id);
        EXPECT_EQ(run.body.value("status", ""), "verified") << run.text;
        EXPECT_EQ(run.body.value("attempts", 0), 1);
        EXPECT_TRUE(run.body["result"]["in_step"].get<bool>()) << run.text;
    }
    const Answer long_run = hall.get("/api/runs/" + std::to_string(long_id));
    EXPECT_EQ(long_run.body["result"]["result"]["levels_won"], 110) << long_run.text;
    EXPECT_EQ(long_run.body["players"][0]["place"], 1);
    EXPECT_EQ(hall.get("/api/runs/" + std::to_string(bea_id)).body["players"][0]["place"], 3);

    // Best first; of equal scores the one the hall had first; a score that made no board of
    // its own game is listed unnamed.
    const Answer board = hall.get("/api/board?players=1&difficulty=5");
    ASSERT_EQ(board.status, 200) << board.text;
    std::vector<std::tuple<std::int64_t, double, json>> listed;
    for (const json& run : board.body["runs"])
        listed.emplace_back(run["id"].get<std::int64_t>(), run["score"].get<double>(), run["name"]);
    EXPECT_EQ(listed,
              (std::vector<std::tuple<std::int64_t, double, json>>{{long_id, 1889699, nullptr},
                                                                   {ann_id, 725, "Ann"},
                                                                   {bea_id, 725, "Bea"},
                                                                   {quick_id, 0, nullptr},
                                                                   {second_quick_id, 0, nullptr}}))
        << board.text;
    EXPECT_EQ(board.body["runs"][1]["place"], 2);
    EXPECT_EQ(board.body["runs"][1]["level"], 3);
    EXPECT_TRUE(std::regex_match(board.body["runs"][1]["verified"].get<std::string>(),
                                 std::regex("[0-9-]{10}T[0-9:]{8}Z")));
    EXPECT_TRUE(hall.get("/api/board?players=2").body["runs"].empty());
    EXPECT_TRUE(hall.get("/api/board?players=1&from_saved=1").body["runs"].empty());
    EXPECT_EQ(hall.get("/api/board?players=1&limit=2").body["runs"].size(), 2u);

    // Anyone may have the recording back, byte for byte, as it was first sent.
    const Answer recording = hall.get("/api/runs/" + std::to_string(long_id) + "/recording");
    EXPECT_EQ(recording.status, 200);
    EXPECT_TRUE(recording.text == long_game) << recording.text.size() << " bytes";
    EXPECT_EQ(hall.get("/api/runs/" + std::to_string(ann_id) + "/recording").text, ann);

    // One line for each request and each replay; and the database's password, given in
    // PGPASSWORD, is never written, nor on the hall's command line.
    const std::string log = hall.log();
    EXPECT_NE(log.find("verification run " + std::to_string(long_id) + " by worker"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("POST /api/runs 202"), std::string::npos) << log;
    if (GetParam() == Backing::postgresql) {
        bool missing = false;
        const std::string password = shared_postgres(missing)->password();
        EXPECT_EQ(log.find(password), std::string::npos) << log;
        EXPECT_NE(log.find("postgresql://hall@127.0.0.1"), std::string::npos) << log;
        const std::string command_line =
            read_file("/proc/" + std::to_string(hall.pid()) + "/cmdline");
        EXPECT_EQ(command_line.find(password), std::string::npos);
    }
}

struct Forgery {
    const char* what;
    std::string (*forge)(const std::string& named, const std::string& version);
    int status;        // the answer to the submission
    const char* state; // what its replay makes of it, or nothing when refused unstored
    const char* reason;
};

// A turn in the middle of the game pressed just after the next one rather than before it: the
// snake at its stop turns the other way first.
std::string key_moved(const std::string& named, const std::string&) {
    const std::regex turn("press (Left|Right|Up|Down)");
    std::vector<std::string> lines = lines_of(named);
    for (std::size_t at = lines.size() / 3; at + 2 < lines.size(); ++at) {
        if (!std::regex_match(lines[at], turn) || !std::regex_match(lines[at + 2], turn) ||
            lines[at] == lines[at + 2] || !lines[at - 1].starts_with("wait ") ||
            !lines[at + 1].starts_with("wait "))
            continue;
        char both[64];
        std::snprintf(both, sizeof both, "wait %.9f",
                      std::stod(lines[at - 1].substr(5)) + std::stod(lines[at + 1].substr(5)));
        const std::string moved = lines[at];
        lines[at - 1] = both;
        lines.erase(lines.begin() + std::ptrdiff_t(at), lines.begin() + std::ptrdiff_t(at) + 2);
        lines.insert(lines.begin() + std::ptrdiff_t(at) + 1, moved);
        return recording_of(lines);
    }
    ADD_FAILURE() << "no two turns in a row to move one of";
    return named;
}

const Forgery forgeries[] = {
    {"one key moved", key_moved, 202, "rejected", "out of step at checkpoint "},
    {"one result line changed",
     [](const std::string& named, const std::string&) {
         return std::regex_replace(named, std::regex("result 1 score=725 "),
                                   "result 1 score=99725 ");
     },
     202, "rejected",
     "the recording's results are not the replay's: player 1 score: recorded 99725, replayed 725"},
    {"another version's header",
     [](const std::string& named, const std::string& version) {
         return std::regex_replace(named, std::regex("\nport " + version + "\n"), "\nport 0.8.9\n");
     },
     422, nullptr, "recorded with game 4.3 and port 0.8.9; this hall verifies game 4.3, port "},
    {"another format",
     [](const std::string& named, const std::string&) {
         return "tundo-recording 2" + named.substr(named.find('\n'));
     },
     422, nullptr, "a recording of format 2, which this hall does not verify"},
    {"cut short",
     [](const std::string& named, const std::string&) {
         return named.substr(0, named.rfind("end\n"));
     },
     400, nullptr, "not a recording: it has no end line: it was cut short"},
    {"no recording at all",
     [](const std::string&, const std::string&) -> std::string { return "GIF89a\n"; }, 400, nullptr,
     "not a recording: its first line is not 'tundo-recording 1'"},
    {"a line the replay does not read",
     [](const std::string& named, const std::string&) {
         return std::regex_replace(named, std::regex("\npress Space\n"), "\npress Spacebar\n",
                                   std::regex_constants::format_first_only);
     },
     202, "rejected", "not a recording the verifier plays: line "},
    {"the practice level",
     [](const std::string&, const std::string&) {
         return record_script("wait 3\npress c\nwait 1\npress Space\nwait 130\n");
     },
     202, "rejected", "its last game is the practice level, which has no board"},
    {"no game played",
     [](const std::string&, const std::string&) { return record_script("wait 3\n"); }, 202,
     "rejected", "the recording plays no game"},
};

TEST_P(HallRuns, ForgedRunsAreRefusedOrRejectedWithTheirReason) {
    MAKE_HALL_DATABASE(database, GetParam());
    const std::string named = named_game("Ann");
    const std::string version = lines_of(named).at(2).substr(5);
    HallProcess hall(*database, {"--submissions-per-minute", "100"});
    ASSERT_EQ(hall.failure(), "");
    for (const Forgery& forgery : forgeries) {
        SCOPED_TRACE(forgery.what);
        const Answer answer = hall.post("/api/runs", forgery.forge(named, version));
        EXPECT_EQ(answer.status, forgery.status) << answer.text;
        if (!forgery.state) {
            EXPECT_NE(answer.body.value("error", "").find(forgery.reason), std::string::npos)
                << answer.text;
            continue;
        }
        const Answer run = hall.wait_for_verdict(answer.body.value("id", std::int64_t(0)));
        EXPECT_EQ(run.body.value("status", ""), forgery.state) << run.text;
        EXPECT_NE(run.body.value("reason", "").find(forgery.reason), std::string::npos) << run.text;
    }
    EXPECT_TRUE(hall.get("/api/board?players=1").body["runs"].empty());
    const Answer rejected = hall.get("/api/runs?status=rejected");
    EXPECT_EQ(rejected.body["runs"].size(), 5u) << rejected.text;
}

INSTANTIATE_TEST_SUITE_P(OnBoth, HallRuns, testing::Values(Backing::sqlite, Backing::postgresql),
                         backing_name);

} // namespace
