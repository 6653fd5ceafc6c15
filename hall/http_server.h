// The hall's HTTP server: cpp-httplib parses each request, routes it and writes its response
// (Server::process_request), but the connections are this server's own, so that every request
// has a budget: cpp-httplib 0.11 bounds neither the number of a request's header lines nor a
// body sent in chunks or without a length, and holds all of it in memory. Here a request may
// read at most so many bytes of headers and then the body its Content-Length announces, within
// a time for the whole of it; past that its connection is closed. One thread serves one
// connection at a time, and connections past those that can wait are closed at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <httplib.h>
#include <memory>
#include <string>

struct ServerLimits {
    std::size_t most_header_bytes = 64 * 1024; // the request line and the headers
    std::size_t most_body_bytes = 4 * 1024 * 1024;
    double request_seconds = 30; // for the whole of a request, headers and body
    double idle_seconds = 5;     // a kept-alive connection waiting for its next request
    int requests_per_connection = 100;
    int threads = 32;
    int most_waiting_connections = 512;
};

// What a request reads from, counted against its budget: the sockets', and the fuzz target's
// bytes in memory.
class BudgetStream : public httplib::Stream {
  public:
    explicit BudgetStream(const ServerLimits& limits) : limits_(limits) {}
    // A new request starts: its headers' budget, and its clock.
    void start_request();
    // Its headers are read; its body may be as long as they announce, up to the limit.
    void headers_read(const httplib::Request& request);
    // The request is over as its budget says: the budget was not passed, and the body it
    // announced was read (a request refused before its body leaves it unread), so that the
    // connection may carry the next.
    bool request_whole() const { return !spent_ && used_ == allowed_; }
    // Whether another request comes on this connection, waiting for it as long as a connection
    // kept alive waits.
    virtual bool next_request_coming() = 0;

    ssize_t read(char* ptr, size_t size) final;

  protected:
    // Reads from the source itself, waiting at most `wait_ms`; 0 at its end, -1 when nothing
    // came in time or it failed.
    virtual ssize_t read_source(char* ptr, size_t size, int wait_ms) = 0;
    const ServerLimits& limits_;

  private:
    std::size_t allowed_ = 0;
    std::size_t used_ = 0;
    std::int64_t deadline_ms_ = 0;
    bool spent_ = false;
};

class HttpServer : public httplib::Server {
  public:
    explicit HttpServer(ServerLimits limits);
    ~HttpServer() override;

    // Listens on the address ("127.0.0.1", "::1", a host name) and port (0: a free one), or says
    // why it cannot.
    bool bind_address(const std::string& host, int port, std::string& reason);
    // The port listened on, and the address as a URL's host part ("[::1]").
    int bound_port() const { return port_; }
    // Serves until stop_serving(): each connection on a thread of its own.
    void serve();
    void stop_serving();

    // The requests of one connection, one after another while it is kept alive.
    void serve_stream(BudgetStream& stream);
    bool serving() const { return serving_; }

    const ServerLimits& limits() const { return limits_; }

  private:
    void serve_socket(int socket);

    ServerLimits limits_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> serving_{false};
    std::atomic<int> connections_{0};
    std::unique_ptr<httplib::ThreadPool> threads_;
};
