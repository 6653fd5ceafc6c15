// A program run as a child in a cage: limits on its CPU time, its address space and the files
// it writes, no core file, a wall-clock timeout, an empty folder of its own as its working
// folder, home and temporary folder, no environment but that, no rights it could gain, and,
// when the hall runs as root, another user's identity with no rights of its own. It is killed
// with the process that started it. Its standard input is the bytes given, from memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct UserIdentity {
    uid_t uid;
    gid_t gid;
};

struct ChildLimits {
    double cpu_seconds;                // the soft limit; killed a second after it
    double wall_seconds;               // killed when it runs longer
    std::uint64_t address_space_bytes; // 0: no limit
    std::uint64_t file_size_bytes;
    std::size_t most_output_bytes; // killed when it writes more
    std::optional<UserIdentity> user;
};

struct ChildOutcome {
    bool started = false;
    std::string failure;  // why it could not be started
    int exit_status = -1; // -1 when it did not exit
    int signal = 0;
    bool timed_out = false;
    bool output_too_long = false;
    bool stopped = false; // stopped by the hall itself (shutting down)
    double cpu_seconds = 0;
    double wall_seconds = 0;
    std::string out;
    std::string err;
};

// The identity of the user named, for a hall that runs as root; nothing when it has none.
std::optional<UserIdentity> user_named(const std::string& name);

// Runs argv[0] (an absolute path) with its arguments, in a fresh empty folder under `work_root`
// that is removed afterwards. `keep_going` is asked now and then while it runs; once it says no,
// the child is killed and the outcome says it was stopped.
ChildOutcome run_confined(const std::vector<std::string>& argv, const std::string& input,
                          const ChildLimits& limits, const std::string& work_root,
                          bool (*keep_going)());
