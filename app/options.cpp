#include "app/options.h"

#include "app/xdg_folders.h"
#include "game/version.h"
#include "platform/sdl/window_backend.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

const char* const help_text =
    "usage: tundo [OPTION]...\n"
    "Steer the snake into the white window in the top border before the time runs out.\n"
    "\n"
    "  --fullscreen      start on the whole screen (Alt+Enter or F11 switches at any time)\n"
    "  --window          start in a window (the default)\n"
    "  --scale N         open the window at N times 640x480, 1 to 8 (default: the largest that\n"
    "                    fits the desktop, up to 3)\n"
    "  --smooth          fill the window at any scale, filtered, not only at whole-number ones\n"
    "  --renderer KIND   how the window is drawn: software, accelerated (by the GPU), or auto,\n"
    "                    the GPU's unless its OpenGL runs on the processor (the default)\n"
    "  --volume N        sound volume, 0 to 100 (default 50)\n"
    "  --mute            no sound at all\n"
    "  --record FILE     record the game to FILE (FILE.tundorec), with the files it starts from,\n"
    "                    so that it plays the same anywhere; the window also keeps the last\n"
    "                    game played as last-game.tundorec in the data folder\n"
    "  --replay FILE     play a recorded game back in the window; it ends where the recording did\n"
    "  --verify FILE     replay a recording headless, in a folder of its own files, and print\n"
    "                    as JSON whether it keeps in step and what it scores\n"
    "  --headless        no window and no sound, keys from a script (needs --script and --out)\n"
    "  --script FILE     the script of a headless run, - for standard input\n"
    "  --out DIR         where a headless run or a replay writes its pictures, texts and states\n"
    "  --fb-only         a shot writes only NAME.fb, the colour numbers, and no PNG\n"
    "  --no-pause-when-inactive\n"
    "                    play on when the window loses focus or is minimised (the default\n"
    "                    stops the game, its clock and its sound until you come back)\n"
    "  --data-dir DIR    keep the top ten, the saved games and screenshots in DIR, made if\n"
    "                    missing (default: the current folder)\n"
    "  --xdg-data-dir    keep them in $XDG_DATA_HOME/tundo (~/.local/share/tundo), as the\n"
    "                    desktop's menu entry does\n"
    "  -h, --help        show this help and exit\n"
    "  -V, -v, --version show the version and exit\n"
    "\n"
    "The top-ten scoreboard (tundott.dat) and the saved games (tundo44.fil) live in the data\n"
    "folder. F12 saves a screenshot, tundo-YYYYMMDD-HHMMSS.png, in $XDG_PICTURES_DIR when there\n"
    "is one, else in the data folder. The window's settings last in\n"
    "$XDG_CONFIG_HOME/tundo/tundo.conf (~/.config/tundo/tundo.conf); the options override it.\n";

[[noreturn]] void usage_error(const std::string& message) {
    std::fprintf(stderr, "tundo: %s\nTry 'tundo --help' for the options.\n", message.c_str());
    std::exit(2);
}

int whole_number(const std::string& option, const std::string& text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest)
        usage_error(option + " takes a whole number from " + std::to_string(lowest) + " to " +
                    std::to_string(highest) + ", not '" + text + "'");
    return value;
}

RendererChoice renderer_choice(const std::string& text) {
    const std::pair<const char*, RendererChoice> kinds[] = {
        {"auto", RendererChoice::automatic},
        {"software", RendererChoice::software},
        {"accelerated", RendererChoice::accelerated}};
    for (const auto& [name, kind] : kinds)
        if (text == name) return kind;
    usage_error("--renderer takes auto, software or accelerated, not '" + text + "'");
}

