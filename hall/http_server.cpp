/*
 * Accepts connections and runs the requests of each on a pool thread, under a budget of bytes and
 * time. serve accepts on the calling thread and queues the socket; serve_socket wraps it in a
 * SocketStream, from which serve_stream lets cpp-httplib take one request after another. The
 * library's reads come through BudgetStream::read, which checks the budget before read_source
 * hands out any bytes. The threads share serving_: stop_serving clears it, and the accept loop and
 * the idle connections watch it. bind_address must have succeeded before serve is called.
 */
#include "hall/http_server.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A response that the client does not take in this long is given up, with its connection.
constexpr int write_wait_ms = 10'000;
// How often the accepting thread looks whether the server is to stop.
constexpr int accept_look_ms = 200;
// The kernel's queue of connections not yet accepted; those accepted and waiting for a thread are
// counted in connections_ instead.
constexpr int listen_backlog = 128;

std::int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool address_of(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* bytes = nullptr;
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        bytes = &v4.sin_addr;
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        bytes = &v6.sin6_addr;
        port = ntohs(v6.sin6_port);
    } else {
        return false;
    }
    inet_ntop(address.ss_family, bytes, text, sizeof text);
    ip = text;
    return true;
}

// Does not own the socket, which serve_socket closes. One recv may bring more than one request:
// the bytes from start_ to end_ then begin the next, and the budget counts a byte when it is
// handed out, not when it is received.
class SocketStream final : public BudgetStream {
  public:
    SocketStream(int socket, const ServerLimits& limits, const HttpServer& server)
        : BudgetStream(limits), socket_(socket), server_(server) {}

    bool is_readable() const override { return start_ < end_ || ready(POLLIN, 0); }
    bool is_writable() const override { return ready(POLLOUT, write_wait_ms); }

    // Sends all of it or returns -1, even if a part went out. Each wait is for some room, not for
    // the whole, so a slow client that keeps taking bytes is not given up. MSG_NOSIGNAL makes a
    // closed connection an error instead of a SIGPIPE.
    ssize_t write(const char* ptr, size_t size) override {
        std::size_t written = 0;
        while (written < size) {
            if (!ready(POLLOUT, write_wait_ms)) return -1;
            const ssize_t n = send(socket_, ptr + written, size - written, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return -1;
            written += std::size_t(n);
        }
        return ssize_t(written);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            address_of(address, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            address_of(address, ip, port);
    }
    socket_t socket() const override { return socket_; }

    bool next_request_coming() override {
        if (!server_.serving()) return false;
        if (start_ < end_) return true;
        const std::int64_t until = steady_ms() + std::int64_t(limits_.idle_seconds * 1000);
        // Looked at now and then, so that a server stopping does not wait for idle clients.
        while (server_.serving()) {
            const std::int64_t left = until - steady_ms();
            if (left <= 0) return false;
            if (ready(POLLIN, int(std::min<std::int64_t>(left, accept_look_ms)))) return true;
        }
        return false;
    }

  protected:
    ssize_t read_source(char* ptr, size_t size, int wait_ms) override {
        if (start_ == end_) {
            if (!ready(POLLIN, wait_ms)) return -1;
            ssize_t n;
            do n = recv(socket_, buffer_, sizeof buffer_, 0);
            while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            start_ = 0;
            end_ = std::size_t(n);
        }
        const std::size_t taken = std::min(size, end_ - start_);
        std::memcpy(ptr, buffer_ + start_, taken);
        start_ += taken;
        return ssize_t(taken);
    }

  private:
    bool ready(short events, int wait_ms) const {
        pollfd one{socket_, events, 0};
        int n;
        do n = poll(&one, 1, wait_ms);
        while (n < 0 && errno == EINTR);
        // A hang-up or an error counts as ready, so that the recv or send that follows reports it
        // at once instead of the wait running out.
        return n > 0 && (one.revents & (events | POLLHUP | POLLERR));
    }

    int socket_;
    const HttpServer& server_;
    char buffer_[4096];
    std::size_t start_ = 0;
    std::size_t end_ = 0;
};

} // namespace

// spent_ is not reset: a stream past its budget stays refused, and serve_stream drops it through
// request_whole.
void BudgetStream::start_request() {
    used_ = 0;
    allowed_ = limits_.most_header_bytes;
    deadline_ms_ = steady_ms() + std::int64_t(limits_.request_seconds * 1000);
}

// What the headers left of their allowance is lost: with 300 bytes read and a Content-Length of
// 1000, allowed_ becomes 1300. A length that is absent, not all digits or over the limit allows
// nothing more, so the first read of a chunked body fails.
void BudgetStream::headers_read(const httplib::Request& request) {
    std::size_t body = 0;
    const std::string length = request.get_header_value("Content-Length");
    // Twelve digits at most keep std::stoull from overflowing, which would throw.
    if (!length.empty() && length.find_first_not_of("0123456789") == length.npos &&
        length.size() <= 12)
        body = std::size_t(std::stoull(length));
    allowed_ = used_ + (body <= limits_.most_body_bytes ? body : 0);
}

ssize_t BudgetStream::read(char* ptr, size_t size) {
    if (spent_) return -1;
    const std::int64_t left_ms = deadline_ms_ - steady_ms();
    if (used_ >= allowed_ || left_ms <= 0) {
        spent_ = true;
        return -1;
    }
    const ssize_t n = read_source(ptr, std::min(size, allowed_ - used_), int(left_ms));
    // The source's end, 0, does not spend the stream, but a body cut short leaves used_ below
    // allowed_, and request_whole is false.
    if (n < 0) spent_ = true;
    if (n > 0) used_ += std::size_t(n);
    return n;
}

HttpServer::HttpServer(ServerLimits limits) : limits_(limits) {
    set_keep_alive_max_count(std::size_t(limits_.requests_per_connection));
    set_keep_alive_timeout(time_t(limits_.idle_seconds));
    set_payload_max_length(limits_.most_body_bytes);
}

HttpServer::~HttpServer() {
    if (listener_ >= 0) close(listener_);
}

bool HttpServer::bind_address(const std::string& host, int port, std::string& reason) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int error = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found)) {
        reason = gai_strerror(error);
        return false;
    }
    reason = "no address";
    for (const addrinfo* at = found; at; at = at->ai_next) {
        const int socket = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (socket < 0) continue;
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(socket, at->ai_addr, at->ai_addrlen) == 0 &&
            ::listen(socket, listen_backlog) == 0) {
            listener_ = socket;
            break;
        }
        // Taken before close, which may change errno. When every address fails, the last one's
        // reason is told.
        reason = std::strerror(errno);
        close(socket);
    }
    freeaddrinfo(found);
    if (listener_ < 0) return false;
    // With port 0 the kernel picks the port, so it is read back from the socket.
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &size);
    std::string ip;
    address_of(bound, ip, port_);
    return true;
}

