/*
 * Turns an errno into the short reason the screen shows, giving one wording to codes that come to
 * the same for the player and falling back on the system's own text.
 */
#include "store/data_files.h"

#include <cctype>
#include <cerrno>
#include <cstring>

std::string failure_in_words(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "disk full";
    case EACCES:
    case EPERM:
        return "no permission";
    case EROFS:
        return "read-only disk";
    case EISDIR:
        return "a folder is in the way";
    case ELOOP:
        return "a link is in the way";
    case ETIMEDOUT:
        return "another TUNDO is using the files";
    default:
        std::string words = std::strerror(error);
        // The cast keeps tolower defined for bytes above 127 where char is signed.
        if (!words.empty()) words[0] = char(std::tolower(static_cast<unsigned char>(words[0])));
        return words;
    }
}
