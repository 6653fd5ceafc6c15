// An advisory lock (flock) of a folder and of a lock file in it, so that copies of the game
// sharing the folder take turns at changing the files they keep there. Released when it goes.
#pragma once

#include <chrono>

class FileLock {
  public:
    // Takes the lock of `path`, made when missing, and of its folder, waiting at most `patience`
    // while another process holds them. A link at `path` is never followed. The folder's lock
    // holds even when the lock file is removed meanwhile, as a copy of the game that locks only
    // the file could not tell, and the file locked is the one at `path` once it is held.
    FileLock(const char* path, std::chrono::milliseconds patience);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // 0 while held; otherwise why not: the errno of opening the file (ELOOP for a link), or
    // ETIMEDOUT when another process held it all the while.
    int error() const { return error_; }

  private:
    // The page's lock (hosts/web/page_file_lock.cpp) is the browser's, of the folder's name:
    // it opens no folder.
    [[maybe_unused]] int folder_fd_ = -1;
    int fd_ = -1;
    int error_ = 0;
};