void HttpServer::serve() {
    threads_ = std::make_unique<httplib::ThreadPool>(std::size_t(limits_.threads));
    serving_ = true;
    while (serving_) {
        pollfd listening{listener_, POLLIN, 0};
        if (poll(&listening, 1, accept_look_ms) <= 0) continue;
        const int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            // Out of descriptors, say: the connections being served end and give theirs back.
            if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) usleep(10'000);
            continue;
        }
        // Counts the connections served and those queued: with the defaults 32 + 512 = 544, and
        // the next is closed without a response.
        if (connections_ >= limits_.threads + limits_.most_waiting_connections) {
            close(socket);
            continue;
        }
        const int yes = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // Counted before the task is queued, since the task might otherwise end and count down
        // first.
        ++connections_;
        threads_->enqueue([this, socket] {
            serve_socket(socket);
            --connections_;
        });
    }
    // The pool works off its queue before its threads end, and the connections still in it find
    // serving_ false and are closed unread. When serve returns, no pool thread uses this server
    // any more.
    threads_->shutdown();
}

void HttpServer::stop_serving() {
    serving_ = false;
}

void HttpServer::serve_socket(int socket) {
    {
        SocketStream stream(socket, limits_, *this);
        serve_stream(stream);
    }
    shutdown(socket, SHUT_RDWR);
    close(socket);
}

void HttpServer::serve_stream(BudgetStream& stream) {
    for (int left = limits_.requests_per_connection; left > 0; --left) {
        if (!stream.next_request_coming()) return;
        stream.start_request();
        bool closed = false;
        // On the last request allowed, left == 1 has the library tell the client that the
        // connection closes. It calls headers_read between the headers and the body, so the budget
        // is the body's before a byte of it is read.
        const bool answered =
            process_request(stream, left == 1, closed,
                            [&stream](httplib::Request& request) { stream.headers_read(request); });
        // After a request not read to its end, the rest of its body would be taken for the next
        // request.
        if (!answered || closed || !stream.request_whole()) return;
    }
}
