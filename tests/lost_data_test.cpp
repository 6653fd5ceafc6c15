// The data files under real faults: the store harness (the game's own store operations, run
// headless through the launcher) is killed with SIGKILL at many moments of an operation, or
// given a full disk at every size its file could reach, and each time the data file must be
// the old file or the new one, whole, and read back by the game as those entries.
#include "child_process.h"
#include "run_helpers.h"
#include "store/data_files.h"
#include "store/data_lines.h"
#include "store/saved_games_file.h"
#include "store/top_ten_board.h"

#include "game/number_text.h"
#include "game/state.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

// Old game i: "Game i", one player on level i with a score of i thousand.
SavedGame old_game(int i) {
    SavedGame game{"Game " + std::to_string(i), 1, std::vector<double>(player_fields, 0), 1};
    game.fields[0] = i;
    game.fields[5] = i * 1000;
    return game;
}

std::string saved_games_of(int count) {
    std::vector<SavedGame> games;
    for (int i = 1; i <= count; ++i) games.push_back(old_game(i));
    return saved_games_text(games);
}

// The board as the game writes it: the names, scores and levels, and "-" in the empty places.
std::string board_of(const std::vector<TopTenEntry>& entries) {
    std::string text;
    for (int place = 0; place < top_ten_places; ++place) {
        const TopTenEntry entry =
            place < int(entries.size()) ? entries[place] : TopTenEntry{"-", 0, 0};
        text += entry.name + data_line_end + number_text(entry.score) + data_line_end +
                number_text(entry.level) + data_line_end;
    }
    return text;
}

const std::string old_board = board_of({{"Ann", 31000, 22},
                                        {"Bob", 20000, 18},
                                        {"Cy", 9000, 9},
                                        {"Di", 7000, 8},
                                        {"Ed", 4000, 6},
                                        {"Flo", 3000, 5},
                                        {"Gus", 1200, 3},
                                        {"Hal", 900, 2},
                                        {"Ivy", 500, 2},
                                        {"Jo", 100, 1}});

// What the game reads from a data file of the current folder, an entry a line.
std::string saved_games_read() {
    std::ostringstream text;
    for (const SavedGame& game : read_saved_games()) {
        text << game.description << '|' << game.players;
        for (double value : game.fields) text << '|' << value;
        text << '|' << game.sound_on << '\n';
    }
    return text.str();
}

std::string top_ten_read() {
    std::array<TopTenEntry, top_ten_places> board;
    read_top_ten(board);
    std::ostringstream text;
    for (const TopTenEntry& entry : board)
        text << entry.name << '|' << entry.score << '|' << entry.level << '\n';
    return text.str();
}

struct Operation {
    const char* name;
    const char* setup; // setup.txt of the store harness
    const char* data_file;
    const char* temp_file;
    std::string old_content;
    std::string script;
    std::string (*read_back)();
    // An entry that the operation adds and one that it takes away, as read_back shows them.
    std::string added;
    std::string removed;
};

void PrintTo(const Operation& operation, std::ostream* out) {
    *out << operation.name;
}

// After a write that failed, the key after it ends the message and the next answers the
// question that follows; after a write that worked, they go to the game, which is done by then.
const std::string saving = "wait 0.2\npress 3\nwait 0.3\npress y\nwait 0.5\n";
const std::string described =
    "wait 0.3\ntype Bravo\npress Enter\nwait 0.5\npress y\nwait 0.5\npress n\nwait 0.5\n";

