// tundo_bot: plays TUNDO headless through the real executable, levels, stages and all.
#include "bot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char* const usage =
    "usage: tundo_bot --tundo PATH --out DIR [--levels N] [--players 1|2] [--difficulty D]\n"
    "                 [--seed-time HH:MM:SS] [--patience SECONDS] [--wall-limit SECONDS]\n"
    "Plays a new game of TUNDO headless until N levels are won (3 by default) or the game is\n"
    "over, and prints a line for every level and stage and a summary. DIR is made if needed;\n"
    "the game's data files and the bot's own files there are made afresh. Exit status 0 when the\n"
    "game played without a fault, 1 when it crashed, failed or stuck, 2 for a bad command line.\n";

// Does not return, so callers need no path of their own after a bad value.
[[noreturn]] void bad(const std::string& why) {
    std::fprintf(stderr, "tundo_bot: %s\n%s", why.c_str(), usage);
    std::exit(2);
}

// The whole text must be a number: "3x" leaves end at the x and is refused, as is an empty text. A
// number too large for long comes back as the largest long and fails the range test, and the range
// keeps the cast to int exact.
int whole(const std::string& option, const char* text, int low, int high) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < low || value > high)
        bad(option + " takes a whole number from " + std::to_string(low) + " to " +
            std::to_string(high));
    return int(value);
}

// Zero is refused, so a wall limit is switched off by leaving the option out, not by giving 0.
double seconds(const std::string& option, const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (*text == '\0' || *end != '\0' || value <= 0) bad(option + " takes a number of seconds");
    return value;
}

BotOptions read_options(int argc, char** argv) {
    BotOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Tested before a value is asked for, since this option stands alone.
        if (option == "--help") {
            std::fputs(usage, stdout);
            std::exit(0);
        }
        if (i + 1 >= argc)
            bad(option == "--tundo" || option == "--out" ? option + " needs a value"
                                                         : "unknown option " + option);
        // Steps over the value, so that the loop's own increment lands on the next option. An
        // option given twice keeps its last value.
        const char* value = argv[++i];
        if (option == "--tundo")
            options.tundo = value;
        else if (option == "--out")
            options.out = value;
        else if (option == "--levels")
            options.levels = whole(option, value, 1, 100000);
        else if (option == "--players")
            options.players = whole(option, value, 1, 2);
        else if (option == "--difficulty")
            options.difficulty = whole(option, value, 1, 9);
        else if (option == "--seed-time")
            options.seed_time = value;
        else if (option == "--patience")
            options.patience = seconds(option, value);
        else if (option == "--wall-limit")
            options.wall_limit = seconds(option, value);
        else
            bad("unknown option " + option);
    }
    // The only two options without a usable default; the others fall back on those in BotOptions.
    if (options.tundo.empty() || options.out.empty()) bad("--tundo and --out are needed");
    return options;
}

// The folder starts without the files of an earlier run, so that its script replays exactly.
bool prepare_folder(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // Asks whether the folder is there, not whether it was made, so an existing one will do.
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "tundo_bot: cannot make the folder %s\n", dir.c_str());
        return false;
    }
    // Only these names are removed and other files stay. Removing a name that is not there is no
    // error. With the old s.json, t.txt and f.fb gone, a look cannot read an earlier run's output
    // as its own.
    for (const char* name :
         {"tundott.dat", "tundo44.fil", "tundo.tmp", "sound.log", "bot-script.txt", "bot-log.txt",
          "tundo-stderr.txt", "s.json", "t.txt", "f.fb", "f.png"})
        std::filesystem::remove(std::filesystem::path(dir) / name, error);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const BotOptions options = read_options(argc, argv);
    // Must come before the Bot is built: its constructor opens bot-log.txt in this folder, which
    // has to exist by then and must not be cleared afterwards.
    if (!prepare_folder(options.out)) return 2;
    Bot bot(options);
    return bot.run();
}
