// The hall's interface, JSON over HTTP (docs/hall.md): runs sent and read back, the board, the
// health of the database, and the /hall page; every route on the server given.
#pragma once

#include "hall/database_pool.h"
#include "hall/http_server.h"
#include "hall/rate_limit.h"
#include "hall/submission.h"

#include <functional>
#include <string>

struct HallSettings {
    VerifierVersions versions;
    SubmissionLimits submission;
    int submissions_per_minute = 10;
    std::string site; // the web page's folder, served at /; empty for none
    std::string role;
};

struct Hall {
    DatabasePool& pool;
    HallSettings settings;
    RateLimit submissions;
    std::function<void()> stored; // a new run is in the database
};

// Routes every request of the interface on the server, logs each on standard error, and
// refuses what it will not read before its body is read.
void route_hall(HttpServer& server, Hall& hall);
