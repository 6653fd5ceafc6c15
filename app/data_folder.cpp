#include "app/data_folder.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool enter_data_folder(const std::string& folder, std::string& reason) {
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            reason = std::strerror(errno);
            return false;
        }
        if (end == std::string::npos) break;
    }
    if (chdir(folder.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}
