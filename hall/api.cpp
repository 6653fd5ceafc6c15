/*
 * Answers the hall's web requests: it takes in recorded runs, reports on runs and the board, and
 * serves the hall's own page. A request is first judged by its headers in refuse_unread_body and
 * then goes to the handler that route_hall has bound to its path. The checking helpers send the
 * refusal themselves and return false, so a handler then simply returns. Work on stored runs
 * happens inside with_database, which turns a DatabaseError into a 503. Data and refusals go out
 * as JSON through send_json, and log_request writes the log line at the end.
 */
#include "hall/api.h"

#include "hall/log.h"
#include "hall/page_files.h"
#include "hall/runs.h"

#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>
#include <set>

namespace {

// Members in the order they are given, the verifier's among them.
using json = nlohmann::ordered_json;
using httplib::Request;
using httplib::Response;

// The upper bound of the `limit` parameter, for the list of runs and the board alike.
constexpr int most_listed = 100;

// When this thread's request began, for its log line.
thread_local std::chrono::steady_clock::time_point request_began;

const char* const json_type = "application/json";

// The answers change as runs are verified, so no cache may keep them. The strings in `body` must
// be valid UTF-8: dump() throws on others, and the exception handler then answers 500.
void send_json(Response& response, int status, const json& body) {
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(body.dump(), json_type);
}

void send_error(Response& response, int status, const std::string& reason) {
    send_json(response, status, {{"error", reason}});
}

// A database that does not answer leaves the request unanswered but for this: nothing was
// stored, and the same request may be sent again.
void send_unavailable(Response& response, const DatabaseError& error) {
    log_line("the database does not answer: " + printable(error.what()));
    response.set_header("Retry-After", "5");
    send_error(response, 503, "the hall's database does not answer; try again in a moment");
}

// Runs `answer` with a database from the pool, which is let go when the try block ends, before the
// catch block writes its reply. Only a DatabaseError is handled here; other exceptions go on to
// the server's exception handler.
template <typename Answer>
void with_database(Hall& hall, Response& response, Answer answer) {
    try {
        auto database = hall.pool.take();
        answer(*database);
    } catch (const DatabaseError& error) {
        // A failed statement gets a log line of its own, but the client sees the same 503 as when
        // the database is away.
        if (!error.unavailable) log_line("a statement failed: " + printable(error.what()));
        send_unavailable(response, error);
    }
}

// A score as the game's JSON gives it: a whole number without a fraction.
json number_json(double value) {
    // Without the conversion, dump() would write a score of 1250 as 1250.0.
    if (value == double(std::int64_t(value)) && value < 9e15 && value > -9e15)
        return std::int64_t(value);
    return value;
}

// A missing name becomes null, so the member is present in each player's object.
json name_json(const std::optional<std::string>& name) {
    return name ? json(*name) : json(nullptr);
}

json moment_json(const std::optional<std::int64_t>& ms) {
    return ms ? json(utc_text(*ms)) : json(nullptr);
}

std::string address_of(std::int64_t id) {
    return "/api/runs/" + std::to_string(id);
}

// Merged into other objects with update(), so the names here must not clash with members those
// objects already have, or they would replace them.
json addresses(std::int64_t id) {
    return {{"address", address_of(id)},
            {"recording", address_of(id) + "/recording"},
            {"page", "/hall?run=" + std::to_string(id)}};
}

json player_json(const PlayerResult& player) {
    return {{"player", player.player},
            {"name", name_json(player.name)},
            {"score", number_json(player.score)},
            {"level", player.level},
            {"lives", player.lives},
            {"difficulty", player.difficulty}};
}

// Builds the object in steps by state: a pending run stops early, a rejected one adds its reason,
// and a verified one adds its players. `whole` adds the full result, which show_run asks for and
// list_runs leaves out.
json run_json(const RunView& run, bool whole) {
    json body = {{"id", run.id},
                 {"status", state_name(run.state)},
                 {"submitted", utc_text(run.submitted_ms)},
                 {"recorded", run.recorded_at},
                 {"game_version", run.game_version},
                 {"port_version", run.port_version},
                 {"size", run.size},
                 {"emulated_seconds", run.emulated_seconds},
                 {"attempts", run.attempts}};
    body.update(addresses(run.id));
    if (run.state == RunState::pending) {
        // True only while a lease is running. With a lease until 5000, it is true at 4000 and
        // false at 5000; a run with no lease or a lapsed one is merely waiting.
        body["verifying"] = run.lease_until_ms && *run.lease_until_ms > now_ms();
        return body;
    }
    body["finished"] = moment_json(run.finished_ms);
    if (run.state == RunState::rejected) body["reason"] = run.reason;
    if (run.state == RunState::verified) {
        body["player_count"] = run.player_count;
        body["from_saved_game"] = run.from_saved_game;
        json players = json::array();
        for (std::size_t i = 0; i < run.players.size(); ++i) {
            json player = player_json(run.players[i]);
            // `places` must run parallel to `players`: at() throws if it is shorter, and the
            // request then ends in a 500.
            player["place"] = run.places.at(i);
            players.push_back(std::move(player));
        }
        body["players"] = std::move(players);
    }
    if (whole) {
        // The arguments turn exceptions off, so a stored result that does not parse comes back as
        // discarded and is sent as null instead of failing the whole answer.
        const json result = json::parse(run.result_json, nullptr, false);
        body["result"] = result.is_discarded() ? json(nullptr) : result;
    }
    return body;
}

// The query's parameters: only those named, each once; a bad one is answered 400.
bool known_parameters(const Request& request, Response& response,
                      std::initializer_list<const char*> allowed) {
    // Parameters are held as a multimap, so a name given twice turns up as two entries, and the
    // second insert into `seen` fails.
    std::set<std::string> seen;
    for (const auto& parameter : request.params) {
        const std::string& name = parameter.first;
        if (std::find_if(allowed.begin(), allowed.end(),
                         [&](const char* known) { return name == known; }) == allowed.end()) {
            send_error(response, 400, "unknown parameter '" + printable(name) + "'");
            return false;
        }
        if (!seen.insert(name).second) {
            send_error(response, 400, "the parameter " + name + " is given twice");
            return false;
        }
    }
    return true;
}

// A whole-number parameter from `lowest` to `highest`, or its default when absent.
bool number_parameter(const Request& request, Response& response, const char* name, int lowest,
                      int highest, int& value) {
    // An absent parameter leaves `value` alone, so whatever the caller put there beforehand is the
    // default.
    if (!request.has_param(name)) return true;
    const std::string text = request.get_param_value(name);
    int number = 0;
    // The number must fill the whole text: "20x" stops before the end, an empty text or one too
    // large for int sets the error, and "-5" parses but falls below `lowest` for the parameters
    // used here.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || number < lowest ||
        number > highest) {
        send_error(response, 400,
                   std::string(name) + " takes a whole number from " + std::to_string(lowest) +
                       " to " + std::to_string(highest) + ", not '" + printable(text) + "'");
        return false;
    }
    value = number;
    return true;
}

