/*
 * Turns the command line into a HallOptions, or ends the process: help and version exit with 0, a
 * bad option with 2. The loop in read_hall_options splits off a value given with "=", matches the
 * option's name, and stores the text as it is or by way of number and read_listen. Refusals go
 * through usage_error, which does not return, so the code after a check can count on it. An option
 * given twice keeps its last value, and one not given keeps the default from HallOptions.
 */
#include "hall/hall_options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>

namespace {

// The defaults and ranges told here are typed by hand. The defaults stand again in HallOptions and
// the ranges in the calls of number below, so a change to one needs the other: 4194304, for one,
// is the 4 * 1024 * 1024 of most_body_bytes.
const char* const help_text =
    "usage: tundo-hall [OPTION]...\n"
    "The hall of fame of TUNDO: takes the recordings of games sent to it, replays\n"
    "each by tundo --verify in a confined process, and lists what they scored.\n"
    "\n"
    "  --listen ADDRESS:PORT  serve there (default 127.0.0.1:8080; [::1]:8080 for\n"
    "                         IPv6, 0.0.0.0:8080 for any network; port 0: a free one)\n"
    "  --data-dir DIR         keep hall.sqlite in DIR (default: the current folder)\n"
    "  --database URL         keep the runs in PostgreSQL instead:\n"
    "                         postgresql://USER@HOST:PORT/NAME, the password from\n"
    "                         PGPASSWORD or ~/.pgpass, never in the URL\n"
    "  --role ROLE            both (the default), web (serve only) or worker\n"
    "  --workers N            replays at once, 1 to 64 (default 2)\n"
    "  --site DIR             serve the web page's build (build-web/site) at /\n"
    "  --tundo PATH           the game that verifies (default: the one beside)\n"
    "  --verify-user NAME     the user replays run as when run as root (nobody)\n"
    "  --max-body BYTES       the longest recording taken (default 4194304)\n"
    "  --max-hours H          the longest run taken, in hours of play (default 10)\n"
    "  --submissions-per-minute N  runs one address may send a minute (default 10)\n"
    "  --cpu-limit SECONDS    the most CPU time one replay may take (default 60)\n"
    "  --memory-limit MIB     a replay's address space (default 512; 0: no limit)\n"
    "  --lease SECONDS        how long a worker holds a run before another may take\n"
    "                         it (default: the longest a replay may take, and 30)\n"
    "  --threads N            connections served at once (default 32)\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n"
    "\n"
    "A line on standard error for each request and each replay. GET /api/health says\n"
    "whether the database answers. The manual page tells the rest: man tundo-hall.\n";

[[noreturn]] void usage_error(const std::string& message) {
    std::fprintf(stderr, "tundo-hall: %s\nTry 'tundo-hall --help' for the options.\n",
                 message.c_str());
    std::exit(2);
}

template <typename Number>
Number number(const std::string& option, const std::string& text, Number lowest, Number highest) {
    Number value{};
    // std::from_chars stops at the first character that does not belong to the number, so its end
    // is compared with the text's: "10x" reads as 10 and is refused for the x. It skips no leading
    // space or plus sign, and a number too large for the type comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest)
        usage_error(option + " takes a number from " + std::to_string(lowest) + " to " +
                    std::to_string(highest) + ", not '" + text + "'");
    return value;
}

void read_listen(const std::string& text, HallOptions& options) {
    // The host is group 2 when it stands in brackets, else group 3, which admits no colon:
    // "[::1]:8080" gives "::1" and 8080, while "::1:8080" is refused. Five digits let 99999
    // through, so the port's range is checked by number.
    static const std::regex form(R"((\[([0-9A-Fa-f:.]+)\]|([^:\[\]]+)):([0-9]{1,5}))");
    std::smatch parts;
    if (!std::regex_match(text, parts, form))
        usage_error("--listen takes ADDRESS:PORT (127.0.0.1:8080, [::1]:8080), not '" + text + "'");
    options.host = parts[2].matched ? parts[2].str() : parts[3].str();
    options.port = number<int>("--listen's port", parts[4].str(), 0, 65535);
}

} // namespace

const char* role_name(HallRole role) {
    switch (role) {
    case HallRole::web:
        return "web";
    case HallRole::worker:
        return "worker";
    default:
        return "both";
    }
}

