// A headless script of any text, read whole when opened (a file) and line by line as needed
// (standard input): both readings give the same commands, the same start and the same error, and
// every key pressed has the name a recording writes for it, which reads back as that key.
#include "fuzz/fuzz_check.h"
#include "platform/headless/script.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Reading {
    bool ok = true;
    ScriptError error{0, {}};
    std::int64_t start_ns = 0;
    std::vector<ScriptCommand> commands;
};

Reading read_script(const std::string& text, bool read_ahead) {
    std::istringstream in(text);
    ScriptSource source(nullptr, in, read_ahead);
    Reading reading;
    reading.ok = source.open(reading.error);
    for (std::optional<ScriptCommand> command; reading.ok;) {
        reading.ok = source.next(command, reading.error);
        if (!reading.ok || !command) break;
        reading.commands.push_back(*command);
    }
    reading.start_ns = source.start_time_of_day();
    return reading;
}

bool same_keys(const std::vector<ScriptKey>& a, const std::vector<ScriptKey>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t n = 0; n < a.size(); ++n)
        if (a[n].gives_key != b[n].gives_key || a[n].key != b[n].key) return false;
    return true;
}

bool same_command(const ScriptCommand& a, const ScriptCommand& b) {
    return a.kind == b.kind && a.line == b.line && a.ns == b.ns && a.name == b.name &&
           same_keys(a.keys, b.keys);
}

// The key as a recording names it reads back as the same key.
void check_key_name(const ScriptKey& key) {
    const std::string name = script_key_name(key.gives_key ? key.key : "");
    fuzz_check(!name.empty(), "a key without a name");
    std::optional<ScriptCommand> command;
    ScriptError error{0, {}};
    fuzz_check(parse_script_line("press " + name, 1, command, error) && command &&
                   command->keys.size() == 1 && command->keys[0].key == key.key &&
                   command->keys[0].gives_key == key.gives_key,
               "a key name that does not read back as its key");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Reading whole = read_script(text, true);
    const Reading by_line = read_script(text, false);
    if (whole.ok) {
        fuzz_check(by_line.ok, "a script that fails only when read line by line");
        fuzz_check(whole.commands.size() == by_line.commands.size(),
                   "a script read whole and line by line gives different commands");
        for (std::size_t n = 0; n < whole.commands.size(); ++n)
            fuzz_check(same_command(whole.commands[n], by_line.commands[n]),
                       "a script read whole and line by line gives different commands");
    } else {
        fuzz_check(!by_line.ok && by_line.error.line == whole.error.line &&
                       by_line.error.message == whole.error.message,
                   "a script read whole and line by line fails differently");
        fuzz_check(whole.error.line >= 1 && !whole.error.message.empty(),
                   "an error without its line or message");
    }
    fuzz_check(whole.start_ns == by_line.start_ns || !whole.ok,
               "a script read whole and line by line starts at different times");
    for (const ScriptCommand& command : whole.commands) {
        fuzz_check(command.kind != ScriptCommand::Kind::start, "a start command after the first");
        for (const ScriptKey& key : command.keys) check_key_name(key);
    }
    return 0;
}
