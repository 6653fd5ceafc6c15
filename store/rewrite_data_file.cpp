#include "store/data_files.h"

#include "machine/file_bytes.h"
#include "machine/file_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Long enough for any other copy of the game to finish its change, short enough that a player
// kept waiting soon hears why.
constexpr std::chrono::seconds lock_patience{5};

// The line on standard error and the words for the screen.
std::string failed(const char* doing, const char* path, const std::string& reason,
                   std::string words) {
    std::fprintf(stderr, "tundo: cannot %s %s: %s\n", doing, path, reason.c_str());
    return words;
}

std::string failed(const char* doing, const char* path, int error) {
    return failed(doing, path, std::strerror(error), failure_in_words(error));
}

// Why the lock of the data files was not taken, for standard error.
std::string lock_reason(int error) {
    if (error == ETIMEDOUT)
        return std::string("another copy of the game held ") + data_lock_file + " for " +
               std::to_string(lock_patience.count()) + " seconds";
    if (error == ELOOP)
        return std::string(data_lock_file) + " is a symbolic link, which the game does not follow";
    return std::strerror(error);
}

// 262144 as "262,144".
std::string grouped(std::uintmax_t number) {
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

// The temporary file beside the one it will replace, which a link may have put elsewhere.
std::string temp_beside(const std::string& real, const char* temp_name) {
    const std::filesystem::path folder = std::filesystem::path(real).parent_path();
    return folder.empty() ? temp_name : (folder / temp_name).string();
}

} // namespace

std::optional<std::string> rewrite_data_file(const DataFile& file, const DataChange& change) {
    const FileLock lock(data_lock_file, lock_patience);
    if (lock.error() != 0)
        return failed(::access(file.name, F_OK) == 0 ? "write" : "create", file.name,
                      lock_reason(lock.error()), failure_in_words(lock.error()));
    const std::string real = file_behind_links(file.name);
    const FileBytes now = read_file_bytes(real, longest_data_file);
    // A file that is there but cannot be read is never written over: its bytes would be lost.
    if (now.error != 0) return failed("read", file.name, now.error);
    // Nor is anything but a file: a FIFO or a device is no file of the game's, nor a folder.
    if (now.found && !now.regular()) {
        const char* kind = file_kind_in_words(now.mode);
        return failed("read", file.name, std::string("it is ") + kind + ", not a file",
                      std::string(file.subject) + " " + kind);
    }
    std::istringstream in(now.bytes);
    if (!now.found) in.setstate(std::ios::failbit);
    bool damaged = false;
    const std::optional<std::string> text = change(in, damaged);
    if (!text) return std::nullopt;
    // A file its player made read-only is one the game is not to touch.
    if (now.found && !(now.mode & S_IWUSR))
        return failed("write", file.name, "it is read-only",
                      std::string(file.subject) + " read-only");
    int error = 0;
    if ((damaged || now.cut()) && now.found) {
        const std::optional<std::string> kept =
            keep_damaged_copy(file.name, now.bytes, now.mode, error);
        if (!kept) return failed("keep a copy of the damaged", file.name, error);
        if (now.cut())
            std::fprintf(stderr,
                         "tundo: %s holds %s bytes, more than the game ever writes; its first %s "
                         "are kept in %s\n",
                         file.name, grouped(now.size).c_str(), grouped(now.bytes.size()).c_str(),
                         kept->c_str());
        else
            std::fprintf(stderr, "tundo: %s could not be read whole; its bytes are kept in %s\n",
                         file.name, kept->c_str());
    }
    if (!write_whole_file(real, temp_beside(real, file.temp_name), *text, error))
        return failed(now.found ? "write" : "create", file.name, error);
    return std::nullopt;
}