std::string masked_url(const std::string& url) {
    static const std::regex user_password(R"(^([a-z]+://[^:/@?#]*):[^@/?#]*@)");
    // A password may come as a parameter too: "?password=pw&sslmode=require" becomes
    // "?password=***&sslmode=require".
    static const std::regex password_parameter(R"(([?&]password=)[^&#]*)");
    std::string masked = std::regex_replace(url, user_password, "$1:***@");
    return std::regex_replace(masked, password_parameter, "$1***");
}

HallOptions read_hall_options(int argc, char** argv) {
    HallOptions options;
    bool data_dir_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> attached;
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            attached = arg.substr(equals + 1);
            arg.resize(equals);
        }
        // Takes the text after "=", or else the next argument, whatever it looks like, and moves i
        // past it. A branch therefore calls this once: a second call would swallow the option that
        // follows.
        auto value = [&]() -> std::string {
            if (!attached && i + 1 >= argc) usage_error(arg + " needs a value");
            std::string text = attached ? *attached : argv[++i];
            // An empty value is refused because an empty database, site or tundo stands for an
            // option not given.
            if (text.empty()) usage_error(arg + " needs a value");
            return text;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(help_text, stdout);
            std::exit(0);
        } else if (arg == "--version" || arg == "-V") {
            std::printf("tundo-hall %s\n", TUNDO_VERSION);
            std::exit(0);
        } else if (arg == "--listen") {
            read_listen(value(), options);
        } else if (arg == "--data-dir") {
            options.data_dir = value();
            data_dir_given = true;
        } else if (arg == "--database") {
            options.database = value();
            if (!options.database.starts_with("postgresql://") &&
                !options.database.starts_with("postgres://"))
                usage_error("--database takes a PostgreSQL URL, postgresql://..., not '" +
                            masked_url(options.database) + "'");
            // A command line is there for every user of the machine to read.
            if (masked_url(options.database) != options.database)
                usage_error("--database " + masked_url(options.database) +
                            ": the password goes in PGPASSWORD or ~/.pgpass, not in the URL, "
                            "which every user of the machine may read in the list of processes");
        } else if (arg == "--role") {
            const std::string role = value();
            if (role == "both")
                options.role = HallRole::both;
            else if (role == "web")
                options.role = HallRole::web;
            else if (role == "worker")
                options.role = HallRole::worker;
            else
                usage_error("--role takes both, web or worker, not '" + role + "'");
        } else if (arg == "--workers") {
            options.workers = number<int>(arg, value(), 1, 64);
        } else if (arg == "--site") {
            options.site = value();
        } else if (arg == "--tundo") {
            options.tundo = value();
        } else if (arg == "--verify-user") {
            options.verify_user = value();
        } else if (arg == "--max-body") {
            options.most_body_bytes = number<std::size_t>(arg, value(), 1024, 64ull << 20);
        } else if (arg == "--max-hours") {
            options.most_hours = number<double>(arg, value(), 0.001, 100);
        } else if (arg == "--submissions-per-minute") {
            options.submissions_per_minute = number<int>(arg, value(), 1, 100000);
        } else if (arg == "--cpu-limit") {
            options.most_cpu_seconds = number<double>(arg, value(), 1, 3600);
        } else if (arg == "--memory-limit") {
            // Zero passes, as the help gives it a meaning. The most, 1048576 MiB, is 2^40 bytes
            // once main shifts it by 20, well within 64 bits.
            options.memory_mib = number<std::uint64_t>(arg, value(), 0, 1u << 20);
        } else if (arg == "--lease") {
            // The range starts at 1, which leaves 0 in lease_seconds to mean that the option was
            // not given; main then works out the lease.
            options.lease_seconds = number<double>(arg, value(), 1, 86400);
        } else if (arg == "--threads") {
            options.threads = number<int>(arg, value(), 1, 1024);
        } else {
            usage_error("unknown option '" + arg + "'");
        }
    }
    // data_dir has a default, so its value cannot tell whether the option was given; the flag
    // does. The check waits for the end of the loop so that the order of the two options does not
    // matter.
    if (data_dir_given && !options.database.empty())
        usage_error("--data-dir and --database exclude each other: the runs are kept in one");
    return options;
}
