// A recording of any bytes, read as a replay and --verify read one: in one piece and in the
// small pieces a pipe may give, the same header, files, commands and error. Every error names a
// line of the file in printable text; only the two data files are carried, none larger than a
// data file may be; every checkpoint written again reads back as itself, and compared with
// itself the replay's check finds it in step.
#include "app/recordings.h"
#include "fuzz/fuzz_check.h"
#include "hosts/scripts/recording_check.h"
#include "hosts/scripts/recording_format.h"
#include "hosts/scripts/script_source.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

struct Reading {
    bool ok = true;
    ScriptError error{0, {}};
    std::vector<ScriptCommand> commands;
    std::map<std::string, std::optional<std::string>> files;
};

Reading read_recording(ScriptBytes bytes) {
    Reading reading;
    RecordingFiles files = replay_files();
    files.put = [&reading](const RecordedFile& file, std::string&) {
        fuzz_check(!reading.files.contains(file.name), "a file carried twice");
        reading.files[file.name] = file.bytes;
        return true;
    };
    ScriptSource source(std::move(bytes), ScriptKind::recording, std::move(files));
    reading.ok = source.open(reading.error);
    for (std::optional<ScriptCommand> command; reading.ok;) {
        reading.ok = source.next(command, reading.error);
        if (!reading.ok || !command) break;
        reading.commands.push_back(*command);
    }
    return reading;
}

bool same_command(const ScriptCommand& a, const ScriptCommand& b) {
    if (a.keys.size() != b.keys.size()) return false;
    for (std::size_t n = 0; n < a.keys.size(); ++n)
        if (a.keys[n].key != b.keys[n].key || a.keys[n].gives_key != b.keys[n].gives_key)
            return false;
    return a.kind == b.kind && a.line == b.line && a.ns == b.ns && a.name == b.name &&
           a.digest == b.digest && a.player == b.player && a.fields == b.fields;
}

bool same_reading(const Reading& a, const Reading& b) {
    return a.ok == b.ok && a.error.line == b.error.line && a.error.message == b.error.message &&
           a.files == b.files && a.commands.size() == b.commands.size() &&
           std::equal(a.commands.begin(), a.commands.end(), b.commands.begin(), same_command);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Reading whole = read_recording(bytes_of_text(text));
    const std::size_t piece = size ? 1 + data[0] % 16 : 1;
    fuzz_check(same_reading(whole, read_recording(bytes_of_text(text, piece))),
               "a recording read in pieces reads otherwise than in one");
    if (!whole.ok) {
        fuzz_check(whole.error.line >= 1 && whole.error.line <= last_line_number(text) + 1,
                   "an error on a line that is not there");
        fuzz_check(!whole.error.message.empty(), "an error without its message");
        for (unsigned char c : whole.error.message)
            fuzz_check(c >= ' ' && c <= '~', "an error message that is not printable text");
    }
    for (const auto& [name, bytes] : whole.files) {
        fuzz_check(name == "tundott.dat" || name == "tundo44.fil", "a file that is no data file");
        fuzz_check(!bytes || bytes->size() <= script_limits.largest_file_block,
                   "a file larger than a data file may be");
    }

    RecordingCheck check;
    for (const ScriptCommand& command : whole.commands) {
        if (command.kind != ScriptCommand::Kind::checkpoint) continue;
        const Checkpoint passed = checkpoint_of_line(command);
        std::string line = checkpoint_line(passed);
        line.pop_back();
        std::optional<ScriptCommand> again;
        ScriptError error{0, {}};
        fuzz_check(parse_script_line(line, command.line, again, error, true) && again &&
                       same_command(*again, command),
                   "a checkpoint written again that does not read back as itself");
        check.recorded(command);
        check.passed(passed);
    }
    check.no_more_recorded();
    fuzz_check(!check.out_of_step(), "a recording out of step with its own checkpoints");
    return 0;
}
