/*
 * Looks folders up in the environment, falls back on HOME, and reports failure as an empty string.
 * The settings, data and user-dirs.dirs paths start from xdg_base_folder, which accepts only
 * absolute values. Its callers test for empty before appending, or a missing base would turn into
 * a path at the root or a relative one.
 */
#include "app/xdg_folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

// Unset and empty variables both give "", as a std::string cannot be built from null.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The pictures line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures", where only a leading
// $HOME is expanded, as the desktop's own tool does.
std::string user_dirs_pictures() {
    const std::string config = xdg_base_folder("XDG_CONFIG_HOME", ".config");
    if (config.empty()) return {};
    std::ifstream in(config + "/user-dirs.dirs");
    constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
    // A file that cannot be opened yields no lines, so the result is empty.
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(key) || !line.ends_with('"')) continue;
        // For the line above, 33 characters less the 18 of the key and the closing quote leave the
        // 14 of $HOME/Pictures.
        std::string path = line.substr(key.size(), line.size() - key.size() - 1);
        if (path.starts_with("$HOME")) path = variable("HOME") + path.substr(5);
        return path;
    }
    return {};
}

} // namespace

std::string xdg_base_folder(const char* name, const char* under_home) {
    if (const std::string set = variable(name); set.starts_with('/')) return set;
    const std::string home = variable("HOME");
    if (!home.starts_with('/')) return {};
    return home + "/" + under_home;
}

std::string xdg_data_folder() {
    const std::string base = xdg_base_folder("XDG_DATA_HOME", ".local/share");
    return base.empty() ? base : (std::filesystem::path(base) / "tundo").string();
}

std::string pictures_folder() {
    std::string folder = variable("XDG_PICTURES_DIR");
    if (folder.empty()) folder = user_dirs_pictures();
    std::error_code error;
    if (!folder.starts_with('/') || !std::filesystem::is_directory(folder, error)) return {};
    return folder;
}

std::string settings_file_path() {
    const std::string config = xdg_base_folder("XDG_CONFIG_HOME", ".config");
    return config.empty() ? config : (std::filesystem::path(config) / "tundo/tundo.conf").string();
}
