#include "tests/xvfb.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The first display number tried, past those a desktop or another program would take.
constexpr int first_display = 90;
constexpr int last_display = 150;
// Long enough for any Xvfb to start; one that takes longer has hung.
constexpr int start_limit_ms = 10'000;

// The display number the server writes once it takes connections, with the newline that ends it.
std::string read_display_number(int fd) {
    std::string number;
    pollfd ready{fd, POLLIN, 0};
    while (number.find('\n') == std::string::npos && ::poll(&ready, 1, start_limit_ms) > 0) {
        char chunk[16];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        number.append(chunk, std::size_t(got));
    }
    const std::size_t end = number.find('\n');
    return end == std::string::npos ? "" : number.substr(0, end);
}

} // namespace

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// Each number from the first is tried in turn: Xvfb takes one that no other server holds, or
// ends at once, so that two started together never share one. It writes the number once it
// takes connections (-displayfd).
XvfbDisplay::XvfbDisplay(const std::string& screen, const std::vector<std::string>& options) {
    if (!on_path("Xvfb")) return;
    for (int number = first_display; number <= last_display && display_.empty(); ++number) {
        int pipe_fds[2];
        if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
        const std::string name = ":" + std::to_string(number);
        std::vector<std::string> words = {"Xvfb", name, "-displayfd", "3", "-screen", "0", screen};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 3);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_fds[1]);
        if (spawned != 0) {
            ::close(pipe_fds[0]);
            pid_ = -1;
            return;
        }
        if (read_display_number(pipe_fds[0]) == std::to_string(number)) {
            display_ = name;
            // The server writes the number again each time it resets, when its last client has
            // gone: the pipe stays open as long as the server runs, so that no such write meets
            // a closed one.
            number_fd_ = pipe_fds[0];
        } else {
            ::close(pipe_fds[0]);
            stop();
        }
    }
}

void XvfbDisplay::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

XvfbDisplay::~XvfbDisplay() {
    stop();
    if (number_fd_ >= 0) ::close(number_fd_);
}
