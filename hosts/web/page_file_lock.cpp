// The page's lock of the data folder's files: the browser's lock of the lock file's name
// (navigator.locks), which every tab of the page's site shares, taken through the page's kept
// folder (Module.tundoFiles, web/tundo_files.js). Once it is held, the folder's files are read
// afresh from the browser's storage, so that the change is made to the files as they are kept
// now, whatever another tab did to them.
#include "hosts/web/page_file_faults.h"
#include "machine/file_lock.h"

#include <emscripten.h>

namespace {

// clang-format off
// A page that keeps no files (a script's run, a replay's copy) has no other tab to share them.
EM_ASYNC_JS(int, page_lock_folder, (const char* path, double patience_ms), {
    const files = Module.tundoFiles;
    return files ? await files.lock(UTF8ToString(path), patience_ms) : 0;
});

EM_JS(void, page_unlock_folder, (), {
    if (Module.tundoFiles) Module.tundoFiles.unlock();
});
// clang-format on

} // namespace

// No file is opened: fd_ is 0 while the browser's lock is held.
FileLock::FileLock(const char* path, std::chrono::milliseconds patience) {
    error_ = page_file_errno(page_lock_folder(path, double(patience.count())));
    if (error_ == 0) fd_ = 0;
}

FileLock::~FileLock() {
    if (fd_ == 0) page_unlock_folder();
}
