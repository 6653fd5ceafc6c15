/*
 * Holds one process-wide flag that starts true and can only be cleared.
 */
#include "machine/folder_sync.h"

namespace {

bool lasting = true;

} // namespace

void keep_files_for_this_run_only() {
    lasting = false;
}

bool files_outlive_the_run() {
    return lasting;
}
