/*
 * Runs the game as a child process with one pipe to its standard input and one from its standard
 * output. Commands gather in pending_ until output or finish flushes them, first to the log and
 * then to the game; output then reads lines until the awaited name comes back. The first failure
 * is kept and makes running() false, after which send drops its lines. start comes first, and
 * finish closes the pipes and collects the child.
 */
#include "tundo_link.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Even a sanitized build answers within this; silence past it is a hung game.
constexpr int reply_timeout_ms = 120'000;
constexpr auto exit_timeout = std::chrono::seconds(30);

std::string describe(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
    return "ended with status " + std::to_string(status);
}

} // namespace

// pid_ is positive only between a successful fork and finish, so a child not yet collected is
// collected here and never twice.
TundoLink::~TundoLink() {
    if (pid_ > 0) {
        bool clean;
        finish(clean);
    }
}

bool TundoLink::start(const std::string& tundo, const std::string& dir,
                      const std::string& start_time, std::string& error) {
    char resolved[PATH_MAX];
    // Made absolute before the fork, because the child changes to `dir` before execl and a
    // relative path would then lead elsewhere.
    if (!realpath(tundo.c_str(), resolved)) {
        error = "cannot find " + tundo + ": " + std::strerror(errno);
        return false;
    }
    script_log_ = std::fopen((dir + "/bot-script.txt").c_str(), "w");
    const int game_errors =
        open((dir + "/tundo-stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int input[2], output[2];
    if (!script_log_ || game_errors < 0 || pipe(input) != 0 || pipe(output) != 0) {
        error = "cannot set up the run in " + dir + ": " + std::strerror(errno);
        return false;
    }
    // A game that ends while a line is on its way must not end the bot.
    std::signal(SIGPIPE, SIG_IGN);
    pid_ = fork();
    if (pid_ < 0) {
        error = std::string("cannot start the game: ") + std::strerror(errno);
        return false;
    }
    if (pid_ == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        dup2(game_errors, 2);
        // The child must not keep its copy of input[1]: with a writer still open on its own input,
        // it would never see the end of the script.
        for (int fd : {input[0], input[1], output[0], output[1], game_errors}) close(fd);
        if (chdir(dir.c_str()) != 0) _exit(126);
        // The bot reads the frame buffer, never the picture, which would only cost the game.
        execl(resolved, resolved, "--headless", "--script", "-", "--out", ".", "--fb-only",
              nullptr);
        // Reached only when execl fails. _exit leaves alone the stdio buffers copied from the bot,
        // which exit would write a second time.
        _exit(127);
    }
    // Without closing output[1] here, the bot would itself hold the pipe open, and read would not
    // report the end when the game exits.
    close(input[0]);
    close(output[1]);
    close(game_errors);
    to_game_ = input[1];
    from_game_ = output[0];
    // Only queued: the game receives it with the first flush.
    send("start " + start_time);
    return true;
}

void TundoLink::send(const std::string& line) {
    if (!running()) return;
    pending_ += line;
    pending_ += '\n';
    ++lines_sent_;
}

void TundoLink::flush() {
    if (pending_.empty()) return;
    // Logged before it is written to the pipe, so the log also holds lines the game never took.
    std::fwrite(pending_.data(), 1, pending_.size(), script_log_);
    std::fflush(script_log_);
    std::size_t sent = 0;
    // write may take only part of the text, so each round goes on from `sent`.
    while (sent < pending_.size()) {
        const ssize_t n = write(to_game_, pending_.data() + sent, pending_.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail("the game stopped reading its script");
            break;
        }
        sent += std::size_t(n);
    }
    pending_.clear();
}

void TundoLink::fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
}

void TundoLink::wait(double seconds) {
    // Whole nanoseconds keep the running sum free of drift. 0.05 becomes 50000000 and is sent as
    // "wait 0.050000000", where the padding to nine digits keeps the value right. A time that
    // rounds to zero, or a negative one, sends nothing.
    const long long ns = std::llround(seconds * 1e9);
    if (ns <= 0) return;
    script_ns_ += ns;
    char line[64];
    std::snprintf(line, sizeof line, "wait %lld.%09lld", ns / 1'000'000'000, ns % 1'000'000'000);
    send(line);
}

void TundoLink::press(const std::string& keys) {
    send("press " + keys);
}

void TundoLink::type(const std::string& text) {
    send("type " + text);
}

bool TundoLink::output(const std::string& command, const std::string& name) {
    send(command + " " + name);
    flush();
    for (;;) {
        if (!running()) return false;
        const std::size_t end = received_.find('\n');
        if (end != std::string::npos) {
            const std::string line = received_.substr(0, end);
            received_.erase(0, end + 1);
            // The whole line must equal the name; other lines are dropped. An unfinished line
            // stays in received_ until the rest of it arrives.
            if (line == name) return true;
            continue;
        }
        pollfd ready{from_game_, POLLIN, 0};
        // The limit is on one silence, not on the whole wait: whatever the game prints starts it
        // afresh.
        const int polled = poll(&ready, 1, reply_timeout_ms);
        if (polled < 0 && errno == EINTR) continue;
        if (polled == 0) {
            fail("the game gave no answer to `" + command + " " + name + "` for " +
                 std::to_string(reply_timeout_ms / 1000) + " seconds");
            return false;
        }
        char buffer[4096];
        const ssize_t n = read(from_game_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail("the game ended");
            return false;
        }
        received_.append(buffer, std::size_t(n));
    }
}

std::string TundoLink::finish(bool& clean) {
    clean = false;
    if (pid_ <= 0) return "not started";
    flush();
    // Closing the pipe is what tells the game that its script is over, so the flush has to come
    // before it.
    if (to_game_ >= 0) close(to_game_);
    to_game_ = -1;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + exit_timeout;
    pid_t ended = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, which lets the loop keep to the
    // deadline.
    while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string result;
    if (ended == pid_) {
        result = describe(status);
        clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        // The 30 is written out here and must follow exit_timeout.
        result = "did not end within 30 seconds of its script's end, and was killed";
    }
    pid_ = -1;
    if (from_game_ >= 0) close(from_game_);
    from_game_ = -1;
    if (script_log_) std::fclose(script_log_);
    script_log_ = nullptr;
    // Makes later calls of send and output do nothing; a reason recorded earlier stays.
    fail("the game has ended");
    return result;
}
