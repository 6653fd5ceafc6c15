// Runs a program as a child process in a given folder, with some environment variables set,
// and keeps each line of its standard output with the wall time it came at and the CPU time the
// child had used by then; and, once it has ended, its exit status and peak memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

struct ChildLine {
    std::string text;
    std::int64_t wall_ns; // steady clock
    double cpu_seconds;   // user and system, all threads
};

struct ChildRun {
    int status = -1;          // the exit status; -1 when it could not start or did not exit
    double peak_rss_mib = 0;  // its largest resident set, as of its last line of output
    std::int64_t wall_ns = 0; // from its start to its end
    std::vector<ChildLine> lines;
};

// The standard error is the caller's. Each of `env` is NAME=VALUE and replaces NAME.
ChildRun run_child(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::filesystem::path& dir);

// Starts a program that is left running, its standard output and error going nowhere; its pid,
// or -1. The caller ends it (stop_child).
pid_t start_child(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::filesystem::path& dir);
// Its user and system time so far, all threads, and the largest resident set it has had.
double child_cpu_seconds(pid_t pid);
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
    std::filesystem::path path;
};
