#pragma once

#include <string>

// Every global value of the game state as JSON object members, "name": value, separated by
// commas; PlayerTable as its two rows, each with its named fields and all 30 as "fields".
std::string state_json_members();
