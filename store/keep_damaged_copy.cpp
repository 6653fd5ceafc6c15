#include "store/data_files.h"

#include "machine/file_bytes.h"
#include "machine/folder_sync.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int most_copies = 10'000;

// All of `bytes` onto `to`; 0, or the errno of the write that failed.
int write_bytes(int to, const std::string& bytes) {
    for (std::size_t put = 0; put < bytes.size();) {
        const ssize_t n = ::write(to, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        put += std::size_t(n);
    }
    return 0;
}

// A copy kept before, by an earlier try at the same change, say, that failed.
bool holds_already(const std::string& name, const std::string& bytes) {
    const FileBytes copy = read_file_bytes(name, bytes.size(), O_NOFOLLOW);
    return copy.regular() && copy.error == 0 && !copy.cut() && copy.bytes == bytes;
}

} // namespace

std::optional<std::string> keep_damaged_copy(const std::string& path, const std::string& bytes,
                                             mode_t mode, int& error) {
    error = EEXIST;
    for (int number = 0; number < most_copies && error == EEXIST; ++number) {
        std::string name = path + damaged_suffix;
        if (number > 0) name += "." + std::to_string(number);
        // Creating the copy claims its name, so an earlier copy is never written over, and a
        // link there is not followed.
        const int to = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              (mode & 0666) | S_IRUSR | S_IWUSR);
        if (to < 0) {
            error = errno;
            if (error == EEXIST && holds_already(name, bytes)) return name;
            continue;
        }
        error = write_bytes(to, bytes);
        if (error == 0 && files_outlive_the_run() && ::fsync(to) != 0) error = errno;
        if (::close(to) != 0 && error == 0) error = errno;
        if (error == 0) return name;
        ::unlink(name.c_str());
    }
    return std::nullopt;
}