const Operation operations[] = {
    {.name = "SaveAsANewGame",
     .setup = "save 7 10500",
     .data_file = saved_games_file,
     .temp_file = saved_games_temp_file,
     .old_content = saved_games_of(3),
     .script = saving + "press a\n" + described,
     .read_back = saved_games_read,
     .added = "Bravo|1|7|",
     .removed = ""},
    {.name = "SaveOverAGame",
     .setup = "save 7 10500",
     .data_file = saved_games_file,
     .temp_file = saved_games_temp_file,
     .old_content = saved_games_of(10),
     .script = saving + "press b\nwait 0.3\npress Down\nwait 0.2\npress Enter\n" + described,
     .read_back = saved_games_read,
     .added = "Bravo|1|7|",
     .removed = "Game 2|"},
    {.name = "DeleteASavedGame",
     .setup = "saved_games 1 0",
     .data_file = saved_games_file,
     .temp_file = saved_games_temp_file,
     .old_content = saved_games_of(3),
     .script = "wait 0.2\npress b\nwait 0.5\npress Down\nwait 0.2\npress d\nwait 0.3\npress y\n"
               "wait 0.5\npress r\nwait 0.5\npress c\nwait 0.5\npress r\nwait 0.5\npress c\n"
               "wait 0.5\n",
     .read_back = saved_games_read,
     .added = "",
     .removed = "Game 2|"},
    {.name = "EnterTheTopTen",
     .setup = "game_over 14 12500",
     .data_file = top_ten_file,
     .temp_file = top_ten_temp_file,
     .old_content = old_board,
     .script = "wait 0.2\npress Shift\nwait 0.2\ntype Newcomer\npress Enter\nwait 0.5\npress y\n"
               "wait 0.5\npress y\nwait 0.5\n",
     .read_back = top_ten_read,
     .added = "\nNewcomer|12500|14\n",
     .removed = "\nJo|"},
};

// The other data file, which no operation here may touch.
std::string other_file(const Operation& operation) {
    return operation.data_file == std::string(top_ten_file) ? saved_games_file : top_ten_file;
}

std::string other_content(const Operation& operation) {
    return operation.data_file == std::string(top_ten_file) ? saved_games_of(2) : old_board;
}

// Longer than any file here, so that a new file written over it without truncating it shows.
const std::string stale_temp_content = std::string(4096, '#') + data_line_end;

// The game's opening and renaming of its temporary file, as the kernel reports them.
class TempFileWatch {
  public:
    TempFileWatch(const std::string& folder, std::string name)
        : fd_(::inotify_init1(IN_CLOEXEC)), name_(std::move(name)) {
        EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MOVED_FROM), 0)
            << "cannot watch " << folder << ": " << std::strerror(errno);
    }
    ~TempFileWatch() { ::close(fd_); }
    TempFileWatch(const TempFileWatch&) = delete;
    TempFileWatch& operator=(const TempFileWatch&) = delete;

    // Waits for the next `event` (IN_OPEN or IN_MOVED_FROM) of the file, a few seconds at most;
    // false when it did not come.
    bool wait_for(std::uint32_t event) {
        for (;;) {
            while (!events_.empty()) {
                const std::uint32_t next = events_.front();
                events_.pop_front();
                if (next & event) return true;
            }
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 5000) != 1) return false;
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* raised = reinterpret_cast<const inotify_event*>(buffer + at);
                if (raised->len > 0 && raised->name == name_) events_.push_back(raised->mask);
                at += ssize_t(sizeof(inotify_event) + raised->len);
            }
        }
    }

  private:
    int fd_;
    std::string name_;
    std::deque<std::uint32_t> events_;
};

// What befalls a run: a SIGKILL, timed from the start of the operation or from the moment the
// game opens its temporary file, or given at a moment the harness tells (held at its start,
// before the operation, or once the operation has returned); or a limit on the size of every
// file it writes, past which a write fails with EFBIG, or, with `dies_at_limit`, the kernel
// kills the program there with SIGXFSZ.
struct Fault {
    enum class From { operation, temp_file };
    enum class Moment { timed, held_at_the_start, once_returned };
    std::optional<Micros> kill_after = {};
    From from = From::operation;
    Moment moment = Moment::timed;
    std::optional<rlim_t> file_limit = {};
    bool dies_at_limit = false;
};

// What the trace of a failure says of the fault.
std::string told(const Fault& fault) {
    std::ostringstream text;
    if (fault.moment == Fault::Moment::held_at_the_start)
        text << "killed while held before the operation";
    else if (fault.moment == Fault::Moment::once_returned)
        text << "killed once the operation had returned";
    else if (fault.dies_at_limit)
        text << "killed by the kernel at a write past " << *fault.file_limit << " bytes";
    else
        text << "killed " << fault.kill_after->count() << " us after the "
             << (fault.from == Fault::From::operation ? "start of the operation"
                                                      : "opening of the temporary file");
    return text.str();
}

