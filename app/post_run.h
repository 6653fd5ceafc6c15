// The HTTP client of `tundo --submit`, the module tundo-submit.so (hosts/modules.h): cpp-httplib,
// with OpenSSL and the compressors it links, is opened only when a run is sent, so that every
// other start of the game loads none of them.
#pragma once

#include <string>

// What the hall answered: its HTTP status and body, or, with no status, why it was not reached.
struct HallAnswer {
    int status = 0;
    std::string body;
    std::string failure;
};

// Posts `body` as text to `path` at `origin` (http://HOST:PORT or https://HOST), the server's
// certificate checked.
using PostRun = void(const std::string& origin, const std::string& path, const std::string& body,
                     HallAnswer& answer);

inline constexpr const char* submit_module = "tundo-submit.so";
inline constexpr const char* post_run_entry = "tundo_post_run";
