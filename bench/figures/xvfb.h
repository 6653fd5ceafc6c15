// A virtual X display of its own for a program measured in a real X11 window, with nothing else
// drawing on it.
#pragma once

#include <string>
#include <sys/types.h>

class XvfbDisplay {
  public:
    // Starts Xvfb on the first free display from :90 on; display() is empty when it could not.
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& display() const { return display_; } // ":91"

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// True when a program of that name is on the PATH.
bool on_path(const std::string& program);
