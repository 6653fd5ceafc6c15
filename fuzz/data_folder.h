// What the fuzz targets of the data files share: a folder of their own, where an input is put as
// the data file and rewritten by the game's own routine, and the files read back from there.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fuzz_detail {

// Made at the first input, in memory where there is such a folder, and gone at the end.
inline const std::filesystem::path& own_folder() {
    static const std::filesystem::path folder = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/tundo-fuzz-XXXXXX";
        std::filesystem::path made = ::mkdtemp(pattern.data());
        std::atexit([] { std::filesystem::remove_all(own_folder()); });
        return made;
    }();
    return folder;
}

inline std::optional<std::string> file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace fuzz_detail

// The outcome of a rewrite of a data file that held the input.
struct Rewritten {
    std::optional<std::string> failure; // the reason, as the screen would give it
    std::string text;                   // the file afterwards
    std::optional<std::string> kept;    // its .damaged copy, if one was made
    bool others = false;                // any further copy or file left behind
};

// Puts `input` in the own folder as `data_file`, runs `rewrite` there and reads what it left;
// the folder is emptied again. The game's line on standard error about a damaged file, which
// would come at most inputs, goes nowhere meanwhile.
template <typename Rewrite>
Rewritten rewritten(const char* data_file, const std::string& input, Rewrite rewrite) {
    namespace fs = std::filesystem;
    const fs::path folder = fuzz_detail::own_folder();
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    std::ofstream(data_file, std::ios::binary) << input;
    std::fflush(stderr);
    const int error_fd = ::dup(STDERR_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(nowhere, STDERR_FILENO);
    Rewritten result;
    result.failure = rewrite();
    std::fflush(stderr);
    ::dup2(error_fd, STDERR_FILENO);
    ::close(error_fd);
    ::close(nowhere);
    result.text = fuzz_detail::file_text(data_file).value_or("");
    result.kept = fuzz_detail::file_text(std::string(data_file) + ".damaged");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != data_file && name != std::string(data_file) + ".damaged" &&
            name != "tundo.lock")
            result.others = true;
        if (name != "tundo.lock") fs::remove_all(entry.path());
    }
    fs::current_path(previous);
    return result;
}
