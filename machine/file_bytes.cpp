#include "machine/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileBytes::regular() const {
    return S_ISREG(mode);
}

FileBytes read_file_bytes(const std::string& path, std::size_t most, int open_flags) {
    FileBytes file;
    struct stat status {};
    // Opening a device can do something (a tape rewinds), so it is looked at first; the open
    // then checks again what it opened, which may have been put there meanwhile.
    const int at_flags = (open_flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0;
    if (::fstatat(AT_FDCWD, path.c_str(), &status, at_flags) != 0) {
        file.error = errno == ENOENT ? 0 : errno;
        file.found = errno != ENOENT;
        return file;
    }
    file.found = true;
    file.mode = status.st_mode;
    file.group = status.st_gid;
    if (!S_ISREG(status.st_mode)) return file;
    // Without O_NONBLOCK a FIFO put in the file's place would hold the game up here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | open_flags);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    if (::fstat(fd, &status) != 0) file.error = errno;
    file.mode = status.st_mode;
    file.group = status.st_gid;
    // One byte past `most` tells a longer file from one of just that length, whatever the size
    // its folder gives (a kernel's files say 0).
    std::string bytes(std::min<std::uintmax_t>(std::uintmax_t(status.st_size), most) + 1, '\0');
    std::size_t got = 0;
    while (file.error == 0 && S_ISREG(status.st_mode) && got <= most) {
        if (got == bytes.size()) bytes.resize(std::min(bytes.size() * 2, most + 1));
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) file.error = errno;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    bytes.resize(std::min(got, most));
    file.size = std::max<std::uintmax_t>(got, S_ISREG(status.st_mode) ? status.st_size : 0);
    file.bytes = std::move(bytes);
    return file;
}

const char* file_kind_in_words(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "a file";
}
