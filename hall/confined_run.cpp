#include "hall/confined_run.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How often a running child's clock and the hall's wish to stop are looked at.
constexpr int look_ms = 50;

using Clock = std::chrono::steady_clock;

// What the child does between fork and exec: only system calls, as the hall runs threads. The
// user is changed by the system calls themselves rather than glibc's, which would signal every
// thread of a process that has only this one left.
[[noreturn]] void become_child(const std::vector<char*>& argv, const std::vector<char*>& env,
                               const std::string& folder, pid_t parent, int input, int out, int err,
                               const ChildLimits& limits) {
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    if (dup2(input, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(err, STDERR_FILENO) < 0)
        _exit(127);
    syscall(SYS_close_range, 3U, ~0U, 0U);
    if (chdir(folder.c_str()) != 0) _exit(127);
    const auto cpu = rlim_t(std::ceil(limits.cpu_seconds));
    const rlimit cpu_limit{cpu, cpu + 1};
    const rlimit no_core{0, 0};
    const rlimit file_size{limits.file_size_bytes, limits.file_size_bytes};
    if (setrlimit(RLIMIT_CPU, &cpu_limit) != 0 || setrlimit(RLIMIT_CORE, &no_core) != 0 ||
        setrlimit(RLIMIT_FSIZE, &file_size) != 0)
        _exit(127);
    if (limits.address_space_bytes) {
        const rlimit space{limits.address_space_bytes, limits.address_space_bytes};
        if (setrlimit(RLIMIT_AS, &space) != 0) _exit(127);
    }
    if (limits.user) {
        const uid_t uid = limits.user->uid;
        const gid_t gid = limits.user->gid;
        if (syscall(SYS_setgroups, 0, nullptr) != 0 || syscall(SYS_setresgid, gid, gid, gid) != 0 ||
            syscall(SYS_setresuid, uid, uid, uid) != 0)
            _exit(127);
    }
    // After the change of user, which clears it; a hall that died before this leaves none.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) _exit(127);
    execve(argv[0], argv.data(), env.data());
    _exit(127);
}

int memory_file(const std::string& bytes) {
    const int file = memfd_create("recording", MFD_CLOEXEC);
    if (file < 0) return -1;
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n = write(file, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(file);
            return -1;
        }
        written += std::size_t(n);
    }
    lseek(file, 0, SEEK_SET);
    return file;
}

// Reads what is there of the pipe; false at its end.
bool read_some(int fd, std::string& into) {
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    into.append(buffer, std::size_t(n));
    return n > 0;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (std::string& text : texts) list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

} // namespace

std::optional<UserIdentity> user_named(const std::string& name) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return UserIdentity{found->pw_uid, found->pw_gid};
}

ChildOutcome run_confined(const std::vector<std::string>& argv, const std::string& input,
                          const ChildLimits& limits, const std::string& work_root,
                          bool (*keep_going)()) {
    ChildOutcome outcome;
    std::string folder = work_root + "/tundo-hall-verify-XXXXXX";
    if (!mkdtemp(folder.data())) {
        outcome.failure = "cannot make a folder in " + work_root + ": " + std::strerror(errno);
        return outcome;
    }
    struct RemoveFolder {
        std::string path;
        ~RemoveFolder() {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    } remove_folder{folder};
    if (limits.user && chown(folder.c_str(), limits.user->uid, limits.user->gid) != 0) {
        outcome.failure =
            "cannot give " + folder + " to the verifier's user: " + std::strerror(errno);
        return outcome;
    }
    const int in = memory_file(input);
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (in < 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        outcome.failure = std::string("cannot make the child's pipes: ") + std::strerror(errno);
        for (int fd : {in, out[0], out[1], err[0], err[1]})
            if (fd >= 0) close(fd);
        return outcome;
    }
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = {"HOME=" + folder, "TMPDIR=" + folder,
                                            "PATH=/usr/bin:/bin", "LC_ALL=C"};
    const std::vector<char*> argv_pointers = pointers(arguments);
    const std::vector<char*> env_pointers = pointers(environment);
    const pid_t parent = getpid();
    const Clock::time_point started = Clock::now();
    const pid_t child = fork();
    if (child == 0)
        become_child(argv_pointers, env_pointers, folder, parent, in, out[1], err[1], limits);
    close(in);
    close(out[1]);
    close(err[1]);
    if (child < 0) {
        outcome.failure = std::string("cannot start the verifier: ") + std::strerror(errno);
        close(out[0]);
        close(err[0]);
        return outcome;
    }
    outcome.started = true;
    const auto deadline = started + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(limits.wall_seconds));
    pollfd pipes[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    bool open[2] = {true, true};
    auto kill_child = [&] {
        kill(-child, SIGKILL);
        kill(child, SIGKILL);
    };
    int status = 0;
    rusage usage{};
    bool exited = false;
    while (!exited) {
        if (Clock::now() >= deadline) {
            outcome.timed_out = true;
            kill_child();
            break;
        }
        if (!keep_going()) {
            outcome.stopped = true;
            kill_child();
            break;
        }
        if (open[0] || open[1]) {
            for (int i = 0; i < 2; ++i) pipes[i].fd = open[i] ? (i ? err[0] : out[0]) : -1;
            if (poll(pipes, 2, look_ms) > 0)
                for (int i = 0; i < 2; ++i)
                    if (pipes[i].revents)
                        open[i] = read_some(pipes[i].fd, i ? outcome.err : outcome.out);
            if (outcome.out.size() > limits.most_output_bytes) {
                outcome.output_too_long = true;
                kill_child();
                break;
            }
            if (outcome.err.size() > limits.most_output_bytes)
                outcome.err.resize(limits.most_output_bytes);
            continue;
        }
        const pid_t waited = wait4(child, &status, WNOHANG, &usage);
        if (waited == child)
            exited = true;
        else
            usleep(look_ms * 1000);
    }
    if (!exited) wait4(child, &status, 0, &usage);
    close(out[0]);
    close(err[0]);
    outcome.wall_seconds = std::chrono::duration<double>(Clock::now() - started).count();
    outcome.cpu_seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}
