// A file read as the game meets it in a folder it does not control: never blocking on a FIFO,
// never opening a device, and never reading more than the caller can use.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

struct FileBytes {
    bool found = false;      // something is at the name
    int error = 0;           // why it could not be read, an errno; 0 when it was, or none is there
    mode_t mode = 0;         // its kind and permissions, when found
    gid_t group = 0;         // and its group
    std::string bytes;       // a file's bytes, no more than were asked for
    std::uintmax_t size = 0; // how many it holds: more than `bytes` when it is longer

    bool regular() const;
    bool cut() const { return size > bytes.size(); }
};

// The first `most` bytes at `path` when it is a regular file; anything else there (a folder, a
// FIFO, a device) is found, told by its mode, and not read. `open_flags` are added to the
// opening's (O_NOFOLLOW: a link is not followed but gives ELOOP).
FileBytes read_file_bytes(const std::string& path, std::size_t most, int open_flags = 0);

// What a mode says a thing is, for a message: "a folder", "a FIFO", "a device", "a socket",
// "a symbolic link", "a file".
const char* file_kind_in_words(mode_t mode);
