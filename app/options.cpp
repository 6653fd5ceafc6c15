/*
 * Turns the command line into a LaunchOptions, or ends the process with a message. read_options
 * first gathers the arguments one by one, then checks them together, so the order in which options
 * are given does not matter to the checks. The steps after the loop depend on each other:
 * combinations are judged on what was given, then the data folder is settled, then --record is
 * compared with the files of that folder, and last the paths are made absolute. All of it runs in
 * the folder the program was started in, which relative paths are read against.
 */
#include "app/options.h"

#include "app/recordings.h"
#include "app/xdg_folders.h"
#include "game/version.h"
#include "hosts/sdl/window_choices.h"
#include "hosts/volume.h"
#include "store/data_files.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// The ranges, defaults and file names are spelled out in this text, so a change to a constant such
// as largest_window_scale or loudest_volume has to be made here too.
const char* const help_text =
    "usage: tundo [OPTION]...\n"
    "Steer the snake into the white window in the top border before time runs out.\n"
    "\n"
    "  --fullscreen              start on the whole screen (F11 switches it)\n"
    "  --window                  start in a window (the default)\n"
    "  --scale N                 the window at N times 640x480, 1 to 8\n"
    "  --smooth                  fill the window at any scale, filtered\n"
    "  --renderer KIND           auto (the default), software or accelerated\n"
    "  --volume N                sound volume, 0 to 100 (default 50)\n"
    "  --mute                    no sound at all\n"
    "  --no-pause-when-inactive  play on when the window loses the focus\n"
    "  --record FILE             record the game, its files too, to FILE\n"
    "  --replay FILE             play a recorded game back in the window\n"
    "  --verify FILE             replay a recording headless; its score as JSON\n"
    "  --submit [FILE]           send a recording (the last game's by default) to\n"
    "  --hall URL                the hall of fame at URL, which verifies it\n"
    "  --headless                no window, no sound: needs --script and --out\n"
    "  --script FILE             a headless run's keys, - for standard input\n"
    "  --out DIR                 a headless run's or replay's files, made if missing\n"
    "  --fb-only                 a shot writes NAME.fb alone, no PNG\n"
    "  --data-dir DIR            keep the game's files in DIR, made if missing\n"
    "  --xdg-data-dir            keep them in $XDG_DATA_HOME/tundo, as the menu does\n"
    "  -h, --help                show this help and exit\n"
    "  -V, -v, --version         show the version and exit\n"
    "\n"
    "The scoreboard (tundott.dat) and the saved games (tundo44.fil) live in the\n"
    "data folder, by default the current one. F12 saves a screenshot in\n"
    "$XDG_PICTURES_DIR, else in the data folder. The window's settings last in\n"
    "$XDG_CONFIG_HOME/tundo/tundo.conf, which the options override.\n";

// Being noreturn, it lets a function such as renderer_choice end in a call to it with no value to
// return.
[[noreturn]] void usage_error(const std::string& message) {
    std::fprintf(stderr, "tundo: %s\nTry 'tundo --help' for the options.\n", message.c_str());
    std::exit(2);
}

int whole_number(const std::string& option, const std::string& text, int lowest, int highest) {
    int value = 0;
    // from_chars skips no blanks and stops at the first character that is no digit, so the end is
    // compared too: '2x' parses as 2 but stops at the x and is refused. A number too large for an
    // int comes back as an error, and -1 parses but falls below the lowest allowed.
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
    // The match is exact, case included: 'Software' is refused.
    for (const auto& [name, kind] : kinds)
        if (text == name) return kind;
    usage_error("--renderer takes auto, software or accelerated, not '" + text + "'");
}

// One file by its links and its names, or one that would be once made.
bool same_file(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code error;
    // True for two links to one file, whatever their names. An error, as for a file not made yet,
    // decides nothing here, and the names are compared instead.
    if (fs::equivalent(a, b, error)) return true;
    const fs::path real_a = fs::weakly_canonical(a, error);
    // Looked at before the second call, which sets error anew and would hide a failure of the
    // first.
    if (error) return false;
    const fs::path real_b = fs::weakly_canonical(b, error);
    return !error && real_a == real_b;
}

// Takes the kinds of run in turn, submit, verify, headless and window, and the first three return
// once checked, so the last lines concern a window only. The two flags come separately because the
// options cannot show them: --window has left no mark yet, and a renderer of automatic may be the
// default or the user's choice.
void check_combinations(const LaunchOptions& o, bool window_chosen, bool renderer_chosen) {
    // Unequal when just one of the two was given.
    if (o.submit != !o.hall.empty()) usage_error("--submit and --hall URL go together");
    if (o.submit) {
        // The data folder is left out of this list, since without a file named the last game is
        // looked for there.
        if (o.headless || !o.script.empty() || !o.out.empty() || !o.record.empty() ||
            !o.replay.empty() || !o.verify.empty())
            usage_error(
                "--submit goes alone with --hall, and with a data folder for the last game");
        return;
    }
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
        // The settings are optionals, so an option counts as given even when its value is the
        // default: --volume 50 is refused here as --volume 80 is.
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
    // With the check above, this leaves --fb-only in a window to replays that have an --out.
    if (o.fb_only && o.out.empty()) usage_error("--fb-only goes with --out");
}

