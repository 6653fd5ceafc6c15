#include "store/data_files.h"

#include "platform/file_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

// Long enough for any other copy of the game to finish its change, short enough that a player
// kept waiting soon hears why.
constexpr std::chrono::seconds lock_patience{5};

std::string failed(const char* doing, const char* path, int error) {
    const std::string reason =
        error == ETIMEDOUT ? std::string("another copy of the game held ") + data_lock_file +
                                 " for " + std::to_string(lock_patience.count()) + " seconds"
                           : std::strerror(error);
    std::fprintf(stderr, "tundo: cannot %s %s: %s\n", doing, path, reason.c_str());
    return failure_in_words(error);
}

} // namespace

std::optional<std::string> rewrite_data_file(const char* path, const char* temp_path,
                                             const DataChange& change) {
    const FileLock lock(data_lock_file, lock_patience);
    if (lock.error() != 0)
        return failed(::access(path, F_OK) == 0 ? "write" : "create", path, lock.error());
    std::ifstream now(path, std::ios::binary);
    // A file that is there but cannot be read is never written over: its bytes would be lost.
    if (!now.is_open() && errno != ENOENT) return failed("read", path, errno ? errno : EIO);
    bool damaged = false;
    const std::optional<std::string> text = change(now, damaged);
    if (!text) return std::nullopt;
    int error = 0;
    if (damaged && now.is_open()) {
        const std::optional<std::string> kept = keep_damaged_copy(path, error);
        if (!kept) return failed("keep a copy of the damaged", path, error);
        std::fprintf(stderr, "tundo: %s could not be read whole; its bytes are kept in %s\n", path,
                     kept->c_str());
    }
    if (!write_whole_file(path, temp_path, *text, error))
        return failed(now.is_open() ? "write" : "create", path, error);
    return std::nullopt;
}
