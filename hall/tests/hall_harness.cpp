/*
 * Starts real tundo-hall processes for the tests and talks to them over the loopback. A
 * HallDatabase gives the command-line options and the password, and the HallProcess constructor
 * forks, executes the hall with them and polls its log, which is the child's standard error, until
 * it is ready. The port found in that log is where get and post send their requests, each through
 * a new client. Once waited_ is set the child has been reaped, and neither the destructor nor
 * wait() waits for it again.
 */
#include "hall_harness.h"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The timeouts are in seconds; a hall that hangs gives a request without an answer instead of
// blocking the test for good.
httplib::Client client_of(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(10);
    client.set_read_timeout(60);
    client.set_write_timeout(60);
    return client;
}

// Without a result the defaults stand: status 0, empty text and a null body.
Answer answer_of(const httplib::Result& result) {
    Answer answer;
    if (!result) return answer;
    answer.status = result->status;
    answer.text = result->body;
    answer.headers = result->headers;
    // The false turns exceptions off, so text that is no JSON, such as a recording, gives a
    // discarded value, made null below.
    answer.body = nlohmann::json::parse(answer.text, nullptr, false);
    if (answer.body.is_discarded()) answer.body = nullptr;
    return answer;
}

} // namespace

// GoogleTest puts this into the test's name, where only letters, digits and underscores may stand.
std::string backing_name(const testing::TestParamInfo<Backing>& info) {
    return info.param == Backing::sqlite ? "SQLite" : "PostgreSQL";
}

void PrintTo(Backing backing, std::ostream* out) {
    *out << (backing == Backing::sqlite ? "SQLite" : "PostgreSQL");
}

HallDatabase::HallDatabase(Backing backing, std::string url)
    : backing_(backing), url_(std::move(url)) {
    static const std::regex user_password(R"(^(postgresql://[^:/@]*):([^@/]*)@)");
    std::smatch found;
    if (std::regex_search(url_, found, user_password)) password_ = found[2];
}

std::vector<std::string> HallDatabase::options() const {
    static const std::regex user_password(R"(^(postgresql://[^:/@]*):[^@/]*@)");
    if (backing_ == Backing::postgresql)
        return {"--database", std::regex_replace(url_, user_password, "$1@")};
    return {"--data-dir", folder_.path.string()};
}

std::unique_ptr<Database> HallDatabase::open() const {
    if (backing_ == Backing::postgresql) return open_postgresql(url_);
    return open_sqlite((folder_.path / "hall.sqlite").string());
}

// The process id keeps test processes running side by side apart, the counter the tests within
// one: test_4711_1, then test_4711_2.
std::string fresh_database_name() {
    static int made = 0;
    return "test_" + std::to_string(getpid()) + "_" + std::to_string(++made);
}

std::vector<std::string> sanitizer_options() {
#ifdef TUNDO_HALL_SANITIZED
    return {"--memory-limit", "0"};
#else
    return {};
#endif
}

// The condition is asked before the clock, so it is tried at least once, and once more after the
// last sleep. The steady clock keeps a change of the system time out of the wait.
bool eventually(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool wait_for_file(const std::string& path, double seconds) {
    return eventually([&] { return std::filesystem::exists(path); }, seconds);
}

// The caller closes the descriptor; -1 means that no connection was made.
int connect_to(int port) {
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(connection);
        return -1;
    }
    return connection;
}

// One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a connection closed
// by the hall an error, which ends the sending quietly, where SIGPIPE would kill the test.
void send_all(int connection, const std::string& bytes) {
    for (std::size_t put = 0; put < bytes.size();) {
        const ssize_t n = send(connection, bytes.data() + put, bytes.size() - put, MSG_NOSIGNAL);
        if (n <= 0) return;
        put += std::size_t(n);
    }
}