struct HarnessRun {
    int status = -1; // as waitpid gives it
    std::string out = {};
    std::string err = {};
    Micros took = {}; // from the start of the operation to the end of the run
    Micros write_took =
        {}; // of a whole run, from the opening of the temporary file to its renaming
};

bool ended_well(const HarnessRun& run) {
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0 &&
           run.out.find("returned") != std::string::npos;
}

// The store harness in a folder of its own, prepared for one operation.
class Harness {
  public:
    explicit Harness(const Operation& operation) : operation_(operation) {
        std::filesystem::create_directory(quiet_out_);
        // The sound log, the one file a headless run writes besides the game's own, goes
        // nowhere, so that only the game's own writes meet a file limit.
        std::filesystem::create_symlink("/dev/null", quiet_out_ + "/sound.log");
        write_file(dir_ / "script.txt", operation.script);
    }

    // The old data file, the other one as given, and no temporary file, or with `stale_temp`
    // one left by an earlier crash.
    void reset(bool stale_temp = false) {
        write_file(dir_ / "setup.txt", operation_.setup);
        write_file(dir_ / operation_.data_file, operation_.old_content);
        write_file(dir_ / other_file(operation_), other_content(operation_));
        std::filesystem::remove(temp_path());
        if (stale_temp) write_file(temp_path(), stale_temp_content);
    }

    // One run of the operation, whose start the harness says.
    HarnessRun run(const Fault& fault = {}) {
        TempFileWatch watch(dir_.path.string(), operation_.temp_file);
        ChildProcess child(
            {TUNDO_STORE_EXE, "--headless", "--script", dir_ / "script.txt", "--out", quiet_out_},
            dir_.path.string(), [&fault] {
                if (!fault.file_limit) return;
                ::signal(SIGXFSZ, fault.dies_at_limit ? SIG_DFL : SIG_IGN);
                const rlimit limit{*fault.file_limit, *fault.file_limit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                const rlimit no_core{0, 0};
                ::setrlimit(RLIMIT_CORE, &no_core);
            });
        if (!child.started()) return {.err = "no child"};
        // The harness goes on from its start at once, unless it is to be held there; to be
        // killed once returned, it is held there.
        if (fault.moment == Fault::Moment::once_returned)
            child.send_line("go");
        else if (fault.moment != Fault::Moment::held_at_the_start)
            child.release_input();
        HarnessRun result{};
        child.read_until("ready\n");
        const Clock::time_point start = Clock::now();
        if (fault.moment == Fault::Moment::held_at_the_start) {
            child.kill(SIGKILL);
        } else if (fault.moment == Fault::Moment::once_returned) {
            child.read_until("returned\n");
            child.kill(SIGKILL);
        } else if (fault.kill_after) {
            Clock::time_point from = start;
            if (fault.from == Fault::From::temp_file) {
                watch.wait_for(IN_OPEN);
                from = Clock::now();
            }
            std::this_thread::sleep_until(from + *fault.kill_after);
            child.kill(SIGKILL);
        } else if (!fault.file_limit && watch.wait_for(IN_OPEN)) {
            const Clock::time_point opened = Clock::now();
            if (watch.wait_for(IN_MOVED_FROM))
                result.write_took = std::chrono::duration_cast<Micros>(Clock::now() - opened);
        }
        result.status = child.wait();
        result.out = child.out();
        result.err = child.err();
        result.took = std::chrono::duration_cast<Micros>(Clock::now() - start);
        return result;
    }

    std::string data() const { return read_file(dir_ / operation_.data_file); }
    std::string other() const { return read_file(dir_ / other_file(operation_)); }
    std::string temp_path() const { return dir_ / operation_.temp_file; }
    bool temp_exists() const { return std::filesystem::exists(temp_path()); }

    // The data file as the game reads it. The reader takes the current folder, which all
    // workers share, so they take turns.
    std::string read_back() const {
        static std::mutex turn;
        const std::lock_guard<std::mutex> lock(turn);
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path);
        std::string entries = operation_.read_back();
        std::filesystem::current_path(previous);
        return entries;
    }

