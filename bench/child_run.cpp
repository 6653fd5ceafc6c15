#include "bench/child_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// utime and stime of /proc/PID/stat, fields 14 and 15, counted after the command's closing
// parenthesis since the command may hold blanks.
double cpu_seconds_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14) ticks += std::stoll(field);
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

std::vector<std::string> environment_with(const std::vector<std::string>& env) {
    std::vector<std::string> all;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text = *entry;
        bool replaced = false;
        for (const std::string& own : env)
            replaced = replaced || text.starts_with(own.substr(0, own.find('=') + 1));
        if (!replaced) all.emplace_back(text);
    }
    all.insert(all.end(), env.begin(), env.end());
    return all;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> list;
    for (std::string& s : strings) list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

// Starts the program in `dir` with the file actions given, which it then destroys; its pid, or -1.
// A name without a slash is looked for on the PATH.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::filesystem::path& dir, posix_spawn_file_actions_t& actions) {
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<std::string> argv_strings = args;
    std::vector<std::string> env_strings = environment_with(env);
    std::vector<char*> argv = pointers(argv_strings);
    std::vector<char*> envp = pointers(env_strings);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

} // namespace

ChildRun run_child(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::filesystem::path& dir) {
    ChildRun run;
    int out[2];
    // Closed on exec, so that a child started at the same time by another thread holds no end.
    if (pipe2(out, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::int64_t started = steady_ns();
    const pid_t pid = spawn(args, env, dir, actions);
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return run;
    }
    std::string pending;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        const std::int64_t wall = steady_ns();
        const double cpu = cpu_seconds_of(pid);
        // The child's own high-water mark, not that of a child of its own (the window's probe of
        // its renderer), which the exit status's figure would include.
        run.peak_rss_mib = std::max(run.peak_rss_mib, child_peak_rss_mib(pid));
        pending.append(buffer, std::size_t(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            run.lines.push_back({pending.substr(0, end), wall, cpu});
            pending.erase(0, end + 1);
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
    run.wall_ns = steady_ns() - started;
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    // ru_maxrss is in kibibytes on Linux; it stands in for a child that said nothing.
    if (run.peak_rss_mib == 0) run.peak_rss_mib = double(usage.ru_maxrss) / 1024.0;
    return run;
}

pid_t start_child(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::filesystem::path& dir) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    return spawn(args, env, dir, actions);
}

double child_cpu_seconds(pid_t pid) {
    return cpu_seconds_of(pid);
}

double child_peak_rss_mib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

bool child_running(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

void stop_child(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

ScratchFolder::ScratchFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "tundo-figures-XXXXXX").string();
    if (mkdtemp(name.data())) path = name;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}
