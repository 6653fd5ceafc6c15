#include "postgres_server.h"

#include "hall/confined_run.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <pqxx/pqxx>
#include <random>
#include <set>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// PostgreSQL will not run as root: the tests run it as nobody then.
std::optional<UserIdentity> server_user() {
    if (geteuid() != 0) return std::nullopt;
    return user_named("nobody");
}

// The child's side of a program run as the server's user: only system calls after fork.
void become(const std::optional<UserIdentity>& user) {
    if (!user) return;
    if (syscall(SYS_setgroups, 0, nullptr) != 0 ||
        syscall(SYS_setresgid, user->gid, user->gid, user->gid) != 0 ||
        syscall(SYS_setresuid, user->uid, user->uid, user->uid) != 0)
        _exit(126);
}

// Runs the program to its end, its output added to `log`; its exit status.
int run_program(const std::vector<std::string>& argv, const std::string& folder,
                const std::string& log) {
    const std::optional<UserIdentity> user = server_user();
    std::vector<char*> args;
    std::vector<std::string> copies = argv;
    for (std::string& arg : copies) args.push_back(arg.data());
    args.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out < 0 || none < 0 || dup2(none, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            _exit(126);
        become(user);
        if (chdir(folder.c_str()) != 0) _exit(126);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int free_port() {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

std::string last_lines(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

} // namespace

std::string postgres_bin() {
    std::string found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        const fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") &&
            (found.empty() || std::stoi(entry.path().filename()) >
                                  std::stoi(fs::path(found).parent_path().filename())))
            found = bin.string();
    }
    return found;
}

PostgresServer::PostgresServer(bool durable) : bin_(postgres_bin()) {
    if (bin_.empty()) {
        failure_ = "Debian's postgresql package is not installed: no initdb, no pg_ctl";
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "tundo-postgres-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        failure_ = "cannot make a temporary folder";
        return;
    }
    folder_ = pattern;
    const std::optional<UserIdentity> user = server_user();
    if (geteuid() == 0 && !user) {
        failure_ = "the tests run as root, PostgreSQL may not, and there is no user nobody";
        return;
    }
    if (user && chown(folder_.c_str(), user->uid, user->gid) != 0) {
        failure_ = "cannot give the server's folder to nobody";
        return;
    }
    std::random_device random;
    std::ostringstream hex;
    hex << std::hex << random() << random() << random() << random();
    password_ = hex.str();
    const std::string password_file = folder_ + "/password";
    std::ofstream(password_file) << password_ << "\n";
    if (user && chown(password_file.c_str(), user->uid, user->gid) != 0) {
        failure_ = "cannot give the password file to nobody";
        return;
    }
    const std::string log = folder_ + "/initdb.log";
    if (run_program({bin_ + "/initdb", "-D", folder_ + "/data", "-U", "hall", "-A", "scram-sha-256",
                     "--pwfile=" + password_file, "--no-sync", "-E", "UTF8", "--locale=C.UTF-8",
                     "--no-instructions"},
                    folder_, log) != 0) {
        failure_ = "initdb failed: " + last_lines(log);
        return;
    }
    fs::remove(password_file);
    std::ofstream conf(folder_ + "/data/postgresql.auto.conf", std::ios::app);
    conf << "listen_addresses = '127.0.0.1'\n"
         << "unix_socket_directories = '" << folder_ << "'\n"
         << "max_connections = 200\n"
         << "shared_buffers = 32MB\n"
         << (durable ? "" : "fsync = off\nsynchronous_commit = off\n");
    conf.close();
    // A free port now may be taken by the time the server binds it: a few tries.
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        port_ = free_port();
        running_ = start();
    }
    if (!running_) return;
    failure_.clear();
    // The watcher: a child of this process that stops the server when this process dies
    // before it could.
    const std::string pg_ctl = bin_ + "/pg_ctl";
    const std::string data = folder_ + "/data";
    const std::optional<UserIdentity> owner = server_user();
    watcher_ = fork();
    if (watcher_ == 0) {
        sigset_t parent_died;
        sigemptyset(&parent_died);
        sigaddset(&parent_died, SIGUSR1);
        sigprocmask(SIG_BLOCK, &parent_died, nullptr);
        prctl(PR_SET_PDEATHSIG, SIGUSR1);
        int signal = 0;
        sigwait(&parent_died, &signal);
        become(owner);
        execl(pg_ctl.c_str(), pg_ctl.c_str(), "-D", data.c_str(), "-m", "immediate", "stop",
              static_cast<char*>(nullptr));
        _exit(127);
    }
}

PostgresServer::~PostgresServer() {
    if (watcher_ > 0) {
        kill(watcher_, SIGKILL);
        waitpid(watcher_, nullptr, 0);
    }
    if (running_) pg_ctl("stop");
    if (!folder_.empty()) {
        std::error_code error;
        fs::remove_all(folder_, error);
    }
}

bool PostgresServer::pg_ctl(const std::string& action) {
    const std::string log = folder_ + "/pg_ctl.log";
    std::vector<std::string> argv = {bin_ + "/pg_ctl", "-D", folder_ + "/data", "-w", "-t", "60"};
    if (action == "start")
        argv.insert(argv.end(),
                    {"-l", folder_ + "/server.log", "-o", "-p " + std::to_string(port_)});
    else
        argv.insert(argv.end(), {"-m", "fast"});
    argv.push_back(action);
    if (run_program(argv, folder_, log) == 0) return true;
    failure_ =
        "pg_ctl " + action + " failed: " + last_lines(log) + last_lines(folder_ + "/server.log");
    return false;
}

bool PostgresServer::stop() {
    running_ = !pg_ctl("stop");
    return !running_;
}

bool PostgresServer::start() {
    running_ = pg_ctl("start");
    return running_;
}

std::string PostgresServer::url(const std::string& database) {
    const std::string base =
        "postgresql://hall:" + password_ + "@127.0.0.1:" + std::to_string(port_) + "/";
    static std::set<std::string> made;
    if (!made.contains(database)) {
        pqxx::connection connection(base + "postgres");
        pqxx::nontransaction make(connection);
        make.exec0("CREATE DATABASE " + connection.quote_name(database));
        made.insert(database);
    }
    return base + database;
}
