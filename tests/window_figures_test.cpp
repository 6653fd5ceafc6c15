// The window's figures run real windows, several on X servers of their own at once: each must play
// on though another has the focus, and none may read or write the user's own settings, data or
// cache.
#include "run_helpers.h"
#include "xvfb.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// Every file under the folder, by its path there, with what it holds.
std::map<std::string, std::string> files_under(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] =
                read_file(entry.path().string());
    return files;
}

// A window that paused when another took the focus stood still for good, and the figures with
// it; and each window read the user's settings, and would write them, and its cache there.
TEST(WindowFigures, EndAndLeaveTheUsersFoldersAsTheyWere) {
    ASSERT_TRUE(on_path("Xvfb")) << "Xvfb is missing: scripts/setup.sh installs it";
    TempDir dir;
    const std::filesystem::path home = dir.path / "home";
    std::filesystem::create_directories(home / ".config/tundo");
    std::filesystem::create_directories(home / ".cache");
    std::filesystem::create_directories(home / ".local/share");
    write_file((home / ".config/tundo/tundo.conf").string(), "# the player's own\nscale = 1\n");
    const auto before = files_under(home);

    const std::string user = "HOME=\"$PWD/home\" XDG_CONFIG_HOME=\"$PWD/home/.config\" "
                             "XDG_CACHE_HOME=\"$PWD/home/.cache\" "
                             "XDG_DATA_HOME=\"$PWD/home/.local/share\" ";
    // A hang ends at the limit, as a failure.
    const RunResult run = run_in(dir, user + "timeout 300 '" + TUNDO_FIGURES_EXE +
                                          "' --runs 1 --seconds 1 --warmup 1 --no-peer");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("player's window at the title, CPU"), std::string::npos) << run.out;
    EXPECT_EQ(files_under(home), before);
}

} // namespace