// Relies on the route's pattern of 1 to 18 digits. Such a number always fits in 64 bits, so the
// outcome of from_chars needs no check; a route with a looser pattern would need one.
std::int64_t id_of(const Request& request) {
    std::int64_t id = 0;
    const std::string text = request.matches[1];
    std::from_chars(text.data(), text.data() + text.size(), id);
    return id;
}

// The host a request names, by its Origin header (scheme://host[:port]) or its Host header.
std::string origin_host(const std::string& origin) {
    // What follows "://" keeps its port, as the Host header does, so the two compare directly. An
    // Origin without it, such as the "null" browsers send, gives an empty host and matches no
    // named one.
    const std::size_t start = origin.find("://");
    return start == origin.npos ? "" : origin.substr(start + 3);
}

// The checks run from cheap to costly: the sender's site, the sender's rate, the recording's text,
// and only then the database. A run that is refused therefore never takes a connection from the
// pool.
void submit(Hall& hall, const Request& request, Response& response) {
    // A page of another site may not send runs through its visitors' browsers: a browser names
    // the page's site in Origin, which the game's own page and the desktop's client do not
    // give otherwise.
    if (request.has_header("Origin") &&
        origin_host(request.get_header_value("Origin")) != request.get_header_value("Host")) {
        send_error(
            response, 403,
            "runs are sent from the hall's own page or from the game, not from another site");
        return;
    }
    int wait = 0;
    // On refusal `wait` holds the seconds until the next try, sent both in Retry-After and in the
    // message.
    if (!hall.submissions.take(request.remote_addr, now_ms(), wait)) {
        response.set_header("Retry-After", std::to_string(wait));
        send_error(response, 429,
                   "too many runs sent from this address: " +
                       std::to_string(hall.settings.submissions_per_minute) +
                       " a minute at most; try again in " + std::to_string(wait) + " s");
        return;
    }
    const auto read =
        read_submission(request.body, hall.settings.versions, hall.settings.submission);
    // read_submission gives either a Refusal, which carries its own status and reason, or the
    // NewRun that is stored below.
    if (const auto* refusal = std::get_if<Refusal>(&read)) {
        send_error(response, refusal->status, refusal->reason);
        return;
    }
    with_database(hall, response, [&](Database& database) {
        const Stored stored = store_run(database, std::get<NewRun>(read), now_ms());
        // Only a run the hall did not have before is announced.
        if (!stored.known) hall.stored();
        json body = {
            {"id", stored.id}, {"status", state_name(stored.state)}, {"known", stored.known}};
        body.update(addresses(stored.id));
        response.set_header("Location", address_of(stored.id));
        // A new run is answered 202 and one already known 200, with the same members in both, so a
        // client that sends a run again can read the reply the same way.
        send_json(response, stored.known ? 200 : 202, body);
    });
}

