/*
 * Turns the three files of a run into a GameView, a TextGrid and a Frame, and reports by false a
 * file that is absent or not of the expected form. All go through read_file, which leaves nothing
 * in the buffer when the file cannot be opened. A failed state leaves the caller's view as it was,
 * whereas the grid and the frame are overwritten in place, so their contents count only after
 * true.
 */
#include "observation.h"

#include "json.h"

#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's bytes into `bytes`, in the room it has from the last time; empty when it cannot be
// read.
template <class Bytes>
void read_file(const std::string& path, Bytes& bytes) {
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat status;
    const std::size_t size =
        fstat(fd, &status) == 0 && status.st_size > 0 ? std::size_t(status.st_size) : 0;
    // One byte more than the size said: a read that fills less has come to the end, and a file
    // grown since is read on.
    bytes.resize(size + 1);
    // A file of 100 bytes gets room for 101; the first full read brings 100 and the loop ends. If
    // all 101 are filled, the room doubles to 202 and reading goes on behind them.
    std::size_t have = 0;
    for (;;) {
        const ssize_t n = read(fd, bytes.data() + have, bytes.size() - have);
        if (n <= 0) break;
        have += std::size_t(n);
        if (have < bytes.size()) break;
        bytes.resize(2 * bytes.size());
    }
    // Drops the spare room, since read_frame judges a frame by its exact size.
    bytes.resize(have);
    close(fd);
}

// The state's members the bot reads, by name.
struct WholeMember {
    std::string_view name;
    int GameView::*field;
};
// Pointers to members let one loop fill any of these fields: a further int member of the state
// needs a field in GameView and a row here.
const WholeMember whole_members[] = {
    {"snake_x", &GameView::snake_x},
    {"snake_y", &GameView::snake_y},
    {"step_x", &GameView::step_x},
    {"step_y", &GameView::step_y},
    {"tail_length", &GameView::tail_length},
    {"tail_head", &GameView::tail_head},
    {"tail_end", &GameView::tail_end},
    {"window_left", &GameView::window_left},
    {"window_right", &GameView::window_right},
    {"special_stage", &GameView::special_stage},
    {"current_player", &GameView::current_player},
};
struct NumberMember {
    std::string_view name;
    double GameView::*field;
};
const NumberMember number_members[] = {
    {"time_limit", &GameView::time_limit},
    {"elapsed", &GameView::elapsed},
    {"stage_bonus", &GameView::stage_bonus},
};
struct PlayerMember {
    std::string_view name;
    int PlayerView::*field;
};
const PlayerMember player_members[] = {
    {"level", &PlayerView::level}, {"wins", &PlayerView::wins},     {"losses", &PlayerView::losses},
    {"lives", &PlayerView::lives}, {"hearts", &PlayerView::hearts},
};

bool read_player(JsonReader& json, PlayerView& player) {
    return json.object([&](std::string_view name) {
        for (const PlayerMember& member : player_members)
            if (name == member.name) return json.whole(player.*member.field);
        if (name == "score") return json.number(player.score);
        // An unknown member still has to be read past, or the cursor would stand on its value
        // where a comma or brace is due.
        return json.skip();
    });
}

bool read_state_member(JsonReader& json, std::string_view name, GameView& view) {
    for (const WholeMember& member : whole_members)
        if (name == member.name) return json.whole(view.*member.field);
    for (const NumberMember& member : number_members)
        if (name == member.name) return json.number(view.*member.field);
    if (name == "tail_x") return json.wholes(view.tail_x);
    if (name == "tail_y") return json.wholes(view.tail_y);
    if (name == "key") return json.text(view.key);
    if (name == "PlayerTable") {
        // Counted up before use, so the first row goes to players[1] and players[0] keeps its
        // defaults. Rows after the second are read past.
        int row = 0;
        return json.list([&] {
            ++row;
            return row <= 2 ? read_player(json, view.players[row]) : json.skip();
        });
    }
    return json.skip();
}

} // namespace

std::string read_whole_file(const std::string& path) {
    std::string text;
    read_file(path, text);
    return text;
}

bool read_game_view(const std::string& path, GameView& view) {
    // The reader holds only a view of this string, which therefore has to outlive it.
    const std::string text = read_whole_file(path);
    JsonReader json(text);
    GameView read;
    read.current_player = 0; // what a state without it means, as for every member
    // object() takes any other value for an empty object, so without the first test a bare number
    // would pass as a state full of defaults. The last test refuses text left over after the
    // object.
    if (!json.at_object() ||
        !json.object([&](std::string_view name) { return read_state_member(json, name, read); }) ||
        !json.at_end())
        return false;
    std::swap(view, read);
    return true;
}

bool read_text_grid(const std::string& path, TextGrid& grid) {
    grid.rows.clear();
    std::istringstream in(read_whole_file(path));
    for (std::string line; std::getline(in, line);) {
        std::string cells;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            if (c < 0x80) {
                cells += char(c);
                continue;
            }
            // The one character beyond ASCII is the heart, three bytes of UTF-8.
            cells += '\3';
            // Bytes of the form 10xxxxxx continue a character. The heart is E2 99 A5: E2 gives the
            // cell, and the other two are passed over, so that later columns keep their places.
            while (i + 1 < line.size() && (static_cast<unsigned char>(line[i + 1]) & 0xC0) == 0x80)
                ++i;
        }
        grid.rows.push_back(cells);
    }
    // Only the number of rows is tested; `has` and `at` allow for short ones.
    return grid.rows.size() == 30;
}

bool read_frame(const std::string& path, Frame& frame) {
    read_file(path, frame.pixels);
    // One byte a pixel makes 307200. Frame::at indexes the pixels without looking at their number,
    // so a frame of another size must not be used.
    return frame.pixels.size() == std::size_t(screen_width) * screen_height;
}

bool TextGrid::has(int row, int column, std::string_view text) const {
    if (row < 1 || row > int(rows.size()) || column < 1) return false;
    const std::string& line = rows[std::size_t(row - 1)];
    // The text has to fit in the row whole. The length is tested first because substr throws when
    // it starts past the end.
    return line.size() >= column - 1 + text.size() &&
           std::string_view(line).substr(std::size_t(column - 1), text.size()) == text;
}

bool TextGrid::contains(std::string_view text) const {
    for (const std::string& row : rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

char TextGrid::at(int row, int column) const {
    if (row < 1 || row > int(rows.size()) || column < 1) return ' ';
    const std::string& line = rows[std::size_t(row - 1)];
    // Beyond the end of a short row reads as a blank, as outside the grid, so that a caller can
    // scan fixed ranges of cells.
    return std::size_t(column) <= line.size() ? line[std::size_t(column - 1)] : ' ';
}
