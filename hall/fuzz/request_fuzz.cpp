// libFuzzer over the hall's handling of requests: the bytes a client sends on one connection,
// its request lines, headers, query strings and bodies, read within the hall's budget, parsed
// and routed by cpp-httplib as the hall's server does it, and answered by the hall's own routes
// against a real SQLite database in a temporary folder. Nothing may crash, leak, read past a
// buffer or go undefined, whatever comes.
#include "hall/api.h"
#include "hall/database_pool.h"
#include "hall/http_server.h"
#include "hall/log.h"
#include "hall/schema.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// One connection's bytes from memory; what the hall writes back is dropped.
class MemoryStream final : public BudgetStream {
  public:
    MemoryStream(const ServerLimits& limits, const std::uint8_t* data, std::size_t size)
        : BudgetStream(limits), data_(reinterpret_cast<const char*>(data)), size_(size) {}

    bool is_readable() const override { return at_ < size_; }
    bool is_writable() const override { return true; }
    ssize_t write(const char*, size_t size) override { return ssize_t(size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8080;
    }
    socket_t socket() const override { return INVALID_SOCKET; }
    bool next_request_coming() override { return at_ < size_; }

  protected:
    ssize_t read_source(char* ptr, size_t size, int) override {
        const std::size_t taken = std::min(size, size_ - at_);
        std::memcpy(ptr, data_ + at_, taken);
        at_ += taken;
        return ssize_t(taken);
    }

  private:
    const char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct FuzzedHall {
    std::string folder;
    DatabasePool pool;
    HttpServer server;
    Hall hall;

    FuzzedHall()
        : folder(made_folder()),
          pool([path = folder + "/hall.sqlite"] { return open_sqlite(path); }, 4),
          server(ServerLimits{}), hall{pool,
                                       {{"4.3", TUNDO_VERSION}, {3600}, 100000, "", "both"},
                                       RateLimit(100000),
                                       [] {}} {
        log_to(open("/dev/null", O_WRONLY | O_CLOEXEC));
        migrate(*pool.take());
        route_hall(server, hall);
    }

    // A folder of its own, removed as the fuzzer ends.
    static std::string made_folder() {
        static std::string made =
            (std::filesystem::temp_directory_path() / "tundo-hall-fuzz-XXXXXX").string();
        if (!mkdtemp(made.data())) std::abort();
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(made, error);
        });
        return made;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzedHall* const fuzzed = new FuzzedHall;
    MemoryStream stream(fuzzed->server.limits(), data, size);
    fuzzed->server.serve_stream(stream);
    return 0;
}
