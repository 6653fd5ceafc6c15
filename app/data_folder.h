// The folder the game keeps its files in. The game reads and writes them in the current folder,
// so another folder is entered before the game starts.
#pragma once

#include <string>

// Makes `folder` and any missing parent (make_folders), then makes it the current folder.
// False with the reason.
bool enter_data_folder(const std::string& folder, std::string& reason);