void show_run(Hall& hall, const Request& request, Response& response) {
    if (!known_parameters(request, response, {})) return;
    with_database(hall, response, [&](Database& database) {
        const std::optional<RunView> run = find_run(database, id_of(request));
        if (!run) return send_error(response, 404, "no run " + request.matches[1].str());
        send_json(response, 200, run_json(*run, true));
    });
}

// Sends the stored text as it is, as a download, rather than inside JSON.
void send_recording(Hall& hall, const Request& request, Response& response) {
    if (!known_parameters(request, response, {})) return;
    with_database(hall, response, [&](Database& database) {
        const std::optional<std::string> recording = find_recording(database, id_of(request));
        if (!recording) return send_error(response, 404, "no run " + request.matches[1].str());
        // The matched id consists of digits only, so it can stand in the quoted file name without
        // escaping.
        response.set_header("Content-Disposition", "attachment; filename=\"run-" +
                                                       request.matches[1].str() + ".tundorec\"");
        response.set_content(*recording, "text/plain; charset=us-ascii");
    });
}

void list_runs(Hall& hall, const Request& request, Response& response) {
    int limit = 20;
    // The checks stop at the first that fails, so just one refusal is written.
    if (!known_parameters(request, response, {"status", "limit"}) ||
        !number_parameter(request, response, "limit", 1, most_listed, limit))
        return;
    const std::optional<RunState> state = state_named(request.get_param_value("status"));
    if (!state) {
        send_error(response, 400, "status takes pending, verified or rejected");
        return;
    }
    with_database(hall, response, [&](Database& database) {
        json runs = json::array();
        for (const RunView& run : runs_in_state(database, *state, limit))
            runs.push_back(run_json(run, false));
        send_json(response, 200, {{"status", state_name(*state)}, {"runs", std::move(runs)}});
    });
}

// Answers with the runs in the order read_board gives them, together with the query they were
// chosen by.
void show_board(Hall& hall, const Request& request, Response& response) {
    BoardQuery query;
    int from_saved = 0;
    if (!known_parameters(request, response, {"players", "difficulty", "limit", "from_saved"}) ||
        !number_parameter(request, response, "players", 1, 2, query.player_count) ||
        !number_parameter(request, response, "difficulty", 1, 9, query.difficulty) ||
        !number_parameter(request, response, "limit", 1, most_listed, query.limit) ||
        !number_parameter(request, response, "from_saved", 0, 1, from_saved))
        return;
    // The parameter is read as a number from 0 to 1 and becomes a flag here; left out, it counts
    // as 0.
    query.from_saved_game = from_saved == 1;
    with_database(hall, response, [&](Database& database) {
        json runs = json::array();
        int place = 0;
        for (const BoardEntry& entry : read_board(database, query)) {
            json run = player_json(entry.result);
            // The place is simply the position in this answer, counted from 1: the third entry
            // gets 3 even if its score equals the second's.
            run["place"] = ++place;
            run["id"] = entry.run_id;
            run["recorded"] = entry.recorded_at;
            run["submitted"] = utc_text(entry.submitted_ms);
            run["verified"] = utc_text(entry.verified_ms);
            run.update(addresses(entry.run_id));
            runs.push_back(std::move(run));
        }
        // A difficulty of 0 cannot be asked for, since the parameter starts at 1; it stands for
        // none chosen and is written as null.
        send_json(response, 200,
                  {{"players", query.player_count},
                   {"difficulty", query.difficulty ? json(query.difficulty) : json(nullptr)},
                   {"from_saved_game", query.from_saved_game},
                   {"runs", std::move(runs)}});
    });
}

