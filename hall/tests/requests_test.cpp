// Hostile and mistaken requests to a real tundo-hall: each answered with its 4xx and a reason,
// the hall serving on after each; a flood of submissions from one address answered 429; and
// every request told on a line of the log of its own, whatever bytes it held.
#include "hall_harness.h"
#include "recordings.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The hall's answer to the bytes sent on a connection of their own: its status, 0 when it
// closed the connection without one.
struct RawAnswer {
    int status = 0;
    std::string text;
};

RawAnswer send_raw(int port, const std::string& bytes) {
    RawAnswer answer;
    const int connection = connect_to(port);
    if (connection < 0) return answer;
    // The hall may stop reading and close before all is sent: what it sent back is its answer.
    send_all(connection, bytes);
    shutdown(connection, SHUT_WR);
    for (;;) {
        pollfd ready{connection, POLLIN, 0};
        if (poll(&ready, 1, 20'000) <= 0) break;
        char buffer[4096];
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answer.text.append(buffer, std::size_t(n));
    }
    close(connection);
    std::smatch status;
    if (std::regex_search(answer.text, status, std::regex("^HTTP/1\\.[01] ([0-9]{3}) ")))
        answer.status = std::stoi(status[1]);
    return answer;
}

std::string request(const std::string& method, const std::string& target,
                    const std::string& headers = "", const std::string& body = "") {
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
           headers +
           (body.empty() ? "" : "Content-Length: " + std::to_string(body.size()) + "\r\n") +
           "\r\n" + body;
}

struct BadRequest {
    const char* what;
    std::string bytes;
    int status;
    const char* says; // in the answer's body
};

TEST(HallRequests, BadRequestsAreAnsweredWithTheir4xxAndTheHallServesOn) {
    MAKE_HALL_DATABASE(database, Backing::sqlite);
    TempDir site;
    write_file(site / "index.html", "<!DOCTYPE html><title>the page</title>\n");
    HallProcess hall(*database, {"--max-body", "200000", "--max-hours", "0.002", "--site",
                                 site.path.string(), "--submissions-per-minute", "1000"});
    ASSERT_EQ(hall.failure(), "");
    const std::string quick = quick_game(0);
    std::string flood;
    for (int i = 0; i < 200; ++i)
        flood += "X-Flood-" + std::to_string(i) + ": " + std::string(1000, 'a') + "\r\n";

    const BadRequest bad[] = {
        {"no HTTP at all", "HELLO\r\n\r\n", 400, "cannot be read"},
        {"an address longer than 8 KiB", request("GET", "/api/board?" + std::string(9000, 'a')),
         414, ""},
        {"a header line longer than 8 KiB",
         request("GET", "/api/health", "X-A: " + std::string(9000, 'a') + "\r\n"), 400, ""},
        {"headers past 64 KiB, each line short", request("GET", "/api/health", flood), 400, ""},
        {"a body without its length", "POST /api/runs HTTP/1.1\r\nHost: a\r\n\r\n" + quick, 411,
         "Content-Length"},
        {"a body in chunks",
         request("POST", "/api/runs", "Transfer-Encoding: chunked\r\n") + "5\r\nhello\r\n0\r\n\r\n",
         411, "not in chunks"},
        {"a compressed body",
         request("POST", "/api/runs", "Content-Encoding: gzip\r\n", "\x1f\x8b"), 415,
         "not compressed"},
        {"a form",
         request("POST", "/api/runs", "Content-Type: application/x-www-form-urlencoded\r\n", "a=b"),
         415, "not a form"},
        {"a length past the limit", request("POST", "/api/runs", "Content-Length: 99999999999\r\n"),
         413, "over the 200000 bytes"},
        {"a body past the limit", request("POST", "/api/runs", "", std::string(200001, 'a')), 413,
         "over the 200000 bytes"},
        {"a length that is no number", request("POST", "/api/runs", "Content-Length: 12a\r\n"), 400,
         ""},
        {"an empty body", request("POST", "/api/runs", "Content-Length: 0\r\n"), 400,
         "the body is empty"},
        {"a run past the hours the hall takes", request("POST", "/api/runs", "", quick), 422,
         "runs past 0.002 hours of emulated time"},
        {"a run sent by another site's page",
         request("POST", "/api/runs", "Origin: http://elsewhere.example\r\n", quick), 403,
         "another site"},
        {"a method the call does not have", request("PUT", "/api/runs", "", "x"), 405,
         "PUT is not a method"},
        {"DELETE", request("DELETE", "/api/runs/1"), 405, "not a method"},
        {"no such call", request("GET", "/api/nothing"), 404, "no such call: GET /api/nothing"},
        {"no such run", request("GET", "/api/runs/99999"), 404, "no run 99999"},
        {"an id too long", request("GET", "/api/runs/12345678901234567890"), 404, "no such call"},
        {"an id that is no number", request("GET", "/api/runs/1x"), 404, "no such call"},
        {"a recording of no run", request("GET", "/api/runs/7/recording"), 404, "no run 7"},
        {"three players", request("GET", "/api/board?players=3"), 400,
         "players takes a whole number from 1 to 2"},
        {"difficulty 0", request("GET", "/api/board?difficulty=0"), 400, "from 1 to 9, not '0'"},
        {"a limit past 100", request("GET", "/api/board?limit=1000"), 400, "limit takes"},
        {"a parameter twice", request("GET", "/api/board?players=1&players=2"), 400, "given twice"},
        {"an unknown parameter", request("GET", "/api/board?sort=name"), 400,
         "unknown parameter 'sort'"},
        {"a NUL in a parameter", request("GET", "/api/board?difficulty=5%00"), 400,
         "not '5\\\\x00'"},
        {"an unknown state", request("GET", "/api/runs?status=lost"), 400, "status takes"},
        {"a parameter on a run", request("GET", "/api/runs/1?x=1"), 400, "unknown parameter"},
        {"a way out of the site", request("GET", "/../../etc/passwd"), 404, "nothing is there"},
        {"a way out of the site, escaped", request("GET", "/%2e%2e/%2e%2e/etc/passwd"), 404,
         "nothing is there"},
        {"a line feed in the address", request("GET", "/api/x%0aforged%20log%20line"), 404,
         "no such call"},
    };
    for (const BadRequest& each : bad) {
        SCOPED_TRACE(each.what);
        const RawAnswer answer = send_raw(hall.port(), each.bytes);
        EXPECT_EQ(answer.status, each.status) << answer.text.substr(0, 500);
        EXPECT_NE(answer.text.find(each.says), std::string::npos) << answer.text.substr(0, 500);
        EXPECT_NE(answer.text.find("Content-Type: application/json"), std::string::npos)
            << answer.text.substr(0, 500);
        EXPECT_EQ(hall.get("/api/health").status, 200);
    }
    // The page the hall serves beside it, and nothing of the database, which none of these
    // reached.
    EXPECT_EQ(hall.get("/").text, read_file(site / "index.html"));
    EXPECT_TRUE(hall.get("/api/runs?status=pending").body["runs"].empty());
    // Every request is one line of the log, a line feed sent in its address shown as \x0a.
    const std::string log = hall.log();
    EXPECT_NE(log.find("GET /api/x\\x0aforged log line 404"), std::string::npos) << log;
    for (const std::string& line : lines_of(log))
        EXPECT_TRUE(std::regex_search(line, std::regex("^[0-9-]{10}T[0-9:.]{12}Z "))) << line;
}

TEST(HallRequests, SubmissionsPastTheLimitOfAnAddressAreAnswered429) {
    MAKE_HALL_DATABASE(database, Backing::sqlite);
    HallProcess hall(*database, {"--submissions-per-minute", "3"});
    ASSERT_EQ(hall.failure(), "");
    const std::string quick = quick_game(0);
    for (int sent = 1; sent <= 3; ++sent)
        EXPECT_EQ(hall.post("/api/runs", quick).status, sent == 1 ? 202 : 200);
    const Answer refused = hall.post("/api/runs", quick);
    EXPECT_EQ(refused.status, 429) << refused.text;
    EXPECT_NE(refused.body.value("error", "").find("3 a minute at most"), std::string::npos);
    const auto wait = refused.headers.find("Retry-After");
    ASSERT_NE(wait, refused.headers.end());
    EXPECT_GE(std::stoi(wait->second), 1);
    EXPECT_LE(std::stoi(wait->second), 20);
    // The rest is served as before.
    EXPECT_EQ(hall.get("/api/runs/1").status, 200);
    EXPECT_EQ(hall.get("/api/board").status, 200);
}

// The database's password is never taken on the command line, where every user of the machine
// reads it, and never shown back.
TEST(HallRequests, APasswordInTheDatabasesUrlIsRefusedAndNotShown) {
    for (const char* url : {"postgresql://hall:s3cr3t@127.0.0.1:1/hall",
                            "postgresql://hall@127.0.0.1:1/hall?password=s3cr3t&sslmode=disable"}) {
        SCOPED_TRACE(url);
        TempDir dir;
        const RunResult run =
            run_in(dir, std::string("'") + TUNDO_HALL_EXE + "' --database '" + url + "'");
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("the password goes in PGPASSWORD or ~/.pgpass"), std::string::npos)
            << run.err;
        EXPECT_EQ((run.out + run.err).find("s3cr3t"), std::string::npos) << run.err;
    }
}

} // namespace
