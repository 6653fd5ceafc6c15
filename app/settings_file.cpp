#include "app/settings_file.h"

#include "app/settings_text.h"
#include "app/xdg_folders.h"
#include "store/data_files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A few lines are all the file needs; anything far longer is not one, and is not read whole.
constexpr std::size_t longest_settings_file = 1 << 20;

} // namespace

std::string settings_file_path() {
    const std::string config = xdg_base_folder("XDG_CONFIG_HOME", ".config");
    return config.empty() ? config : (std::filesystem::path(config) / "tundo/tundo.conf").string();
}

SettingsBytes read_settings_bytes(const std::string& path) {
    SettingsBytes bytes;
    // Without O_NONBLOCK a pipe put in the file's place would hold the game up at its start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        bytes.found = error != ENOENT;
        if (bytes.found) bytes.failure = failure_in_words(error);
        return bytes;
    }
    bytes.found = true;
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        bytes.failure = failure_in_words(errno);
    else if (S_ISDIR(status.st_mode))
        bytes.failure = failure_in_words(EISDIR);
    else if (!S_ISREG(status.st_mode))
        bytes.failure = "not a regular file";
    char buffer[4096];
    while (bytes.failure.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) bytes.failure = failure_in_words(errno);
        if (n <= 0) break;
        bytes.text.append(buffer, std::size_t(n));
        if (bytes.text.size() > longest_settings_file)
            bytes.failure = "longer than " + std::to_string(longest_settings_file >> 10) + " KiB";
    }
    ::close(fd);
    if (!bytes.failure.empty()) bytes.text.clear();
    return bytes;
}

SettingsFile read_settings_file(const std::string& path) {
    const SettingsBytes bytes = read_settings_bytes(path);
    if (!bytes.failure.empty()) {
        std::fprintf(stderr, "tundo: cannot read %s: %s\n", path.c_str(), bytes.failure.c_str());
        return {};
    }
    SettingsRead read = read_settings(bytes.text);
    for (const LineProblem& problem : read.problems)
        std::fprintf(stderr, "tundo: %s:%d: %s\n", path.c_str(), problem.line,
                     problem.message.c_str());
    return read.settings;
}