  private:
    const Operation& operation_;
    TempDir dir_;
    std::string quiet_out_ = dir_ / "out";
};

// A file as bytes and as the game reads it.
struct Version {
    std::string bytes;
    std::string entries;
};

// Where a kill landed, as the folder tells it.
enum class Landing {
    before,       // the old file, and no temporary file or only the stale one
    temp_empty,   // the old file, the temporary one made but not yet written
    temp_partial, // the old file, part of the new one in the temporary file
    temp_whole,   // the old file, the whole new one in the temporary file
    after_killed, // the new file, killed after it was put in place
    after_ended,  // the new file, the run over before the kill came
    broken,
};

class LostData : public testing::TestWithParam<Operation> {
  protected:
    // A few workers, each with a folder of its own, so that the runs take a few seconds.
    LostData() {
        const int workers = std::clamp(int(std::thread::hardware_concurrency()) / 4, 2, 4);
        for (int i = 0; i < workers; ++i)
            harnesses_.push_back(std::make_unique<Harness>(GetParam()));
    }

    // The old file, the new one that the operation makes of it and the one a second operation
    // makes of that, from uninterrupted runs; and how long the operation takes, to the end of
    // the run, and its write.
    void SetUp() override {
        Harness& harness = *harnesses_.front();
        harness.reset();
        versions_[0] = {harness.data(), harness.read_back()};
        for (int i = 1; i <= 2; ++i) {
            const HarnessRun run = harness.run();
            ASSERT_TRUE(ended_well(run)) << run.err;
            ASSERT_EQ(run.err, "");
            versions_[i] = {harness.data(), harness.read_back()};
        }
        ASSERT_NE(versions_[1].bytes, versions_[0].bytes) << "the operation changed nothing";
        const Operation& operation = GetParam();
        for (const auto& [entry, was, is] :
             {std::tuple(operation.added, 0, 1), std::tuple(operation.removed, 1, 0)}) {
            if (entry.empty()) continue;
            EXPECT_EQ(versions_[0].entries.find(entry) != std::string::npos, was) << entry;
            EXPECT_EQ(versions_[1].entries.find(entry) != std::string::npos, is) << entry;
        }
        std::vector<HarnessRun> runs;
        for (int i = 0; i < 3; ++i) {
            harness.reset();
            runs.push_back(harness.run());
        }
        operation_time_ = median(runs, &HarnessRun::took);
        // The moments of the opening and the renaming are seen a little late, perhaps together.
        write_time_ = std::max(median(runs, &HarnessRun::write_took), Micros{200});
    }

    static Micros median(std::vector<HarnessRun> runs, Micros HarnessRun::*time) {
        std::sort(runs.begin(), runs.end(),
                  [&](const HarnessRun& a, const HarnessRun& b) { return a.*time < b.*time; });
        return runs[runs.size() / 2].*time;
    }

    // job(harness, i) for every i below count, shared out among the workers; it stops at the
    // first failure.
    void on_workers(int count, const std::function<void(Harness&, int)>& job) {
        std::atomic<int> next{0};
        std::vector<std::thread> threads;
        for (const std::unique_ptr<Harness>& harness : harnesses_)
            threads.emplace_back([&, worker = harness.get()] {
                for (int i; (i = next++) < count && !HasFailure();) job(*worker, i);
            });
        for (std::thread& thread : threads) thread.join();
    }

    Landing kill_at(Harness& harness, const Fault& kill, bool stale_temp) const;

    const std::string& old_bytes() const { return versions_[0].bytes; }
    const std::string& new_bytes() const { return versions_[1].bytes; }

    std::vector<std::unique_ptr<Harness>> harnesses_;
    std::array<Version, 3> versions_;
    Micros operation_time_{};
    Micros write_time_{};
};

