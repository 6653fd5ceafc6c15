#include "app/launch.h"

#include "game/state_json.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/sdl/window_backend.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace {

const char* const usage = "usage: tundo [--headless --script FILE --out DIR]\n";

struct Options {
    bool headless = false;
    std::string script;
    std::string out;
};

[[noreturn]] void usage_error(const std::string& message) {
    std::fprintf(stderr, "tundo: %s\n%s", message.c_str(), usage);
    std::exit(2);
}

Options read_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage_error(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--headless")
            options.headless = true;
        else if (arg == "--script")
            options.script = value();
        else if (arg == "--out")
            options.out = value();
        else
            usage_error("unknown option '" + arg + "'");
    }
    if (options.headless && (options.script.empty() || options.out.empty()))
        usage_error("--headless needs --script FILE and --out DIR");
    if (!options.headless && (!options.script.empty() || !options.out.empty()))
        usage_error("--script and --out go with --headless");
    return options;
}

// The machine's clock starts at the host's time of day; from then on it follows emulated time.
std::int64_t host_time_of_day_ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    const std::int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
    return seconds * 1'000'000'000 + now.tv_nsec;
}

} // namespace

int launch(int argc, char** argv, void (*program)()) {
    const Options options = read_options(argc, argv);
    std::unique_ptr<Backend> backend;
    if (options.headless) {
        backend = open_headless_backend({options.script, options.out, state_json_members});
        if (!backend) return 2;
    } else {
        set_start_time_of_day(host_time_of_day_ns());
        backend = open_window_backend();
        if (!backend) return 1;
    }
    attach_backend(backend.get());
    backend->service();
    program();
    end_program(0);
}
