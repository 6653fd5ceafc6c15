// Just enough JSON to read the game's state files: objects, lists, numbers and texts, read in one
// pass straight into what the reader keeps of them, with no tree of values in between: a state
// holds thousands of numbers and is read at every look.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Each of these reads one value of any kind, and is false where the text is not well-formed.
    // An object: member(name) reads the value of each member, in order, and is false to stop.
    // Any other value reads as an empty object.
    template <class Member>
    bool object(Member&& member) {
        if (!take('{')) return skip();
        if (take('}')) return true;
        std::string name;
        do {
            name.clear();
            if (!quoted(name) || !take(':') || !member(std::string_view(name))) return false;
        } while (take(','));
        return take('}');
    }
    // A list: item() reads each item, in order, and is false to stop. Any other value reads as an
    // empty list.
    template <class Item>
    bool list(Item&& item) {
        if (!take('[')) return skip();
        if (take(']')) return true;
        do {
            if (!item()) return false;
        } while (take(','));
        return take(']');
    }
    // A number; a boolean reads as 1 or 0, anything else as 0.
    bool number(double& value);
    // The same rounded to a whole number, halves away from 0; a list of them.
    bool whole(int& value);
    bool wholes(std::vector<int>& values);
    // A text; anything else reads as an empty one.
    bool text(std::string& value);
    bool skip();

    // Whether an object comes next; whether nothing but blanks is left.
    bool at_object();
    bool at_end();

  private:
    void blanks();
    bool take(char c);
    bool word(std::string_view w);
    bool quoted(std::string& out);
    bool integer(bool& negative, std::uint64_t& magnitude);
    bool plain_number(double& value);

    std::string_view text_;
    std::size_t at_ = 0;
};
