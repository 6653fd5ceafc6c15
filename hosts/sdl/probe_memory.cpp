#include "hosts/sdl/probe_memory.h"

#include "hosts/make_folders.h"
#include "machine/file_bytes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::string_view heading = "TUNDO's renderer probe\n";
// Far more than the libraries of any probe take.
constexpr std::size_t longest_memory = 256 * 1024;

// What chooses the display and the drivers: SDL's own variables, Mesa's, GLVND's, the dynamic
// loader's, and the display's names.
constexpr std::array<std::string_view, 8> steering_prefixes = {
    "SDL_", "LIBGL_", "MESA_", "GALLIUM_", "__GL", "__EGL", "DRI_", "LD_"};
constexpr std::array<std::string_view, 4> steering_names = {"DISPLAY", "WAYLAND_DISPLAY",
                                                            "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"};

bool steers(std::string_view name) {
    return std::any_of(steering_prefixes.begin(), steering_prefixes.end(),
                       [&](std::string_view prefix) { return name.starts_with(prefix); }) ||
           std::find(steering_names.begin(), steering_names.end(), name) != steering_names.end();
}

// A file as it is now, as one word: its device, inode, size and last change to the nanosecond.
std::string identity(const std::string& path) {
    struct stat about {};
    if (stat(path.c_str(), &about) != 0) return "missing";
    return std::to_string(about.st_dev) + ":" + std::to_string(about.st_ino) + ":" +
           std::to_string(about.st_size) + ":" + std::to_string(about.st_mtim.tv_sec) + "." +
           std::to_string(about.st_mtim.tv_nsec);
}

std::string line_of(std::string_view kind, const std::string& path) {
    return std::string(kind) + " " + identity(path) + " " + path + "\n";
}

// The socket of the X server that DISPLAY names (":0", ":0.1", "unix:0"); none for one over the
// network, which another server may answer at the next start.
std::optional<std::string> x_server_socket(std::string_view display) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view host = display.substr(0, colon);
    std::string_view number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if ((!host.empty() && host != "unix") || number.empty() ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return "/tmp/.X11-unix/X" + std::string(number);
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// What the answer depends on apart from the libraries: the variables that steer SDL and the
// drivers, and the display servers' sockets. None where a server cannot be told apart.
std::optional<std::string> surroundings() {
    std::vector<std::string> steering;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text = *entry;
        if (!steers(text.substr(0, text.find('=')))) continue;
        if (text.find('\n') != std::string_view::npos) return std::nullopt;
        steering.emplace_back(text);
    }
    std::sort(steering.begin(), steering.end());
    std::string text;
    for (const std::string& each : steering) text += "environment " + each + "\n";
    if (const std::string display = variable("DISPLAY"); !display.empty()) {
        const std::optional<std::string> socket = x_server_socket(display);
        if (!socket) return std::nullopt;
        text += line_of("server", *socket);
    }
    const std::string wayland = variable("WAYLAND_DISPLAY");
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    if (wayland.starts_with('/'))
        text += line_of("server", wayland);
    else if (runtime.starts_with('/'))
        text += line_of("server", runtime + "/" + (wayland.empty() ? "wayland-0" : wayland));
    return text;
}

const char* answer_word(RendererChoice answer) {
    return answer == RendererChoice::accelerated ? "accelerated" : "software";
}

} // namespace

std::optional<RendererChoice> remembered_renderer(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const FileBytes file = read_file_bytes(path, longest_memory, O_NOFOLLOW);
    const std::optional<std::string> now = surroundings();
    if (!file.regular() || file.cut() || !now) return std::nullopt;
    // The file as it would be written now, its libraries as they are now.
    std::string expected = std::string(heading) + *now;
    std::optional<RendererChoice> answer;
    const std::string_view bytes = file.bytes;
    for (std::size_t start = 0, end; start < bytes.size(); start = end + 1) {
        end = std::min(bytes.find('\n', start), bytes.size());
        const std::string_view line = bytes.substr(start, end - start);
        if (line.starts_with("library ")) {
            const std::size_t path_at = line.find(' ', 8);
            if (path_at == std::string_view::npos) return std::nullopt;
            expected += line_of("library", std::string(line.substr(path_at + 1)));
        }
        for (const RendererChoice kind : {RendererChoice::software, RendererChoice::accelerated})
            if (line == std::string("renderer ") + answer_word(kind)) {
                answer = kind;
                expected += std::string(line) + "\n";
            }
    }
    if (!answer || expected != bytes) return std::nullopt;
    return answer;
}

void remember_renderer(const std::string& path, RendererChoice answer,
                       const std::vector<std::string>& libraries) {
    const std::optional<std::string> now = surroundings();
    if (path.empty() || !now) return;
    std::string text = std::string(heading) + *now;
    for (const std::string& library : libraries) {
        if (library.find('\n') != std::string::npos) return;
        text += line_of("library", library);
    }
    text += std::string("renderer ") + answer_word(answer) + "\n";
    if (make_folders(std::filesystem::path(path).parent_path()) != 0) return;
    // Written aside and renamed over it, so that a start at the same time reads it whole; the
    // name aside is made afresh, never one planted there.
    std::string aside = path + ".XXXXXX";
    const int file = mkostemp(aside.data(), O_CLOEXEC);
    if (file < 0) return;
    bool written = true;
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t wrote = write(file, text.data() + done, text.size() - done);
        written = wrote > 0;
        if (written) done += std::size_t(wrote);
    }
    if (close(file) != 0 || !written || std::rename(aside.c_str(), path.c_str()) != 0)
        unlink(aside.c_str());
}