// One kill, its landing told from the folder, and then a normal run from what it left. Every other
// kill finds a temporary file from an earlier crash, which the operation must write over.
Landing LostData::kill_at(Harness& harness, const Fault& kill, bool stale_temp) const {
    SCOPED_TRACE(testing::Message()
                 << told(kill) << (stale_temp ? ", a stale temporary file there" : ""));
    harness.reset(stale_temp);
    const std::string other = harness.other();
    const HarnessRun killed = harness.run(kill);
    const std::string left = harness.data();
    const bool old_left = left == old_bytes();
    if (!old_left && left != new_bytes()) {
        ADD_FAILURE() << "a broken file of " << left.size() << " bytes was left";
        return Landing::broken;
    }
    EXPECT_EQ(harness.read_back(), versions_[old_left ? 0 : 1].entries);
    EXPECT_EQ(harness.other(), other);
    const bool run_over = !WIFSIGNALED(killed.status);
    const bool temp_left = harness.temp_exists();
    const std::string temp = temp_left ? read_file(harness.temp_path()) : "";
    Landing landing = Landing::before;
    if (old_left && temp_left && temp != stale_temp_content) {
        EXPECT_TRUE(new_bytes().starts_with(temp)) << "the temporary file holds something else";
        landing = temp.empty()                       ? Landing::temp_empty
                  : temp.size() < new_bytes().size() ? Landing::temp_partial
                                                     : Landing::temp_whole;
    } else if (old_left) {
        EXPECT_FALSE(run_over) << "a whole run left the old file";
    } else {
        EXPECT_FALSE(temp_left) << "the temporary file stayed beside the new file";
        landing = run_over ? Landing::after_ended : Landing::after_killed;
    }

    const HarnessRun next = harness.run();
    EXPECT_TRUE(ended_well(next)) << next.err;
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(harness.data(), versions_[old_left ? 1 : 2].bytes)
        << "the run after the kill went wrong";
    EXPECT_FALSE(harness.temp_exists());
    return landing;
}

// How many kills landed where.
struct Tally {
    explicit Tally(const std::vector<Landing>& landings) {
        for (Landing landing : landings) ++of[int(landing)];
    }
    int operator[](Landing landing) const { return of[int(landing)]; }
    int during() const {
        return (*this)[Landing::temp_empty] + (*this)[Landing::temp_partial] +
               (*this)[Landing::temp_whole];
    }
    int after() const { return (*this)[Landing::after_killed] + (*this)[Landing::after_ended]; }

    std::array<int, int(Landing::broken) + 1> of{};
};

std::ostream& operator<<(std::ostream& out, const Tally& tally) {
    return out << tally[Landing::before] << " before the write, " << tally.during()
               << " during it (temporary file empty " << tally[Landing::temp_empty]
               << ", part-written " << tally[Landing::temp_partial] << ", whole "
               << tally[Landing::temp_whole] << "), " << tally.after() << " after it ("
               << tally[Landing::after_killed] << " killed, " << tally[Landing::after_ended]
               << " with the run over)";
}

// Every byte count near the ends, where the first and the last write fall, and a dense sample
// between, up to a few bytes past the new file's size.
std::vector<rlim_t> file_limits(std::size_t size) {
    constexpr std::size_t near = 48;
    constexpr std::size_t between = 48;
    std::vector<rlim_t> limits;
    for (std::size_t n = 0; n <= size + 4; ++n)
        if (n <= near || n + near >= size || n % std::max<std::size_t>(1, size / between) == 0)
            limits.push_back(n);
    return limits;
}

