// What the hall reads of a recording before it stores one, on a real recording of the game:
// the header it checks, the length its waits add up to, and the digest that makes a run sent
// again the same run.
#include "hall/submission.h"
#include "recordings.h"
#include "tests/run_helpers.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

const VerifierVersions versions{"4.3", TUNDO_VERSION};
// One hour in seconds; the refusal of a longer recording spells this out as "1 hour", so the text
// expected below depends on it.
const SubmissionLimits limits{3600};

// The pattern is a regular expression and only its first match is changed; a text without a match
// comes back as it was.
std::string replaced(const std::string& text, const std::string& pattern, const std::string& by) {
    return std::regex_replace(text, std::regex(pattern), by,
                              std::regex_constants::format_first_only);
}

TEST(HallSubmission, AWholeRecordingIsReadForItsHeaderAndItsLength) {
    const std::string recording = quick_game(0);
    const auto read = read_submission(recording, versions, limits);
    // The reason is read only when the assertion fails, which is when the variant does hold a
    // refusal.
    ASSERT_TRUE(std::holds_alternative<NewRun>(read)) << std::get<Refusal>(read).reason;
    const NewRun& run = std::get<NewRun>(read);
    EXPECT_EQ(run.recording, recording);
    EXPECT_EQ(run.game_version, "4.3");
    EXPECT_EQ(run.port_version, TUNDO_VERSION);
    EXPECT_TRUE(std::regex_match(run.recorded_at, std::regex("[0-9-]{10}T[0-9:]{8}Z")));
    EXPECT_EQ(run.digest.size(), 64u);
    // Its waits, exactly.
    std::int64_t ns = 0;
    for (const std::string& line : lines_of(recording))
        if (line.starts_with("wait ")) {
            const std::string seconds = line.substr(5);
            const std::size_t point = seconds.find('.');
            // The sum is kept in whole nanoseconds, so no rounding builds up from line to line.
            // For "2.5" the fraction is filled up to "500000000", giving 2,500,000,000; only the
            // total is turned into a double, and can then be compared exactly.
            ns += std::stoll(seconds.substr(0, point)) * 1'000'000'000 +
                  std::stoll((seconds.substr(point + 1) + "000000000").substr(0, 9));
        }
    EXPECT_EQ(run.emulated_seconds, double(ns) / 1e9);
}

TEST(HallSubmission, WhatIsNoWholeRecordingOfThisVersionIsRefusedWithItsReason) {
    const std::string recording = quick_game(0);
    // The reason is only a part of the text expected, looked for anywhere in the refusal.
    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* reason;
    };
    // Status 400 stands for a text that does not read as a recording, 422 for one that reads well
    // but has another game version or runs too long. The NUL case gives its length, 19, because a
    // plain literal would end before the NUL; the first line and its line end take 18 bytes, so
    // the NUL is byte 19, counted from 1. The wait of 3601 passes the limit by one second on its
    // own.
    const Case cases[] = {
        {"a byte that is no ASCII", replaced(recording, "press a", "press \xc3\xa9"), 400,
         "not a recording: byte "},
        {"a NUL", std::string("tundo-recording 1\n\0", 19), 400, "byte 19 is no character"},
        {"its header cut", "tundo-recording 1\ngame 4.3\n", 400, "it ends inside its header"},
        {"no port line", replaced(recording, "\nport ", "\nporting "), 400,
         "line 3 is not its 'port' line"},
        {"another game version", replaced(recording, "\ngame 4.3\n", "\ngame 4.2\n"), 422,
         "recorded with game 4.2 and port"},
        {"a date of another form", replaced(recording, "\ndate [^\n]*", "\ndate yesterday"), 400,
         "its line 5 gives no date"},
        {"a bad wait", replaced(recording, "\nwait 2[.0-9]*\n", "\nwait two\n"), 400,
         "bad number of seconds 'two'"},
        {"a wait past a limit of its own",
         replaced(recording, "\nwait 2[.0-9]*\n", "\nwait 3601\n"), 422,
         "the recording runs past 1 hour of emulated time, the longest this hall verifies"},
        {"no end", replaced(recording, "\nend\n", "\n"), 400, "it has no end line"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const auto read = read_submission(each.body, versions, limits);
        ASSERT_TRUE(std::holds_alternative<Refusal>(read));
        EXPECT_EQ(std::get<Refusal>(read).status, each.status);
        EXPECT_NE(std::get<Refusal>(read).reason.find(each.reason), std::string::npos)
            << std::get<Refusal>(read).reason;
    }
}

TEST(HallSubmission, ARunIsTheSameRunWhateverItsLineEndsCommentsAndDate) {
    const std::string recording = quick_game(0);
    const std::string digest = run_digest(recording);
    // Line ends, comments, blank lines and the date say nothing of how the game was played, so
    // none of them may make a new run.
    for (const std::string& same :
         {std::regex_replace(recording, std::regex("\n"), "\r\n"),
          replaced(recording, "\npress a\n", "\n# a comment\n\n   \npress a\n"),
          replaced(recording, "\ndate [^\n]*", "\ndate 1999-12-31T23:59:59Z")})
        EXPECT_EQ(run_digest(same), digest) << same;
    // One key, one score, the port's version or another game altogether must each give a new
    // digest. A pattern that matched nothing would leave the text unchanged and fail here.
    for (const std::string& other :
         {replaced(recording, "\npress Left\n", "\npress Right\n"),
          replaced(recording, "\nresult 1 score=0 ", "\nresult 1 score=1 "),
          replaced(recording, "\nport [^\n]*", "\nport 0.0.1"), quick_game(1)})
        EXPECT_NE(run_digest(other), digest) << other;
}

} // namespace
