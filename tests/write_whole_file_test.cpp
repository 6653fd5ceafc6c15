/*
 * Checks that write_whole_file replaces a file completely or leaves the old one as it was, with
 * the cause in its error argument. Each test puts old content in a folder of its own, tries to
 * write the new, then looks at both the file and the temporary path.
 */
#include "store/data_files.h"

#include "run_helpers.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const std::string old_content = "the old file\r\n";
// 100,002 bytes, far beyond the 4096 that the full disk test allows.
const std::string new_content = std::string(100'000, 'n') + "\r\n";

TEST(WriteWholeFile, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    write_file(dir / "board", old_content);
    int error = 0;
    ASSERT_TRUE(write_whole_file(dir / "board", dir / "board.tmp", new_content, error))
        << std::strerror(error);
    EXPECT_EQ(read_file(dir / "board"), new_content);
    EXPECT_FALSE(std::filesystem::exists(dir / "board.tmp"));
}

TEST(WriteWholeFile, ATemporaryFileThatCannotBeMadeLeavesTheOldFile) {
    TempDir dir;
    write_file(dir / "board", old_content);
    int error = 0;
    // The folder "gone" is never made, hence ENOENT.
    EXPECT_FALSE(write_whole_file(dir / "board", dir / "gone/board.tmp", new_content, error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(read_file(dir / "board"), old_content);
}

// A disk that fills up while the new file is written: the process may write only a little.
TEST(WriteWholeFile, AFullDiskLeavesTheOldFileAndNoTemporaryOne) {
    TempDir dir;
    write_file(dir / "board", old_content);
    // The limit is set in a child, so that the test runner's own writes stay unlimited.
    const pid_t child = fork();
    if (child == 0) {
        // By default this signal would kill the child; ignored, it lets the write fail with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        int error = 0;
        const bool written = write_whole_file(dir / "board", dir / "board.tmp", new_content, error);
        // _exit skips TempDir's destructor, leaving the folder for the parent to check. Status 1
        // means the write succeeded, 2 another error.
        _exit(written ? 1 : error == EFBIG ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail and say why";
    EXPECT_EQ(read_file(dir / "board"), old_content);
    EXPECT_FALSE(std::filesystem::exists(dir / "board.tmp"));
}

} // namespace
