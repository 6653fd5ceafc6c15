// A program run as a child process with pipes on its standard input, output and error, so that
// a test can hold it, read what it says as it says it, kill it or give it limits.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class ChildProcess {
  public:
    // Starts `argv` in `folder`. `in_child` runs in the child just before the program starts
    // (limits, a user); the tests run threads, so it may make only calls that are safe there.
    // Standard input stays open until release_input(), so a child that reads it waits.
    ChildProcess(const std::vector<std::string>& argv, const std::string& folder,
                 const std::function<void()>& in_child = {}) {
        int out[2];
        int err[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
            ::pipe2(in, O_CLOEXEC) != 0)
            return;
        std::vector<const char*> args;
        for (const std::string& arg : argv) args.push_back(arg.c_str());
        args.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            if (in_child) in_child();
            if (::chdir(folder.c_str()) == 0) ::execv(args[0], const_cast<char**>(args.data()));
            _exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        in_ = in[1];
        out_fd_ = out[0];
        err_fd_ = err[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        for (int fd : {in_, out_fd_, err_fd_})
            if (fd >= 0) ::close(fd);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Reads standard output until `text` has come or the output ends; what came so far.
    const std::string& read_until(std::string_view text) {
        while (out_.find(text) == std::string::npos && read_some(out_fd_, out_)) {}
        return out_;
    }
    // A line on the child's standard input, which stays open.
    void send_line(const std::string& line) const {
        const std::string text = line + "\n";
        for (std::size_t put = 0; put < text.size();) {
            const ssize_t n = ::write(in_, text.data() + put, text.size() - put);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            put += std::size_t(n);
        }
    }
    // The child's standard input ends: a child waiting for a line goes on.
    void release_input() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }
    void kill(int signal) const { ::kill(pid_, signal); }
    // Reads both outputs to their ends and waits for the child; its status as waitpid gives it.
    int wait() {
        release_input();
        for (bool out_open = true, err_open = true; out_open || err_open;) {
            pollfd ready[] = {{out_open ? out_fd_ : -1, POLLIN, 0},
                              {err_open ? err_fd_ : -1, POLLIN, 0}};
            if (::poll(ready, 2, -1) < 0 && errno != EINTR) break;
            if (ready[0].revents) out_open = read_some(out_fd_, out_);
            if (ready[1].revents) err_open = read_some(err_fd_, err_);
        }
        if (!waited_) ::waitpid(pid_, &status_, 0);
        waited_ = true;
        return status_;
    }
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

  private:
    // Appends what one read gives; false at the end of the pipe.
    static bool read_some(int fd, std::string& text) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            text.append(buffer, std::size_t(n));
            return true;
        }
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    std::string out_;
    std::string err_;
    int status_ = -1;
    bool waited_ = false;
};
