/*
 * Makes and enters a folder, with make_folders handing back its error number itself and chdir
 * leaving its own in errno.
 */
#include "app/data_folder.h"

#include "hosts/make_folders.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool enter_data_folder(const std::string& folder, std::string& reason) {
    if (const int error = make_folders(folder)) {
        reason = std::strerror(error);
        return false;
    }
    if (chdir(folder.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}
