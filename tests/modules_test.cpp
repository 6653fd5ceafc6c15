// The libraries of the window, of the PNG writer and of --submit are loaded only where they are
// needed: a headless run maps neither SDL, libpng, cpp-httplib nor OpenSSL, and its first shot's
// picture brings libpng alone.
#include "child_process.h"
#include "run_helpers.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The files the process has mapped, its libraries among them, as /proc gives them.
std::string mapped_files(pid_t pid) {
    return read_file("/proc/" + std::to_string(pid) + "/maps");
}

TEST(Modules, AHeadlessRunLoadsNoSdlAndLibpngOnlyForAPicture) {
    TempDir dir;
    ChildProcess game({TUNDO_EXE, "--headless", "--script", "-", "--out", "."}, dir.path.string());
    ASSERT_TRUE(game.started());
    // Each name comes once its files are written; the game then waits for the next line.
    game.send_line("wait 1");
    game.send_line("text title");
    game.read_until("title\n");
    std::string maps = mapped_files(game.pid());
    ASSERT_NE(maps.find("libstdc++"), std::string::npos) << maps;
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos);
    EXPECT_EQ(maps.find("libpng"), std::string::npos);
    EXPECT_EQ(maps.find("libcpp-httplib"), std::string::npos);
    EXPECT_EQ(maps.find("libssl"), std::string::npos);
    game.send_line("shot title");
    game.read_until("title\ntitle\n");
    maps = mapped_files(game.pid());
    EXPECT_NE(maps.find("libpng"), std::string::npos) << maps;
    EXPECT_EQ(maps.find("libSDL2"), std::string::npos);
    EXPECT_EQ(game.wait(), 0) << game.err();
    EXPECT_EQ(read_file(dir / "title.png").substr(1, 3), "PNG");
}

} // namespace
