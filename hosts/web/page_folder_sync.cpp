// The page's step that makes a change lasting: the files of the folder that the change made or
// renamed into place, and those alone, are put into the browser's storage together
// (Module.tundoFiles, web/tundo_files.js), never the folder whole, so that no file another tab
// changed meanwhile is written back over. A write the browser refuses or never answers gives
// the folder's files back as they were kept, and is told on the page too.
#include "hosts/web/page_file_faults.h"
#include "machine/folder_sync.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_ASYNC_JS(int, page_keep_folder, (const char* path), {
    const files = Module.tundoFiles;
    return files ? await files.keep(UTF8ToString(path)) : 0;
});
// clang-format on

} // namespace

int sync_folder_of(const std::string& path) {
    return page_file_errno(page_keep_folder(path.c_str()));
}
