#include "store/data_files.h"

#include "platform/folder_sync.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool write_whole_file(const std::string& path, const std::string& temp_path,
                      const std::string& content, int& error) {
    const int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
        return false;
    }
    error = 0;
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        // A write that takes nothing and gives no reason has met a full disk.
        if (n == 0) error = ENOSPC;
        if (n <= 0) break;
        written += std::size_t(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp_path.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp_path.c_str());
        return false;
    }
    error = sync_folder_of(path);
    return error == 0;
}
