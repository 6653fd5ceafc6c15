// The hall's command line (tundo-hall --help).
#pragma once

#include <cstdint>
#include <string>

enum class HallRole { both, web, worker };

struct HallOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string data_dir = ".";
    std::string database; // a PostgreSQL URL; empty for SQLite in the data folder
    HallRole role = HallRole::both;
    int workers = 2;
    std::string site;
    std::string tundo; // empty: found beside this program
    std::string verify_user = "nobody";
    std::size_t most_body_bytes = 4 * 1024 * 1024;
    double most_hours = 10;
    int submissions_per_minute = 10;
    double most_cpu_seconds = 60;
    std::uint64_t memory_mib = 512;
    double lease_seconds = 0; // 0: the longest replay and a margin
    int threads = 32;
};

// Reads the options; --help and --version print and exit with status 0, and a bad option is
// said on standard error with exit status 2.
HallOptions read_hall_options(int argc, char** argv);

const char* role_name(HallRole role);

// The URL with its password, if it gives one, as "***": how a URL with a password is found, and
// told without it, before it is refused.
std::string masked_url(const std::string& url);
