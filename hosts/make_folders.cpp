/*
 * Walks the path from its first part down, creating each folder that is not there, and stops at
 * the first failure.
 */
#include "hosts/make_folders.h"

#include <cerrno>
#include <sys/stat.h>

int make_folders(const std::filesystem::path& folder) {
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        std::error_code error;
        if (std::filesystem::is_directory(made, error)) continue;
        // What is there already is no folder.
        if (::mkdir(made.c_str(), 0700) != 0) return errno == EEXIST ? ENOTDIR : errno;
    }
    return 0;
}
