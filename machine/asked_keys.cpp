/*
 * Holds one pointer to the text on show, not a copy; each AskedKeys puts back the one before, so
 * they must nest.
 */
#include "machine/asked_keys.h"

#include <cstring>

namespace {

const char* asked = "";
std::uint64_t changes = 0;

void say(const char* keys) {
    if (std::strcmp(keys, asked) != 0) ++changes;
    asked = keys;
}

} // namespace

AskedKeys::AskedKeys(const char* keys) : before_(asked) {
    say(keys);
}

AskedKeys::~AskedKeys() {
    say(before_);
}

const char* asked_keys() {
    return asked;
}

std::uint64_t asked_keys_changes() {
    return changes;
}
