// A headless script of any text, read a line at a time as a run reads it: in one piece and in
// the small pieces a pipe may give (the first byte chooses their size), the same commands, the
// same start and the same error; read as a recording, the same but where its last line is cut
// short. No line given is longer than a line may be, every error names its line in printable
// text, and every key pressed has the name a recording writes for it, which reads back as that
// key.
#include "fuzz/fuzz_check.h"
#include "hosts/scripts/script.h"
#include "hosts/scripts/script_source.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Reading {
    bool ok = true;
    bool in_header = false;
    ScriptError error{0, {}};
    std::int64_t start_ns = 0;
    std::vector<ScriptCommand> commands;
    int cut_at_line = 0;
};

Reading read_script(ScriptBytes bytes, ScriptKind kind) {
    ScriptSource source(std::move(bytes), kind);
    Reading reading;
    reading.ok = source.open(reading.error);
    reading.in_header = !reading.ok && source.failed_in_header();
    for (std::optional<ScriptCommand> command; reading.ok;) {
        reading.ok = source.next(command, reading.error);
        if (!reading.ok || !command) break;
        reading.commands.push_back(*command);
    }
    reading.start_ns = source.start_time_of_day();
    reading.cut_at_line = source.cut_at_line();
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

bool same_commands(const Reading& a, const Reading& b) {
    if (a.commands.size() != b.commands.size() || a.start_ns != b.start_ns) return false;
    for (std::size_t n = 0; n < a.commands.size(); ++n)
        if (!same_command(a.commands[n], b.commands[n])) return false;
    return true;
}

bool same_reading(const Reading& a, const Reading& b) {
    return same_commands(a, b) && a.ok == b.ok && a.error.line == b.error.line &&
           a.error.message == b.error.message && a.cut_at_line == b.cut_at_line;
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
    const Reading whole = read_script(bytes_of_text(text), ScriptKind::script);
    const std::size_t piece = size ? 1 + data[0] % 16 : 1;
    fuzz_check(same_reading(whole, read_script(bytes_of_text(text, piece), ScriptKind::script)),
               "a script read in pieces reads otherwise than in one");

    if (!whole.ok) {
        fuzz_check(whole.error.line >= 1 && !whole.error.message.empty(),
                   "an error without its line or message");
        for (unsigned char c : whole.error.message)
            fuzz_check(c >= ' ' && c <= '~', "an error message that is not printable text");
    }
    for (const ScriptCommand& command : whole.commands) {
        fuzz_check(command.kind != ScriptCommand::Kind::start, "a start command after the first");
        fuzz_check(command.line >= 1 && command.line <= last_line_number(text),
                   "a command on a line that is not there");
        for (const ScriptKey& key : command.keys) check_key_name(key);
    }
    fuzz_check(whole.cut_at_line == 0, "a script that ends at a cut line");

    // A recording ends quietly where a script is refused at its last line, cut short, but for a
    // line of its header, which it cannot play without.
    const Reading recording = read_script(bytes_of_text(text), ScriptKind::recording);
    const std::string last_line = text.substr(text.rfind('\n') + 1);
    std::optional<ScriptCommand> last_command;
    ScriptError last_error{0, {}};
    const bool cut_last = !whole.ok && !whole.in_header && !last_line.empty() &&
                          whole.error.line == last_line_number(text) &&
                          last_line.size() <= script_limits.longest_line &&
                          !parse_script_line(last_line, whole.error.line, last_command, last_error);
    if (cut_last)
        fuzz_check(recording.ok && same_commands(recording, whole) &&
                       recording.cut_at_line == whole.error.line,
                   "a recording cut short that does not end at its last whole line");
    else
        fuzz_check(same_reading(recording, whole), "a recording read otherwise than a script");
    return 0;
}
