#pragma once

#include "machine/checkpoint.h"

#include <string>

// Every global value of the game state as JSON object members, "name": value, separated by
// commas; PlayerTable as its two rows, each with its named fields and all 30 as "fields".
std::string state_json_members();
// The same values in the same order, hashed as a checkpoint's digest hashes them
// (docs/recordings.md): without their names, each number as its bits.
void hash_state(Fnv1a64& hash);
