#include "platform/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds retry_after{10};

} // namespace

FileLock::FileLock(const char* path, std::chrono::milliseconds patience) {
    fd_ = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = errno;
        // A lock file that is there but cannot be written to can still be locked.
        fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return;
        error_ = 0;
    }
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= give_up) {
            error_ = errno == EWOULDBLOCK ? ETIMEDOUT : errno;
            ::close(fd_);
            fd_ = -1;
            return;
        }
        std::this_thread::sleep_for(retry_after);
    }
}

FileLock::~FileLock() {
    // Closing the file releases the lock.
    if (fd_ >= 0) ::close(fd_);
}
