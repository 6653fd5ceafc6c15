/*
 * Saves the screen under a name made from the local time. save_screenshot claims a free name by
 * creating an empty file, then has the PNG writer fill it. The folder is shared state, read at
 * each try.
 */
#include "hosts/screenshot.h"

#include "hosts/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int most_tries = 1000;
std::string folder_of_shots;

} // namespace

std::string screenshot_name(std::time_t when, int number) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("tundo-") + stamp;
    if (number > 1) name += "-" + std::to_string(number);
    return name + ".png";
}

void set_screenshot_folder(std::string folder) {
    folder_of_shots = std::move(folder);
}

std::string save_screenshot(std::string& reason) {
    // Read once, so all the numbers tried belong to the same second.
    const std::time_t now = std::time(nullptr);
    for (int number = 1; number <= most_tries; ++number) {
        const std::string name =
            (folder_of_shots.empty() ? "" : folder_of_shots + "/") + screenshot_name(now, number);
        // Creating the file first claims the name, so no other file is ever written over.
        const int claimed = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (claimed < 0) {
            // Only a taken name is worth another number; other errors end the search at once.
            if (errno == EEXIST) continue;
            reason = std::strerror(errno);
            return {};
        }
        close(claimed);
        if (write_screen_png(name, reason)) return name;
        // Gives the claimed name back, so that no empty or partial picture stays behind.
        unlink(name.c_str());
        return {};
    }
    reason = "too many screenshots this second";
    return {};
}
