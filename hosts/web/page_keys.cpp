#include "hosts/web/page_keys.h"

#include "machine/input.h"

#include <cstdlib>
#include <string_view>

namespace {

struct NamedKey {
    const char* name; // the browser's name of the key
    const char* gives;
};

// The keys that type no text give their characters, as on the PC.
constexpr NamedKey character_keys[] = {
    {"Enter", "\r"}, {"Backspace", "\b"}, {"Tab", "\t"}, {"Escape", "\x1b"}};

struct ExtendedKey {
    const char* name;
    int scan_code;
};

// With NumLock off the browser names the keypad's keys as the cursor keys, and its 5 "Clear".
constexpr ExtendedKey extended_keys[] = {
    {"ArrowUp", scan_up},          {"ArrowDown", scan_down},
    {"ArrowLeft", scan_left},      {"ArrowRight", scan_right},
    {"Clear", scan_keypad_centre}, {"Home", scan_home},
    {"PageUp", scan_page_up},      {"End", scan_end},
    {"PageDown", scan_page_down},  {"Insert", scan_insert},
    {"Delete", scan_delete},
};

constexpr const char* modifier_keys[] = {"Shift", "Control", "Alt", "AltGraph", "Meta", "OS"};

} // namespace

PageKey page_key(const EmscriptenKeyboardEvent& event) {
    const std::string_view name = event.key;
    for (const char* modifier : modifier_keys)
        if (name == modifier)
            return {event.repeat ? PageKey::Kind::none : PageKey::Kind::press, {}};
    for (const NamedKey& key : character_keys)
        if (name == key.name) return {PageKey::Kind::key, key.gives};
    for (const ExtendedKey& key : extended_keys)
        if (name == key.name) return {PageKey::Kind::key, extended_key(key.scan_code)};
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        const int number = std::atoi(event.key + 1);
        if (number >= 1 && number <= 10)
            return {PageKey::Kind::key, extended_key(scan_f1 + number - 1)};
        return {};
    }
    // A letter or digit with Ctrl, Alt or the system's key is the browser's (Ctrl+R, Ctrl+W).
    if (event.ctrlKey || event.altKey || event.metaKey) return {};
    if (name.size() == 1 && name[0] >= ' ' && name[0] <= '~')
        return {PageKey::Kind::key, std::string(name)};
    return {PageKey::Kind::press, {}};
}
