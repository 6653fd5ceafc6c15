#include "bench/child_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The process's CPU clock, to the nanosecond, all its threads, those ended too: /proc's
// figures are in ticks of 10 ms, too coarse for a window that sleeps most of the time. 0 once it
// has ended.
double cpu_seconds_of(pid_t pid) {
    clockid_t clock;
    timespec cpu{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &cpu) != 0) return 0;
    return double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
}

long wakes_of(pid_t pid) {
    long wakes = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("voluntary_ctxt_switches:")) wakes += std::stol(line.substr(24));
    }
    return wakes;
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
                   const std::filesystem::path& dir, pid_t watched) {
    ChildRun run;
    int out[2];
    // Closed on exec, so that a child started at the same time by another thread holds no end.
    if (pipe2(out, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    run.started_ns = steady_ns();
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
        const long wakes = wakes_of(pid);
        const double watched_cpu = watched > 0 ? cpu_seconds_of(watched) : 0;
        // The child's own high-water mark, not that of a child of its own (the window's probe of
        // its renderer), which the exit status's figure would include.
        run.peak_rss_mib = std::max(run.peak_rss_mib, child_peak_rss_mib(pid));
        pending.append(buffer, std::size_t(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            run.lines.push_back({pending.substr(0, end), wall, cpu, wakes, watched_cpu});
            pending.erase(0, end + 1);
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
    run.wall_ns = steady_ns() - run.started_ns;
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

long child_wakes(pid_t pid) {
    return wakes_of(pid);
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

std::vector<std::string> ScratchFolder::own_homes() const {
    std::vector<std::string> env;
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const std::filesystem::path home = path / "homes" / name;
        std::error_code error;
        std::filesystem::create_directories(home, error);
        env.push_back(std::string(name) + "=" + home.string());
    }
    return env;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}
