#include "store/data_files.h"

#include "machine/file_bytes.h"
#include "machine/folder_sync.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough for any number of folders a player may leave by mistake.
constexpr int most_fresh_names = 100;

// Creates the temporary file under a name that nothing else holds, so that no link is followed
// and no file written over: `temp_path`, once whatever was left there is removed, else the first
// fresh name beside it. Gives the open file and its name in `name`, or -1 with errno set (EISDIR
// when every name was in the way and the first of them a folder); `in_the_way` then names that.
int claim_temporary(const std::string& temp_path, mode_t mode, std::string& name,
                    std::string& in_the_way) {
    int blocked = EEXIST;
    for (int number = 0; number <= most_fresh_names; ++number) {
        name = number == 0 ? temp_path : temp_path + "." + std::to_string(number);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int fd =
                ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd >= 0 || errno != EEXIST) return fd;
            if (attempt == 0 && ::unlink(name.c_str()) == 0) continue;
            if (in_the_way.empty()) {
                struct stat status {};
                ::lstat(name.c_str(), &status);
                if (S_ISDIR(status.st_mode)) blocked = EISDIR;
                in_the_way = name + " is " + file_kind_in_words(status.st_mode) + " in the way";
            }
            break;
        }
    }
    errno = blocked;
    return -1;
}

// The mode and group of the file it replaces. Only a group the user is in can be given, and some
// file systems keep neither: the new file is whole without them, so a refusal is no failure.
void keep_mode_and_group(int fd, const struct stat& old) {
    [[maybe_unused]] const int mode_kept = ::fchmod(fd, old.st_mode & 0777);
    [[maybe_unused]] const int group_kept = ::fchown(fd, uid_t(-1), old.st_gid);
}

} // namespace

std::string file_behind_links(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target.string();
}

bool write_whole_file(const std::string& path, const std::string& temp_path,
                      const std::string& content, int& error) {
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    std::string name;
    std::string in_the_way;
    const int fd = claim_temporary(temp_path, 0644, name, in_the_way);
    if (fd < 0) {
        error = errno;
        if (!in_the_way.empty()) std::fprintf(stderr, "tundo: %s\n", in_the_way.c_str());
        return false;
    }
    error = 0;
    if (replacing) keep_mode_and_group(fd, old);
    std::size_t written = 0;
    while (error == 0 && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        // A write that takes nothing and gives no reason has met a full disk.
        if (n == 0) error = ENOSPC;
        if (n <= 0) break;
        written += std::size_t(n);
    }
    if (error == 0 && files_outlive_the_run() && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(name.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(name.c_str());
        return false;
    }
    if (!in_the_way.empty())
        std::fprintf(stderr, "tundo: %s, so %s was written through %s\n", in_the_way.c_str(),
                     path.c_str(), name.c_str());
    error = sync_folder_of(path);
    return error == 0;
}
