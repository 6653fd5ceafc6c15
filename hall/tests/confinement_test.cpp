// The cage a replay runs in, seen from inside by a real shell run in it: its user, its empty
// folder, its environment, its limits; and each limit passed, killed and told as the reason a
// run is rejected.
#include "hall/confined_run.h"
#include "hall/verification.h"
#include "hall_harness.h"

#include <csignal>
#include <gtest/gtest.h>
#include <regex>

namespace {

// Passed as the hall's answer to whether it goes on: with this one, only the script's own end or a
// limit ends the run.
bool keep_going() {
    return true;
}
bool stop_now() {
    return false;
}

// The tests below compare these numbers as text, so a change here changes what they expect: 256 <<
// 20 bytes is 262144 KiB for ulimit -v, and 1 << 20 bytes is 2048 blocks of 512 for ulimit -f.
ChildLimits cage() {
    ChildLimits limits;
    limits.cpu_seconds = 3;
    limits.wall_seconds = 20;
    limits.address_space_bytes = 256ull << 20;
    limits.file_size_bytes = 1 << 20;
    limits.most_output_bytes = 1 << 16;
    // Only root can become another user; run by anyone else, the child keeps the test's own user.
    if (geteuid() == 0) limits.user = user_named("nobody");
    return limits;
}

ChildOutcome in_cage(const std::string& script, const ChildLimits& limits,
                     const std::string& input = "", bool (*going)() = keep_going) {
    TempDir work;
    // A child running as nobody has to pass through this folder to reach its own beneath it.
    chmod(work.path.c_str(), 0755);
    ChildOutcome outcome =
        run_confined({"/bin/sh", "-c", script}, input, limits, work.path.string(), going);
    // Checked after each run, so also after those that a limit or a stopping hall cut short.
    EXPECT_TRUE(std::filesystem::is_empty(work.path)) << "the child's folder is left";
    return outcome;
}

TEST(HallConfinement, AReplayRunsAsNobodyInAnEmptyFolderOfItsOwnWithinItsLimits) {
    // Set in the test's own environment, so that its absence from the child's shows that nothing
    // is inherited.
    setenv("TUNDO_HALL_TEST_SECRET", "not for the child", 1);
    const ChildOutcome inside =
        in_cage("echo uid $(id -u); echo folder $PWD; echo files $(ls -A | wc -l); env | sort; "
                "echo cpu $(ulimit -t) space $(ulimit -v) file $(ulimit -f) core $(ulimit -c); "
                "grep -E '^(NoNewPrivs|SigBlk)' /proc/self/status; echo input $(cat)",
                cage(), "the recording\n");
    unsetenv("TUNDO_HALL_TEST_SECRET");
    ASSERT_TRUE(inside.started) << inside.failure;
    EXPECT_EQ(inside.exit_status, 0) << inside.err;
    // The same choice of user as in cage(), so the test holds both as root and as an ordinary
    // user.
    const std::string uid = std::to_string(geteuid() == 0 ? user_named("nobody")->uid : geteuid());
    EXPECT_NE(inside.out.find("uid " + uid + "\n"), std::string::npos) << inside.out;
    std::smatch folder;
    ASSERT_TRUE(std::regex_search(
        inside.out, folder, std::regex("folder (/[^\n]*/tundo-hall-verify-[A-Za-z0-9]{6})\n")))
        << inside.out;
    EXPECT_NE(inside.out.find("files 0\n"), std::string::npos) << inside.out;
    const std::string at = folder[1];
    // The output is sorted, so these three stand on consecutive lines, and a variable sorting
    // between them would break the match. TMPDIR is looked for apart, as a shell may add PWD
    // before it.
    EXPECT_NE(inside.out.find("HOME=" + at + "\nLC_ALL=C\nPATH=/usr/bin:/bin\n"), std::string::npos)
        << inside.out;
    EXPECT_NE(inside.out.find("TMPDIR=" + at + "\n"), std::string::npos) << inside.out;
    EXPECT_EQ(inside.out.find("TUNDO_HALL_TEST_SECRET"), std::string::npos) << inside.out;
    // ulimit gives KiB of address space and 512-byte blocks of file.
    EXPECT_NE(inside.out.find("cpu 3 space 262144 file 2048 core 0\n"), std::string::npos)
        << inside.out;
    // With this flag set, executing a set-user-ID program gives the child no more rights.
    EXPECT_TRUE(std::regex_search(inside.out, std::regex("NoNewPrivs:\t1\n")));
    // A signal mask survives exec, so a signal the parent had blocked would show here as a digit
    // other than 0.
    EXPECT_TRUE(std::regex_search(inside.out, std::regex("SigBlk:\t0+\n")));
    EXPECT_NE(inside.out.find("input the recording\n"), std::string::npos) << inside.out;
    EXPECT_FALSE(std::filesystem::exists(at));
}

// One limit to pass: the script that passes it, the two times that replace those of cage(), and
// the exact reason expected.
struct Passed {
    const char* what;
    const char* script;
    double cpu_seconds;
    double wall_seconds;
    const char* reason;
};

TEST(HallConfinement, EachLimitPassedEndsTheReplayAndIsTheRunsReason) {
    // Each script passes its own limit well before the others: the busy loop uses 1 CPU second
    // long before 20 on the wall clock, while sleep uses hardly any CPU. With exec, head takes the
    // shell's place, so the signal for a file grown too big ends the child itself and not a
    // process under it.
    const Passed limits[] = {
        {"CPU time", "while :; do :; done", 1, 20,
         "a limit passed: the replay took more than 1 CPU seconds"},
        {"the wall clock", "sleep 30", 5, 1,
         "a limit passed: the replay ran past 1 seconds of wall-clock time"},
        {"its output", "yes", 5, 20, "a limit passed: the verifier wrote more than 65536 bytes"},
        {"a file's size", "exec head -c 2000000 /dev/zero > big", 5, 20,
         "a limit passed: the replay wrote a file past 1048576 bytes"},
    };
    for (const Passed& limit : limits) {
        SCOPED_TRACE(limit.what);
        ChildLimits limits_given = cage();
        limits_given.cpu_seconds = limit.cpu_seconds;
        limits_given.wall_seconds = limit.wall_seconds;
        const ChildOutcome outcome = in_cage(limit.script, limits_given);
        const std::optional<Verdict> verdict = verdict_of(outcome, limits_given);
        ASSERT_TRUE(verdict);
        EXPECT_FALSE(verdict->verified);
        EXPECT_EQ(verdict->reason, limit.reason);
    }
    // A hall that stops kills the replay, whose run is then no one's fault.
    const ChildOutcome stopped = in_cage("sleep 30", cage(), "", stop_now);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(verdict_of(stopped, cage()));
}

} // namespace
