#include "machine/folder_sync.h"

#include <fcntl.h>
#include <unistd.h>

// The rename is only lasting once the folder itself is on the disk; without it a power cut just
// after a save could bring back the old file.
int sync_folder_of(const std::string& path) {
    if (!files_outlive_the_run()) return 0;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    ::fsync(fd);
    ::close(fd);
    return 0;
}
