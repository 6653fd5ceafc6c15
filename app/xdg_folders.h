// The folders the desktop's base-directory rules give a program, and the pictures folder.
#pragma once

#include <string>

// $VARIABLE when it names an absolute folder, else $HOME/under_home; empty when neither does.
// So "XDG_DATA_HOME" and ".local/share" give the user's data folder.
std::string xdg_base_folder(const char* variable, const char* under_home);

// The game's own folder in the user's data folder: $XDG_DATA_HOME/tundo, ~/.local/share/tundo.
std::string xdg_data_folder();

// The user's pictures folder, $XDG_PICTURES_DIR or as the desktop's user-dirs.dirs names it,
// when it exists; empty otherwise.
std::string pictures_folder();

// $XDG_CONFIG_HOME/tundo/tundo.conf, or $HOME/.config/tundo/tundo.conf when XDG_CONFIG_HOME is
// not an absolute path; empty when HOME is not one either.
std::string settings_file_path();
