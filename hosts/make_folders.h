#pragma once

#include <filesystem>

// Makes the folders of `folder` that are missing, each for the user alone (0700), as the
// desktop's base-directory rules ask. Gives 0, or the errno: ENOTDIR where a part is no folder.
int make_folders(const std::filesystem::path& folder);