bool same_file(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

void check_combinations(const LaunchOptions& o, bool window_chosen, bool renderer_chosen) {
    if (!o.verify.empty()) {
        if (o.headless || !o.script.empty() || !o.out.empty() || !o.record.empty() ||
            !o.replay.empty() || !o.data_dir.empty())
            usage_error("--verify FILE goes alone: it plays in a folder of the recording's own");
        return;
    }
    if (o.window.fullscreen && window_chosen)
        usage_error("--fullscreen and --window exclude each other");
    if (o.headless) {
        const WindowSettings& w = o.window;
        const std::pair<bool, const char*> window_only[] = {
            {w.fullscreen.has_value(), "--fullscreen"},
            {window_chosen, "--window"},
            {w.scale.has_value(), "--scale"},
            {w.smooth.has_value(), "--smooth"},
            {renderer_chosen, "--renderer"},
            {w.volume.has_value(), "--volume"},
            {w.mute.has_value(), "--mute"},
            {w.pause_when_inactive.has_value(), "--no-pause-when-inactive"},
            {!o.replay.empty(), "--replay"}};
        for (const auto& [given, name] : window_only)
            if (given) usage_error(std::string(name) + " goes with a window, not with --headless");
        if (o.script.empty() || o.out.empty())
            usage_error("--headless needs --script FILE and --out DIR");
        return;
    }
    if (!o.script.empty()) usage_error("--script goes with --headless (a window plays --replay)");
    if (!o.out.empty() && o.replay.empty()) usage_error("--out goes with --headless or --replay");
    if (o.fb_only && o.out.empty()) usage_error("--fb-only goes with --out");
    if (!o.record.empty() && !o.replay.empty() && same_file(o.record, o.replay))
        usage_error("--record would write over the game --replay plays");
}

} // namespace

// The game runs in its data folder, so the files named on the command line are found from
// where it was started.
void make_paths_absolute(LaunchOptions& o) {
    for (std::string* path : {&o.script, &o.out, &o.record, &o.replay})
        if (!path->empty() && *path != "-") *path = std::filesystem::absolute(*path).string();
}

LaunchOptions read_options(int argc, char** argv) {
    LaunchOptions options;
    WindowSettings& window = options.window;
    bool window_chosen = false;
    bool renderer_chosen = false;
    bool xdg_data_dir = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> attached;
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            attached = arg.substr(equals + 1);
            arg.resize(equals);
        }
        auto value = [&]() -> std::string {
            if (!attached && i + 1 >= argc) usage_error(arg + " needs a value");
            std::string text = attached ? *attached : argv[++i];
            if (text.empty()) usage_error(arg + " needs a value");
            return text;
        };
        auto no_value = [&] {
            if (attached) usage_error(arg + " takes no value");
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(help_text, stdout);
            std::exit(0);
        } else if (arg == "--version" || arg == "-V" || arg == "-v") {
            std::printf("tundo %s, game version %s\n", TUNDO_VERSION, game_version);
            std::exit(0);
        } else if (arg == "--headless") {
            no_value();
            options.headless = true;
        } else if (arg == "--script") {
            options.script = value();
        } else if (arg == "--out") {
            options.out = value();
        } else if (arg == "--fb-only") {
            no_value();
            options.fb_only = true;
        } else if (arg == "--data-dir") {
            options.data_dir = value();
        } else if (arg == "--xdg-data-dir") {
            no_value();
            xdg_data_dir = true;
        } else if (arg == "--fullscreen") {
            no_value();
            window.fullscreen = true;
        } else if (arg == "--window") {
            no_value();
            window_chosen = true;
        } else if (arg == "--scale") {
            window.scale = whole_number(arg, value(), 1, largest_window_scale);
        } else if (arg == "--smooth") {
            no_value();
            window.smooth = true;
        } else if (arg == "--renderer") {
            options.renderer = renderer_choice(value());
            renderer_chosen = true;
        } else if (arg == "--volume") {
            window.volume = whole_number(arg, value(), 0, loudest_volume);
        } else if (arg == "--mute") {
            no_value();
            window.mute = true;
        } else if (arg == "--no-pause-when-inactive") {
            no_value();
            window.pause_when_inactive = false;
        } else if (arg == "--record") {
            options.record = value();
        } else if (arg == "--replay") {
            options.replay = value();
        } else if (arg == "--verify") {
            options.verify = value();
        } else {
            usage_error("unknown option '" + arg + "'");
        }
    }
    check_combinations(options, window_chosen, renderer_chosen);
    if (window_chosen) window.fullscreen = false;
    if (xdg_data_dir) {
        if (!options.data_dir.empty())
            usage_error("--data-dir and --xdg-data-dir exclude each other");
        options.data_dir = xdg_data_folder();
        if (options.data_dir.empty())
            usage_error("--xdg-data-dir needs HOME or XDG_DATA_HOME to name a folder");
    }
    if (!options.data_dir.empty()) make_paths_absolute(options);
    return options;
}
