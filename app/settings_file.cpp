/*
 * Gets the settings file from disk and reports on standard error whatever keeps it, or a line of
 * it, from applying. read_settings_bytes turns each way a read can fail into words and prints
 * nothing; read_settings_file prints them, or hands the text to read_settings and prints its
 * refusals.
 */
#include "app/settings_file.h"

#include "app/settings_text.h"
#include "app/xdg_folders.h"
#include "machine/file_bytes.h"
#include "store/data_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

// A few lines are all the file needs; anything far longer is not one, and is not read whole.
constexpr std::size_t longest_settings_file = 1 << 20;

} // namespace

SettingsBytes read_settings_bytes(const std::string& path) {
    const FileBytes file = read_file_bytes(path, longest_settings_file);
    SettingsBytes bytes;
    bytes.found = file.found;
    // The order picks the reason: a read error comes first, then the kind of file, then its
    // length. The kind is tested only where a file was found, so a missing one is not called
    // irregular.
    if (file.error != 0)
        bytes.failure = failure_in_words(file.error);
    else if (file.found && S_ISDIR(file.mode))
        bytes.failure = failure_in_words(EISDIR);
    else if (file.found && !file.regular())
        bytes.failure = "not a regular file";
    else if (file.cut())
        bytes.failure = "longer than " + std::to_string(longest_settings_file >> 10) + " KiB";
    else
        bytes.text = file.bytes;
    return bytes;
}

SettingsFile read_settings_file(const std::string& path) {
    const SettingsBytes bytes = read_settings_bytes(path);
    if (!bytes.failure.empty()) {
        std::fprintf(stderr, "tundo: cannot read %s: %s\n", path.c_str(), bytes.failure.c_str());
        // Every member is empty here, the same as for a file that sets nothing.
        return {};
    }
    SettingsRead read = read_settings(bytes.text);
    for (const LineProblem& problem : read.problems)
        std::fprintf(stderr, "tundo: %s:%d: %s\n", path.c_str(), problem.line,
                     problem.message.c_str());
    return read.settings;
}
