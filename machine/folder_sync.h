// The step that makes a change of a folder's files lasting, once it is made.
#pragma once

#include <string>

// Makes lasting every change of the files in the folder of `path` made since its lock was taken
// (machine/file_lock.h): a file renamed into place, a file made. On the desktop the folder is
// synced to the disk, which some file systems cannot do, no failure since the files are in place
// all the same; in the page the files changed are put into the browser's storage together.
// Gives 0, or the errno of why they could not be kept, the folder's files then being again as
// they were kept.
int sync_folder_of(const std::string& path);

// A folder made for one run alone (a replay's fresh folder, removed at its end) keeps nothing
// past it: from then on, the changes of the files are not flushed to the disk, which would only
// cost the run the disk's time.
void keep_files_for_this_run_only();
bool files_outlive_the_run();
