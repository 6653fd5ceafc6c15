#include "store/data_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int most_copies = 10'000;

// Every byte of `from` onto `to`; 0, or the errno of the read or write that failed.
int copy_bytes(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = ::write(to, buffer + put, std::size_t(got - put));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) return ENOSPC;
            put += n;
        }
    }
}

} // namespace

std::optional<std::string> keep_damaged_copy(const std::string& path, int& error) {
    const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        error = errno;
        return std::nullopt;
    }
    std::optional<std::string> kept;
    error = EEXIST;
    for (int number = 0; number < most_copies && error == EEXIST; ++number) {
        std::string name = path + damaged_suffix;
        if (number > 0) name += "." + std::to_string(number);
        // Creating the copy claims its name, so an earlier copy is never written over.
        const int to = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (to < 0) {
            error = errno;
            continue;
        }
        error = copy_bytes(from, to);
        if (error == 0 && ::fsync(to) != 0) error = errno;
        if (::close(to) != 0 && error == 0) error = errno;
        if (error == 0)
            kept = name;
        else
            ::unlink(name.c_str());
    }
    ::close(from);
    return kept;
}