// Kills spread evenly over the operation and past the end of the run, and as many again, timed
// from the moment the game opens its temporary file, over its write and past it. Where those
// land depends on how fast the machine is at the time, so the landings are only counted; kills
// at moments that do not depend on it make sure that some land before the write (the harness
// held at its start), during it (the kernel's kill at a write past a size limit, at every size
// the new file passes through) and after it (once the operation has returned).
TEST_P(LostData, AKillAtAnyMomentLeavesTheOldFileOrTheNewOneWhole) {
    constexpr int spread = 100;
    constexpr int held = 4;
    const Micros operation_step = operation_time_ * 6 / 5 / spread;
    const Micros write_step = write_time_ * 3 / 2 / spread;
    std::vector<Landing> over_operation(spread + 1);
    std::vector<Landing> over_write(spread + 1);
    on_workers(2 * (spread + 1), [&](Harness& harness, int i) {
        const int n = i / 2;
        if (i % 2 == 0)
            over_operation[n] = kill_at(harness, {.kill_after = operation_step * n}, n % 2 == 1);
        else
            over_write[n] =
                kill_at(harness, {.kill_after = write_step * n, .from = Fault::From::temp_file},
                        n % 2 == 0);
    });
    std::vector<rlim_t> limits = file_limits(new_bytes().size());
    std::erase_if(limits, [&](rlim_t limit) { return limit >= new_bytes().size(); });
    std::vector<Landing> at_moments(2 * held + limits.size());
    on_workers(int(at_moments.size()), [&](Harness& harness, int i) {
        Fault fault;
        if (i < held)
            fault.moment = Fault::Moment::held_at_the_start;
        else if (i < 2 * held)
            fault.moment = Fault::Moment::once_returned;
        else
            fault = {.file_limit = limits[i - 2 * held], .dies_at_limit = true};
        const Landing landing = at_moments[i] = kill_at(harness, fault, i % 2 == 1);
        if (i < held)
            EXPECT_EQ(landing, Landing::before) << told(fault);
        else if (i < 2 * held)
            EXPECT_EQ(landing, Landing::after_killed) << told(fault);
        else
            EXPECT_TRUE(landing == Landing::temp_empty || landing == Landing::temp_partial)
                << told(fault);
    });
    if (HasFailure()) return;

    std::vector<Landing> landings = over_operation;
    landings.insert(landings.end(), over_write.begin(), over_write.end());
    landings.insert(landings.end(), at_moments.begin(), at_moments.end());
    const Tally all(landings);
    std::cout << "[ kills    ] " << GetParam().name << ": " << landings.size() << " kills, " << all
              << ";\n    " << over_operation.size() << " over the operation of "
              << operation_time_.count() << " us to the end of the run: " << Tally(over_operation)
              << ";\n    " << over_write.size() << " over a write of " << write_time_.count()
              << " us from the opening of the temporary file: " << Tally(over_write) << ";\n    "
              << at_moments.size() << " at set moments (" << held << " held at the start, " << held
              << " once returned, " << limits.size()
              << " by the kernel at a size limit): " << Tally(at_moments) << std::endl;
    RecordProperty("kills", int(landings.size()));
    RecordProperty("before", all[Landing::before]);
    RecordProperty("during", all.during());
    RecordProperty("after", all.after());
    EXPECT_GT(all[Landing::before], 0);
    EXPECT_GT(all.during(), 0) << "no kill landed while the file was being written";
    EXPECT_GT(all.after(), 0);
}

TEST_P(LostData, AFullDiskLeavesTheOldFileAndTheGameGoesOn) {
    const std::string failed = std::string("tundo: cannot write ") + GetParam().data_file + ": " +
                               std::strerror(EFBIG) + "\n";
    const std::vector<rlim_t> limits = file_limits(new_bytes().size());
    on_workers(int(limits.size()), [&](Harness& harness, int i) {
        const rlim_t limit = limits[i];
        const bool stale_temp = i % 2 == 1;
        SCOPED_TRACE(testing::Message() << "files limited to " << limit << " bytes"
                                        << (stale_temp ? ", a stale temporary file there" : ""));
        harness.reset(stale_temp);
        const std::string other = harness.other();
        const HarnessRun run = harness.run({.file_limit = limit});
        EXPECT_TRUE(ended_well(run)) << run.err;
        const bool fits = limit >= new_bytes().size();
        EXPECT_EQ(run.err, fits ? "" : failed);
        EXPECT_EQ(harness.data(), fits ? new_bytes() : old_bytes());
        EXPECT_EQ(harness.read_back(), versions_[fits ? 1 : 0].entries);
        EXPECT_EQ(harness.other(), other);
        EXPECT_FALSE(harness.temp_exists());
    });
    std::cout << "[ full disk] " << GetParam().name << ": " << limits.size()
              << " file limits from 0 to " << limits.back() << " bytes, the new file "
              << new_bytes().size() << " bytes" << std::endl;
    RecordProperty("limits", int(limits.size()));
}

INSTANTIATE_TEST_SUITE_P(Operations, LostData, testing::ValuesIn(operations),
                         [](const testing::TestParamInfo<Operation>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
