// The game as a child process, driven headless through the script it reads on standard input.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>

class TundoLink {
  public:
    TundoLink() = default;
    TundoLink(const TundoLink&) = delete;
    TundoLink& operator=(const TundoLink&) = delete;
    ~TundoLink();

    // Starts `tundo --headless --script - --out .` in `dir`, the game's data files there too.
    // Every line sent is kept in dir/bot-script.txt, a script that replays the very same game.
    bool start(const std::string& tundo, const std::string& dir, const std::string& start_time,
               std::string& error);

    void wait(double seconds);
    void press(const std::string& keys);
    void type(const std::string& text);
    // Sends `command name` (shot, text or state) and waits until the game names the output
    // written. False when the game has ended or stayed silent past the reply time.
    bool output(const std::string& command, const std::string& name);

    // Emulated seconds the script has let the game run.
    double script_seconds() const { return script_ns_ / 1e9; }
    // Lines of script sent so far, `start` included.
    int lines_sent() const { return lines_sent_; }
    bool running() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }

    // Ends the script and collects the game's exit: "exit status 0" and the like. `clean` is true
    // when the game ended by itself or at the end of its script with status 0.
    std::string finish(bool& clean);

  private:
    // Lines are sent together when the bot waits for an answer, and at the end: the game has
    // nothing to do with them before.
    void send(const std::string& line);
    void flush();
    void fail(const std::string& why);

    pid_t pid_ = -1;
    int to_game_ = -1;
    int from_game_ = -1;
    std::FILE* script_log_ = nullptr;
    std::string pending_; // lines not yet sent
    std::string received_;
    std::string failure_;
    long long script_ns_ = 0;
    int lines_sent_ = 0;
};
