// Line entry fed any keys. The first byte chooses the entry (a whole line or one item) and the
// prompt, the next two the row and column it starts at; the rest are the keys, one at each poll
// of the keyboard: a byte is a key, byte 0 and the byte after it an extended key. Once they run
// out, Enter is pressed until the entry ends, so every input ends. The same bytes, read as one
// typed line, go to read_item.
#include "fuzz/fuzz_check.h"
#include "machine/backend.h"
#include "machine/input.h"
#include "machine/keyboard_feed.h"
#include "machine/line_item.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/screen_state.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

class FuzzKeys : public Backend {
  public:
    explicit FuzzKeys(std::vector<std::string> keys) : keys_(std::move(keys)) {
        while (!poll_key().empty()) {}
        attach_backend(this);
        service_at(emulated_ns());
    }
    ~FuzzKeys() override { attach_backend(nullptr); }
    FuzzKeys(const FuzzKeys&) = delete;
    FuzzKeys& operator=(const FuzzKeys&) = delete;

    void service() override {
        deliver_key(next_ < keys_.size() ? keys_[next_++] : "\r");
        service_at(emulated_ns() + 1);
    }
    void finish(int) override {}

  private:
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
};

std::vector<std::string> keys_of(std::string_view bytes) {
    std::vector<std::string> keys;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == '\0' && at + 1 < bytes.size())
            keys.push_back(std::string(bytes.substr(at++, 2)));
        else
            keys.push_back(std::string(1, bytes[at]));
    }
    return keys;
}

bool printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::string> item = read_item(bytes))
        fuzz_check(item->size() <= bytes.size(), "an item longer than its line");
    if (size < 3) return 0;

    const bool whole_line = data[0] & 1;
    const std::string_view prompt = data[0] & 2 ? "Enter your name: " : "";
    set_screen_mode();
    set_text_pos(1 + data[1] % text_rows, 1 + data[2] % text_columns);
    FuzzKeys keys(keys_of(bytes.substr(3)));
    const std::string line = read_text_input(prompt, whole_line);
    fuzz_check(printable(line), "an entry with a character that cannot be typed");
    fuzz_check(line.size() <= std::size_t(text_columns), "an entry wider than the screen");
    const TextCursor at = current_text_cursor();
    fuzz_check(at.row >= 1 && at.row <= text_rows && at.column == 1,
               "the cursor off the start of a row after the entry");
    return 0;
}