// A recording is written from its start, so it must not be one of the files the game keeps.
void check_recording(const LaunchOptions& o) {
    if (o.record.empty()) return;
    // Needs the data folder already settled, --xdg-data-dir included, or the wrong folder's files
    // would be guarded.
    const std::filesystem::path data = o.data_dir.empty() ? "." : o.data_dir;
    const std::string settings = settings_file_path();
    // The settings' folder has a lock of the same name as the data folder's; without a settings
    // path there is none to guard.
    const std::string settings_lock =
        settings.empty()
            ? ""
            : (std::filesystem::path(settings).parent_path() / data_lock_file).string();
    // The normal form drops the leading './' of the default folder, so the message names
    // 'tundott.dat' rather than './tundott.dat'.
    const std::pair<std::string, const char*> kept[] = {
        {o.replay, "the game --replay plays"},
        {(data / top_ten_file).lexically_normal().string(), "the scoreboard"},
        {(data / saved_games_file).lexically_normal().string(), "the saved games"},
        {(data / data_lock_file).lexically_normal().string(), "the lock of the data files"},
        {(data / last_game_file()).lexically_normal().string(), "the last game kept"},
        {settings, "the settings"},
        {settings_lock, "the lock of the settings"}};
    // An empty path stands for a file this run does not have, such as --replay's when none is
    // played.
    for (const auto& [path, what] : kept)
        if (!path.empty() && same_file(o.record, path))
            usage_error("--record would write over " + std::string(what) + ", " + path);
}

} // namespace

// The game runs in its data folder, so the files named on the command line are found from
// where it was started.
void make_paths_absolute(LaunchOptions& o) {
    // Has to run before the current folder changes, since absolute() builds on it: 'shots' given
    // in /home/me becomes /home/me/shots. A path already absolute stays as it is, so a second
    // call, from a replay entering its fresh folder, does no harm. A lone '-' is standard input,
    // not a file.
    for (std::string* path : {&o.script, &o.out, &o.record, &o.replay})
        if (!path->empty() && *path != "-") *path = std::filesystem::absolute(*path).string();
}

LaunchOptions read_options(int argc, char** argv) {
    LaunchOptions options;
    WindowSettings& window = options.window;
    bool window_chosen = false;
    bool renderer_chosen = false;
    // Only noted in the loop and resolved after it, so that a clash with --data-dir is found
    // whichever comes first.
    bool xdg_data_dir = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> attached;
        // Long options may carry their value after the first '=': '--record=a=b' leaves '--record'
        // in arg, for the comparisons and messages below, and 'a=b' attached.
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            attached = arg.substr(equals + 1);
            arg.resize(equals);
        }
        // Takes the attached value, else the next argument, moving i past it so that the loop does
        // not read it as an option. That argument may begin with a dash, which '--script -' relies
        // on. An empty value is refused either way, because an empty string in the options means
        // not given.
        auto value = [&]() -> std::string {
            if (!attached && i + 1 >= argc) usage_error(arg + " needs a value");
            std::string text = attached ? *attached : argv[++i];
            if (text.empty()) usage_error(arg + " needs a value");
            return text;
        };
        // Called by each switch, so that '--mute=no' is an error rather than a way to turn muting
        // on.
        auto no_value = [&] {
            if (attached) usage_error(arg + " takes no value");
        };
        // Exits at once: what follows on the command line is not read, and no combination is
        // checked.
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
            // An option with a value given twice keeps the later one.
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
        } else if (arg == "--submit") {
            options.submit = true;
            // The file is optional: the last game's when none follows.
            if (attached)
                options.submitted = value();
            else if (i + 1 < argc && argv[i + 1][0] != '-')
                options.submitted = argv[++i];
        } else if (arg == "--hall") {
            options.hall = value();
        } else {
            // Words that belong to no option end here too.
            usage_error("unknown option '" + arg + "'");
        }
    }
    check_combinations(options, window_chosen, renderer_chosen);
    // Set only after the checks: there a fullscreen that holds any value, even false, counts as
    // --fullscreen given, and --window alone would be refused as clashing with it. The explicit
    // false also differs from a setting left unset.
    if (window_chosen) window.fullscreen = false;
    if (xdg_data_dir) {
        if (!options.data_dir.empty())
            usage_error("--data-dir and --xdg-data-dir exclude each other");
        options.data_dir = xdg_data_folder();
        if (options.data_dir.empty())
            usage_error("--xdg-data-dir needs HOME or XDG_DATA_HOME to name a folder");
    }
    check_recording(options);
    // Left relative to the starting folder, which suits launch: it submits the run before any data
    // folder is entered.
    if (options.submit && options.submitted.empty())
        options.submitted =
            (std::filesystem::path(options.data_dir.empty() ? "." : options.data_dir) /
             last_game_file())
                .string();
    // Without a data folder the paths stay as given, and a replay that moves to a fresh folder
    // makes them absolute itself.
    if (!options.data_dir.empty()) make_paths_absolute(options);
    return options;
}
