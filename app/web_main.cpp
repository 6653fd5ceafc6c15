// The web page's entry point. The page starts it in the folder it has laid the game's files in.
// Given nothing it plays the game on the page; given a script and an output folder
// (index.html?script=NAME) it runs the script as `--headless --script FILE --out DIR --fb-only`
// does on the desktop.
#include "app/run_on_backend.h"
#include "app/time_of_day.h"
#include "flow/main_loop.h"
#include "game/state_json.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/web/page_backend.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::unique_ptr<Backend> backend;
    if (argc == 3) {
        backend = open_headless_backend({argv[1], argv[2], state_json_members, nullptr});
        if (!backend) return 2;
    } else if (argc == 1) {
        set_start_time_of_day(host_time_of_day_ns());
        backend = open_page_backend();
    } else {
        std::fprintf(stderr, "tundo: the page gives a script and an output folder, or nothing\n");
        return 2;
    }
    run_on_backend(std::move(backend), run_program);
}
