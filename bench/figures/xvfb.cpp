/*
 * Runs an X server as a child process for as long as the object lives. The constructor looks for
 * the program on the PATH, picks a display number, spawns the server and polls its socket until a
 * connection succeeds; only then is the display's name set. The destructor ends the child by its
 * pid, whether or not the name was ever set.
 */
#include "bench/figures/xvfb.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int first_display = 90;
constexpr int last_display = 150;

// Its socket, which the server makes once it takes connections; a lock file marks one in use.
std::filesystem::path socket_of(int number) {
    return "/tmp/.X11-unix/X" + std::to_string(number);
}

// The server takes connections once its socket answers one.
bool accepting(const std::filesystem::path& socket_path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed struct and a bound one short of the array keep the path terminated.
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    const bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

bool in_use(int number) {
    return std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
           std::filesystem::exists(socket_of(number));
}

} // namespace

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
    return false;
}

XvfbDisplay::XvfbDisplay() {
    if (!on_path("Xvfb")) return;
    int number = first_display;
    while (number <= last_display && in_use(number)) ++number;
    if (number > last_display) return;
    const std::string name = ":" + std::to_string(number);
    std::string program = "Xvfb";
    std::string screen = "-screen";
    std::string zero = "0";
    std::string size = "1280x1024x24";
    std::string display = name;
    char* argv[] = {program.data(), display.data(), screen.data(),
                    zero.data(),    size.data(),    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // The destructor takes -1 to mean that there is no child to end.
        pid_ = -1;
        return;
    }
    // At most 200 pauses of 50 ms, so about 10 s. The loop ends on an answer or when the tries run
    // out, and the check after it tells which.
    for (int tries = 0; tries < 200 && !accepting(socket_of(number)); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (accepting(socket_of(number))) display_ = name;
}

XvfbDisplay::~XvfbDisplay() {
    // A pid of -1 must not reach kill, which would then signal every process it may.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Waiting reaps the child, so that no zombie is left behind.
    int status = 0;
    ::waitpid(pid_, &status, 0);
}
