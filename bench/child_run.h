// Runs a program as a child process in a given folder, with some environment variables set,
// and keeps each line of its standard output with the wall time it came at, the CPU time and the
// wakes the child had used by then, and the CPU time of a process watched beside it (the X
// server it draws on); and, once it has ended, its exit status and peak memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

struct ChildLine {
    std::string text;
    std::int64_t wall_ns;       // steady clock
    double cpu_seconds;         // user and system, all threads
    long wakes;                 // of all its threads, each a sleep that ended
    double watched_cpu_seconds; // the watched process's; 0 when none is watched
};

struct ChildRun {
    int status = -1;             // the exit status; -1 when it could not start or did not exit
    double peak_rss_mib = 0;     // its largest resident set, as of its last line of output
    std::int64_t started_ns = 0; // steady clock
    std::int64_t wall_ns = 0;    // from its start to its end
    std::vector<ChildLine> lines;
};

// The standard error is the caller's. Each of `env` is NAME=VALUE and replaces NAME. `watched`
// is the pid of the process watched beside it, or -1.
ChildRun run_child(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::filesystem::path& dir, pid_t watched = -1);

// Starts a program that is left running, its standard output and error going nowhere; its pid,
// or -1. The caller ends it (stop_child).
pid_t start_child(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::filesystem::path& dir);
// Its user and system time so far, all threads, and the largest resident set it has had.
double child_cpu_seconds(pid_t pid);
// Its voluntary context switches so far, all threads: each is a sleep, so each one's end a wake.
long child_wakes(pid_t pid);
double child_peak_rss_mib(pid_t pid);
void stop_child(pid_t pid);
// False once it has ended (it is then waited for).
bool child_running(pid_t pid);

// A new empty folder under the temporary folder, removed with all it holds at the end; its
// path is empty when it could not be made.
struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // The desktop's settings, data, cache and state folders (XDG_CONFIG_HOME and its kin) made
    // in this one, as NAME=VALUE, so that a program run with them never reads or writes the
    // user's own.
    std::vector<std::string> own_homes() const;
    std::filesystem::path path;
};
