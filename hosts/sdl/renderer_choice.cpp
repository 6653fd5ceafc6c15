#include "hosts/sdl/renderer_choice.h"

#include "hosts/sdl/probe_memory.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Long enough for any driver to load; a probe that takes longer has hung in it.
constexpr int probe_limit_ms = 10'000;

// The GL_RENDERER string of an OpenGL renderer, whose context is current once it is made;
// empty for a renderer of another kind.
std::string gl_renderer_name(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0 ||
        !SDL_GL_GetCurrentContext())
        return "";
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = get_string ? get_string(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

std::vector<std::string> loaded_libraries() {
    std::vector<std::string> libraries;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* list) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                static_cast<std::vector<std::string>*>(list)->emplace_back(info->dlpi_name);
            return 0;
        },
        &libraries);
    return libraries;
}

// Writes a line of what it found: 'A' and the OpenGL renderer string when an accelerated renderer
// can be made on this display, 'N' when none can (an SDL_RENDER_DRIVER may name one that is not);
// then a line for each library it has loaded, and "done". A driver's complaints go nowhere, as
// the game's own renderer will repeat any that matter. Then it keeps its connection to the
// display until `hold` is closed.
[[noreturn]] void probe_in_child(int out, int hold) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    std::string found = "N";
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
        SDL_Renderer* renderer =
            window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info;
        if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
            (info.flags & SDL_RENDERER_ACCELERATED))
            found = "A" + gl_renderer_name(renderer);
    }
    found += "\n";
    for (const std::string& library : loaded_libraries()) found += "library " + library + "\n";
    found += "done\n";
    for (std::size_t done = 0; done < found.size();) {
        const ssize_t wrote = write(out, found.data() + done, found.size() - done);
        if (wrote <= 0) break;
        done += std::size_t(wrote);
    }
    close(out);
    char ignored;
    while (read(hold, &ignored, 1) > 0) {}
    _exit(0);
}

// What the child wrote before it closed its end; a child that hangs is ended and has found
// nothing.
std::string read_probe(int from, pid_t child) {
    std::string found;
    pollfd wait_for{from, POLLIN, 0};
    char chunk[256];
    for (;;) {
        if (poll(&wait_for, 1, probe_limit_ms) <= 0) {
            kill(child, SIGKILL);
            return "";
        }
        const ssize_t got = read(from, chunk, sizeof chunk);
        if (got <= 0) return found;
        found.append(chunk, std::size_t(got));
    }
}

// The probe's answer, and the libraries it had loaded; none unless it told all of it.
struct Probed {
    RendererChoice kind;
    std::vector<std::string> libraries;
    bool whole = false;
};

Probed probed(const std::string& found) {
    Probed answer{found.starts_with("A") &&
                          !software_rasteriser(found.substr(1, found.find('\n') - 1))
                      ? RendererChoice::accelerated
                      : RendererChoice::software,
                  {}};
    for (std::size_t start = found.find('\n'), end; start < found.size(); start = end) {
        ++start;
        end = std::min(found.find('\n', start), found.size());
        const std::string line = found.substr(start, end - start);
        if (line.starts_with("library "))
            answer.libraries.push_back(line.substr(8));
        else if (line == "done")
            answer.whole = end < found.size();
    }
    return answer;
}

SDL_Renderer* accelerated_renderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        const std::string why = SDL_GetError();
        SDL_SetError("no accelerated renderer: %s", why.c_str());
    }
    return renderer;
}

// By its index, so that an SDL_RENDER_DRIVER naming another one does not override the choice.
SDL_Renderer* software_renderer(SDL_Window* window) {
    // Otherwise SDL puts the window's surface on the screen through an accelerated renderer of
    // its own, the very rasteriser this one is to spare.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0)
            return SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE);
    }
    SDL_SetError("no software renderer in this SDL");
    return nullptr;
}

} // namespace

bool software_rasteriser(std::string_view gl_renderer) {
    std::string name(gl_renderer);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    constexpr std::array<const char*, 6> rasterisers = {
        "llvmpipe", "softpipe", "swrast", "lavapipe", "software", "basic render driver"};
    return std::any_of(rasterisers.begin(), rasterisers.end(),
                       [&](const char* rasteriser) { return name.find(rasteriser) != name.npos; });
}

SettledRenderer::SettledRenderer(RendererChoice choice, const std::string& memory) : kind_(choice) {
    if (choice != RendererChoice::automatic) return;
    if (const std::optional<RendererChoice> remembered = remembered_renderer(memory)) {
        kind_ = *remembered;
        return;
    }
    int out[2];
    int hold[2];
    // Without a probe, the accelerated renderer SDL would choose itself.
    kind_ = RendererChoice::accelerated;
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(hold, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        close(hold[1]);
        probe_in_child(out[1], hold[0]);
    }
    close(out[1]);
    close(hold[0]);
    hold_ = hold[1];
    probe_ = child;
    if (child < 0) {
        close(out[0]);
        return;
    }
    const Probed answer = probed(read_probe(out[0], child));
    close(out[0]);
    kind_ = answer.kind;
    if (answer.whole) remember_renderer(memory, kind_, answer.libraries);
}

void SettledRenderer::display_taken() {
    if (hold_ >= 0) close(hold_);
    hold_ = -1;
    if (probe_ > 0) waitpid(probe_, nullptr, 0);
    probe_ = -1;
}

SDL_Renderer* create_renderer(SDL_Window* window, RendererChoice kind, bool or_other) {
    const bool software = kind == RendererChoice::software;
    SDL_Renderer* renderer = software ? software_renderer(window) : accelerated_renderer(window);
    if (renderer || !or_other) return renderer;
    return software ? accelerated_renderer(window) : software_renderer(window);
}
