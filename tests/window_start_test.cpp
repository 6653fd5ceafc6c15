// The window's start on a real X server: the renderer probe's child, which loads the graphics
// drivers so that the game need not, and its answer kept in the cache folder so that the next
// start is spared it.
#include "run_helpers.h"
#include "xvfb.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

RunResult start_window(const TempDir& dir, const XvfbDisplay& x_server) {
    write_file(dir / "script.txt", "wait 0.5\nstate started\n");
    return run_in(dir, "DISPLAY=" + x_server.display() + " SDL_VIDEODRIVER=x11 '" +
                           std::string(TUNDO_EXE) +
                           "' --replay script.txt --out . --no-pause-when-inactive");
}

// On an X server with no other client, as a kiosk runs one, the probe's child was the last
// client to leave, and the server reset as the game connected: now and then the game found no
// display. Xvfb's -terminate ends the server at its first reset, so that it always does.
TEST(WindowStart, OnAnXServerWithNoOtherClientTheProbeLeavesItStanding) {
    ASSERT_TRUE(on_path("Xvfb")) << "Xvfb is missing: scripts/setup.sh installs it";
    const XvfbDisplay x_server("1280x1024x24", {"-terminate"});
    ASSERT_FALSE(x_server.display().empty()) << "Xvfb did not start";
    const TempDir dir;
    const RunResult run = start_window(dir, x_server);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path / "started.json"));
}

// The first start probes and keeps the answer; the second takes it, and writes nothing.
TEST(WindowStart, TheProbesAnswerIsKeptInTheCacheFolderAndTheNextStartTakesIt) {
    ASSERT_TRUE(on_path("Xvfb")) << "Xvfb is missing: scripts/setup.sh installs it";
    const XvfbDisplay x_server;
    ASSERT_FALSE(x_server.display().empty()) << "Xvfb did not start";
    const TempDir dir;
    const std::string kept = dir / ".cache/tundo/renderer";
    ASSERT_EQ(start_window(dir, x_server).status, 0);
    const std::string answer = read_file(kept);
    // Xvfb has no GPU: OpenGL there is Mesa's rasteriser on the processor.
    EXPECT_NE(answer.find("\nrenderer software\n"), std::string::npos) << answer;
    EXPECT_NE(answer.find("libGL"), std::string::npos) << "the driver's libraries, " << answer;
    struct stat first {};
    ASSERT_EQ(stat(kept.c_str(), &first), 0);

    const RunResult again = start_window(dir, x_server);
    EXPECT_EQ(again.status, 0) << again.err;
    struct stat second {};
    ASSERT_EQ(stat(kept.c_str(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino) << "a probe would have written it anew";
    EXPECT_EQ(read_file(kept), answer);
}

} // namespace