HallProcess::HallProcess(const HallDatabase& database, const std::vector<std::string>& options) {
    std::vector<std::string> argv = {TUNDO_HALL_EXE};
    for (const std::string& option : database.options()) argv.push_back(option);
    for (const std::string& option : sanitizer_options()) argv.push_back(option);
    // Matches the whole word, as in --role worker; the option --workers does not count.
    const bool worker_only = std::find(options.begin(), options.end(), "worker") != options.end();
    // Port 0 lets the system pick a free port, whose number is then read from the log.
    if (!worker_only) argv.insert(argv.end(), {"--listen", "127.0.0.1:0"});
    argv.insert(argv.end(), options.begin(), options.end());
    std::vector<char*> args;
    // These pointers lead into the strings of argv, which must not change before the exec.
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    std::vector<std::string> environment;
    // A PGPASSWORD of the test's own environment is dropped, so the hall can only get the one of
    // this database.
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with("PGPASSWORD="))
            environment.emplace_back(*variable);
    if (!database.password().empty()) environment.push_back("PGPASSWORD=" + database.password());
    std::vector<char*> variables;
    for (std::string& variable : environment) variables.push_back(variable.data());
    variables.push_back(nullptr);
    const std::string log_path = folder_ / "hall.log";
    const std::string folder = folder_.path.string();
    // All strings are built before the fork, because the child of a process with several threads
    // may do little more than plain system calls until it executes.
    pid_ = fork();
    if (pid_ == 0) {
        const int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int none = open("/dev/null", O_RDWR | O_CLOEXEC);
        // dup2 clears close-on-exec on the copies, so 0, 1 and 2 stay open in the hall while the
        // two originals close.
        if (log < 0 || none < 0 || dup2(none, 0) < 0 || dup2(none, 1) < 0 || dup2(log, 2) < 0 ||
            chdir(folder.c_str()) != 0)
            _exit(126);
        // Runs after the chdir, so a relative path would be looked up from the new folder.
        execve(args[0], args.data(), variables.data());
        _exit(127);
    }
    const std::regex serving(R"(serving on http://127\.0\.0\.1:([0-9]+)/)");
    const std::string ready = worker_only ? "role worker" : "serving on";
    const bool started = eventually(
        [&] {
            int status = 0;
            // A hall that ends early stops the wait at once instead of using up the 60 seconds.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                status_ = status;
                return true;
            }
            return log().find(ready) != std::string::npos;
        },
        60);
    std::smatch port;
    const std::string text = log();
    if (!worker_only && std::regex_search(text, port, serving)) port_ = std::stoi(port[1]);
    // An early end also counts as started above, so waited_ has to be looked at too.
    if (waited_ || !started || (!worker_only && !port_))
        failure_ = "tundo-hall did not start:\n" + text;
}

HallProcess::~HallProcess() {
    // A failed fork leaves -1 here, and kill with -1 would signal every process this user may
    // signal.
    if (waited_ || pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // The hall gets 20 seconds to end by itself; after SIGKILL the blocking wait reaps it, so no
    // zombie is left.
    if (!eventually([&] { return waitpid(pid_, &status_, WNOHANG) == pid_; }, 20)) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
}

std::string HallProcess::log() const {
    return read_file(folder_ / "hall.log");
}

bool HallProcess::wait_for_log(const std::string& text, double seconds) const {
    return eventually([&] { return log().find(text) != std::string::npos; }, seconds);
}

Answer HallProcess::get(const std::string& path) const {
    httplib::Client client = client_of(port_);
    return answer_of(client.Get(path));
}

Answer HallProcess::post(const std::string& path, const std::string& body,
                         const std::string& type) const {
    httplib::Client client = client_of(port_);
    return answer_of(client.Post(path, body, type));
}

Answer HallProcess::wait_for_verdict(std::int64_t id, double seconds) const {
    Answer run;
    eventually(
        [&] {
            run = get("/api/runs/" + std::to_string(id));
            // The status is checked first, because value() throws on the null body of a request
            // without an answer.
            return run.status == 200 && run.body.value("status", "") != "pending";
        },
        seconds);
    return run;
}

// Only sends the signal; the dead child stays a zombie until wait() or the destructor reaps it.
void HallProcess::kill(int signal) const {
    ::kill(pid_, signal);
}

// A child can be reaped only once, so later calls return the status kept from the first.
int HallProcess::wait() {
    if (!waited_) waitpid(pid_, &status_, 0);
    waited_ = true;
    return status_;
}