// Catches DatabaseError itself instead of using with_database, so that the 503 still tells the
// role and the versions along with the state of the database.
void show_health(Hall& hall, Response& response) {
    json body = {{"role", hall.settings.role},
                 {"game_version", hall.settings.versions.game},
                 {"port_version", hall.settings.versions.port},
                 {"site", !hall.settings.site.empty()}};
    try {
        // Taking a connection is inside the try block as well, so failing to get one is also
        // reported as no answer.
        auto database = hall.pool.take();
        check_answers(*database);
        body["database"] = "answers";
        send_json(response, 200, body);
    } catch (const DatabaseError& error) {
        log_line("health: the database does not answer: " + printable(error.what()));
        body["database"] = "does not answer";
        send_json(response, 503, body);
    }
}

// The page's own files: the script and the style sheet only from this site, and nothing that
// names another.
void send_page_file(Response& response, const char* content, const char* type) {
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; script-src 'self'; style-src 'self'; "
                        "connect-src 'self'; img-src 'self'; base-uri 'none'; "
                        "form-action 'none'; frame-ancestors 'none'");
    // A browser may keep the file but must ask again before using it, unlike the JSON answers,
    // which it may not keep.
    response.set_header("Cache-Control", "no-cache");
    response.set_content(content, type);
}

// Refused before the body is read: a body without its length, or one in chunks or compressed,
// whose size is known only once it is all in memory, and one longer than the hall takes.
bool refuse_unread_body(const Request& request, Response& response, std::size_t most) {
    // Each refusal closes the connection, because the body has not been read: on a connection kept
    // open, its bytes would be taken for the next request. Returning true lets a check refuse and
    // leave in one statement.
    auto refuse = [&](int status, const std::string& reason) {
        response.set_header("Connection", "close");
        send_error(response, status, reason);
        return true;
    };
    if (request.has_header("Transfer-Encoding"))
        return refuse(411, "send the body with its Content-Length, not in chunks");
    if (request.has_header("Content-Encoding") &&
        request.get_header_value("Content-Encoding") != "identity")
        return refuse(415, "send the recording as it is, not compressed");
    // httplib would read a form's fields instead of its body, within a limit of its own.
    const std::string type = request.get_header_value("Content-Type");
    if (type.starts_with("application/x-www-form-urlencoded") || type.starts_with("multipart/"))
        return refuse(415, "send the recording itself as the body (text/plain or "
                           "application/octet-stream), not a form");
    const std::string length = request.get_header_value("Content-Length");
    const bool has_body =
        request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
    // Without a length, a POST, PUT or PATCH is refused with 411, while a GET passes, as it brings
    // no body.
    if (length.empty()) return has_body && refuse(411, "a body needs its Content-Length");
    // At most 12 digits get through, so the largest value is 999999999999 and stoull below can
    // neither fail nor overflow.
    if (length.find_first_not_of("0123456789") != length.npos || length.size() > 12)
        return refuse(400, "the Content-Length is not a number");
    // A body of exactly `most` bytes is still taken.
    if (std::stoull(length) > most)
        return refuse(413,
                      "the body is over the " + std::to_string(most) + " bytes this hall takes");
    return false;
}

// The words of an error that httplib answers itself (a request it cannot read, a path too long).
void explain_error(Response& response) {
    // httplib also calls the error handler for statuses the handlers here have set. Their answers
    // already have a body, which must stay as it is.
    if (!response.body.empty()) return;
    const std::string reason = response.status == 400   ? "the request cannot be read"
                               : response.status == 404 ? "nothing is there"
                               : response.status == 413 ? "the body is too long"
                               : response.status == 414 ? "the address is too long"
                                                        : "the request cannot be answered";
    send_error(response, response.status, reason);
}

