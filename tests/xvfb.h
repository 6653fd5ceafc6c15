// A virtual X display of its own, with nothing else drawing on it and no window manager: for a
// program measured in a real X11 window, or a window tested on an X server as a kiosk has it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class XvfbDisplay {
  public:
    // Starts Xvfb on the first free display number from :90 on, its one screen of the size given
    // ("WIDTHxHEIGHTxDEPTH"), with Xvfb's options added (-wr: a white root window); display() is
    // empty when it could not.
    explicit XvfbDisplay(const std::string& screen = "1280x1024x24",
                         const std::vector<std::string>& options = {});
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& display() const { return display_; } // ":91"
    pid_t pid() const { return pid_; }                      // the server's, or -1

  private:
    void stop();

    pid_t pid_ = -1;
    int number_fd_ = -1; // where the server writes its display number
    std::string display_;
};

// True when a program of that name is on the PATH.
bool on_path(const std::string& program);
