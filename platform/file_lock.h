// An advisory lock on a file (flock), so that copies of the game sharing a folder take turns at
// changing the files they keep there. Released when it goes.
#pragma once

#include <chrono>

class FileLock {
  public:
    // Takes the lock of `path`, made when missing, waiting at most `patience` while another
    // process holds it.
    FileLock(const char* path, std::chrono::milliseconds patience);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // 0 while held; otherwise why not: the errno of opening the file, or ETIMEDOUT when another
    // process held it all the while.
    int error() const { return error_; }

  private:
    int fd_ = -1;
    int error_ = 0;
};
