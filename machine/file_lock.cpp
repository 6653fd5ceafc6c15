#include "machine/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds retry_after{10};

// Locks `fd`, waiting until `give_up`; 0, or ETIMEDOUT or the errno of flock.
int lock_by(Clock::time_point give_up, int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno;
        if (Clock::now() >= give_up) return ETIMEDOUT;
        std::this_thread::sleep_for(retry_after);
    }
    return 0;
}

std::string folder_of(const char* path) {
    const std::string name = path;
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
}

// The file open at `fd` is the one at `path` still: not removed, nor replaced, while it was
// waited for.
bool still_at(const char* path, int fd) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

FileLock::FileLock(const char* path, std::chrono::milliseconds patience) {
    const Clock::time_point give_up = Clock::now() + patience;
    folder_fd_ = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd_ >= 0) error_ = lock_by(give_up, folder_fd_);
    // Some file systems (NFS) lock no folder; the lock file alone serves there.
    if (error_ != 0 && error_ != ETIMEDOUT) {
        ::close(folder_fd_);
        folder_fd_ = -1;
        error_ = 0;
    }
    while (error_ == 0 && fd_ < 0) {
        // O_NONBLOCK: a FIFO at the name would hold the game up at the open.
        constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        fd_ = ::open(path, O_RDWR | O_CREAT | flags, 0644);
        if (fd_ < 0) {
            error_ = errno;
            // A lock file that is there but cannot be written to can still be locked.
            fd_ = ::open(path, O_RDONLY | flags);
            if (fd_ < 0) break;
            error_ = 0;
        }
        error_ = lock_by(give_up, fd_);
        if (error_ == 0 && still_at(path, fd_)) return;
        ::close(fd_);
        fd_ = -1;
        if (error_ == 0 && Clock::now() >= give_up) error_ = ETIMEDOUT;
        if (error_ != 0) break;
    }
    if (folder_fd_ >= 0) ::close(folder_fd_);
    folder_fd_ = -1;
}

FileLock::~FileLock() {
    // Closing the files releases the locks.
    if (fd_ >= 0) ::close(fd_);
    if (folder_fd_ >= 0) ::close(folder_fd_);
}