// The time is counted from request_began, which the pre-routing handler sets on the same thread.
void log_request(const Request& request, const Response& response) {
    const auto took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request_began)
            .count();
    char numbers[96];
    // Status, bytes received, bytes sent and time, as in " 202 5120 180 12.4 ms".
    std::snprintf(numbers, sizeof numbers, " %d %zu %zu %.1f ms", response.status,
                  request.body.size(), response.body.size(), took);
    // `path` comes without the query, so the query is cut from the raw target, with its question
    // mark.
    const std::string query = request.target.find('?') == std::string::npos
                                  ? ""
                                  : request.target.substr(request.target.find('?'));
    log_line("request " + printable(request.remote_addr) + " " + printable(request.method) + " " +
             printable(request.path) + printable(query) + numbers);
}

} // namespace

// The handlers keep a reference to `hall`, so it must outlive the server. httplib tries the
// patterns of a method in the order they were added, so the specific routes have to come before
// the catch-all ones.
void route_hall(HttpServer& server, Hall& hall) {
    const std::size_t most_body = server.limits().most_body_bytes;
    // Tundo-Hall tells the game's page, served from here, where it may send its runs.
    server.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                                {"Referrer-Policy", "same-origin"},
                                {"Tundo-Hall", "/api/runs"}});
    // Runs ahead of the routes. The clock is started before the check, so that refused requests
    // are timed too; Handled ends the request with the refusal already written.
    server.set_pre_routing_handler([most_body](const Request& request, Response& response) {
        request_began = std::chrono::steady_clock::now();
        return refuse_unread_body(request, response, most_body)
                   ? httplib::Server::HandlerResponse::Handled
                   : httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_error_handler([](const Request&, Response& response) { explain_error(response); });
    server.set_exception_handler([](const Request&, Response& response, std::exception_ptr error) {
        // Rethrowing is the way to get at the message behind an exception_ptr. The details go to
        // the log only, and the client gets a general 500.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& caught) {
            log_line(std::string("a request failed: ") + printable(caught.what()));
        } catch (...) {
            log_line("a request failed");
        }
        response.body.clear();
        send_error(response, 500, "the hall failed to answer this request");
    });
    server.set_logger(log_request);

    server.Post("/api/runs", [&hall](const Request& request, Response& response) {
        submit(hall, request, response);
    });
    server.Get("/api/runs", [&hall](const Request& request, Response& response) {
        list_runs(hall, request, response);
    });
    // The pattern must match the whole path, so an address ending in /recording is left to the
    // next route, and a number of 19 digits or more ends at the 404 for unknown calls.
    server.Get(R"(/api/runs/(\d{1,18}))", [&hall](const Request& request, Response& response) {
        show_run(hall, request, response);
    });
    server.Get(R"(/api/runs/(\d{1,18})/recording)",
               [&hall](const Request& request, Response& response) {
                   send_recording(hall, request, response);
               });
    server.Get("/api/board", [&hall](const Request& request, Response& response) {
        show_board(hall, request, response);
    });
    server.Get("/api/health",
               [&hall](const Request&, Response& response) { show_health(hall, response); });
    // Any byte may follow, a line feed among them.
    server.Get(R"(/api/[\s\S]*)", [](const Request& request, Response& response) {
        send_error(response, 404, "no such call: GET " + printable(request.path));
    });
    server.Get("/hall", [](const Request&, Response& response) {
        send_page_file(response, hall_page_html, "text/html; charset=utf-8");
    });
    server.Get("/hall.js", [](const Request&, Response& response) {
        send_page_file(response, hall_page_js, "text/javascript; charset=utf-8");
    });
    server.Get("/hall.css", [](const Request&, Response& response) {
        send_page_file(response, hall_page_css, "text/css; charset=utf-8");
    });
    // With no site set, or when its directory cannot be mounted, the root leads to the hall's page
    // instead.
    if (hall.settings.site.empty() || !server.set_mount_point("/", hall.settings.site))
        server.Get("/", [](const Request&, Response& response) { response.set_redirect("/hall"); });
    // Answers what the routes above did not take: the one real POST route was added earlier and so
    // wins over the pattern here.
    auto not_allowed = [](const Request& request, Response& response) {
        send_error(response, 405,
                   printable(request.method) + " is not a method of " + printable(request.path));
    };
    server.Post(R"([\s\S]*)", not_allowed);
    server.Put(R"([\s\S]*)", not_allowed);
    server.Patch(R"([\s\S]*)", not_allowed);
    server.Delete(R"([\s\S]*)", not_allowed);
    // A 405 to OPTIONS also fails the preflight a browser makes before certain calls from another
    // site.
    server.Options(R"([\s\S]*)", not_allowed);
}
