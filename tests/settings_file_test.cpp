// The settings file, tundo.conf, through real files: where it is, what its lines set and which
// they refuse, and its rewrite, which keeps the player's own lines as they were.
#include "app/settings_file.h"
#include "app/xdg_folders.h"

#include "case_names.h"
#include "environment.h"
#include "run_helpers.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// What a file set, for the messages of a failed comparison.
static void PrintTo(const SettingsFile& s, std::ostream* out) {
    // Prints the settings that hold a value and skips the empty ones. The function stands outside
    // the unnamed namespace because gtest finds PrintTo through the namespace of the argument's
    // type.
    const auto member = [&](const char* name, const auto& value) {
        if (value) *out << name << "=" << *value << " ";
    };
    member("fullscreen", s.fullscreen);
    member("scale", s.scale);
    member("smooth", s.smooth);
    member("volume", s.volume);
    member("mute", s.mute);
    member("pause_when_inactive", s.pause_when_inactive);
    // In the order of the Turn values that index turn_keys: up, down, left, right.
    const char* const turns[] = {"turn_up", "turn_down", "turn_left", "turn_right"};
    for (std::size_t turn = 0; turn < 4; ++turn) member(turns[turn], s.turn_keys[turn]);
    *out << "(the rest empty)";
}

namespace {

namespace fs = std::filesystem;

// What one reading gave: both halves are compared, since a line may be refused with a message and
// must then set nothing.
struct Read {
    SettingsFile settings;
    std::string said; // on standard error
};

// Standard error is captured round the one call that may write to it. gtest allows a single
// capture at a time, so this must not be called while another is open.
Read read_back(const std::string& path) {
    testing::internal::CaptureStderr();
    Read read{read_settings_file(path), ""};
    read.said = testing::internal::GetCapturedStderr();
    return read;
}

// What the reader says of the refused lines of `path`, by their numbers.
std::string refusals(const std::string& path,
                     const std::vector<std::pair<int, std::string>>& lines) {
    // Builds the whole expected output, so a comparison also fails on an extra message or a
    // different order. With path "p" and the pair {2, "bad"} it gives "tundo: p:2: bad" and a line
    // end.
    std::string said;
    for (const auto& [number, message] : lines)
        said += "tundo: " + path + ":" + std::to_string(number) + ": " + message + "\n";
    return said;
}

// Everything but the named member stays empty, so comparing with the result also proves that a
// line set nothing else.
SettingsFile with(auto member, auto value) {
    SettingsFile settings;
    settings.*member = value;
    return settings;
}

// The turn keys need their own helper, because a pointer to member cannot name one element of an
// array.
SettingsFile turning(Turn turn, SDL_Keycode key) {
    SettingsFile settings;
    settings.turn_keys[turn] = key;
    return settings;
}

// gtest builds a new fixture for each test, so no test sees another's file. dir must stay declared
// before path, which is made from it. The file itself does not exist until a test writes it.
class SettingsFileTest : public testing::Test {
  protected:
    TempDir dir;
    const std::string path = dir / "tundo.conf";
};

// Where the file is, by the XDG base directories.
struct PathCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* config_home; // nullptr: unset
    const char* home;
    // Empty when the environment offers no folder to keep the file in.
    const char* path;
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsPath : public testing::TestWithParam<PathCase> {
  protected:
    ScopedEnvironment environment;
};

TEST_P(SettingsPath, FollowsTheBaseDirectories) {
    const PathCase& c = GetParam();
    // A null pointer becomes nullopt, which unsets the variable. It must not reach std::string,
    // which cannot be made from null, and it must stay distinct from "", a variable that is set
    // but empty.
    for (const auto& [name, value] :
         {std::pair{"XDG_CONFIG_HOME", c.config_home}, std::pair{"HOME", c.home}})
        environment.set(name, value ? std::optional<std::string>(value) : std::nullopt);
    EXPECT_EQ(settings_file_path(), c.path);
}

// An empty or relative XDG_CONFIG_HOME counts as unset and HOME takes over, while a slash at its
// end is not doubled. A relative HOME is refused as well, which leaves no path at all.
INSTANTIATE_TEST_SUITE_P(
    Environments, SettingsPath,
    testing::Values(
        PathCase{"ConfigHomeSet", "/cfg", "/home/ann", "/cfg/tundo/tundo.conf"},
        PathCase{"ConfigHomeWithASlash", "/cfg/", "/home/ann", "/cfg/tundo/tundo.conf"},
        PathCase{"ConfigHomeEmpty", "", "/home/ann", "/home/ann/.config/tundo/tundo.conf"},
        PathCase{"ConfigHomeRelative", "cfg", "/home/ann", "/home/ann/.config/tundo/tundo.conf"},
        PathCase{"ConfigHomeUnset", nullptr, "/home/ann", "/home/ann/.config/tundo/tundo.conf"},
        PathCase{"NeitherSet", nullptr, nullptr, ""}, PathCase{"HomeRelative", nullptr, "ann", ""},
        PathCase{"ConfigHomeWithoutHome", "/cfg", nullptr, "/cfg/tundo/tundo.conf"}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// A line the file takes, and all it sets.
struct GoodLine {
    const char* line;
    SettingsFile settings;
};

void PrintTo(const GoodLine& c, std::ostream* out) {
    *out << c.line;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one SettingsFileTest already has.
class GoodLines : public SettingsFileTest, public testing::WithParamInterface<GoodLine> {};

TEST_P(GoodLines, SetTheirSettingAndSayNothing) {
    write_file(path, std::string(GetParam().line) + "\n");
    const Read read = read_back(path);
    EXPECT_EQ(read.said, "");
    EXPECT_EQ(read.settings, GetParam().settings);
}

// Keys and values may have blanks round them, and the words for true and false, like the key
// names, are taken in either case. "007" is decimal 7. A letter stands for its lower-case key
// code, so W gives SDLK_w. The bytes c3 a9 are UTF-8 for one character: 3 * 64 + 0x29 = 0xe9. The
// lines with {} set nothing and must still be read without a message.
INSTANTIATE_TEST_SUITE_P(
    Lines, GoodLines,
    testing::Values(
        GoodLine{"fullscreen = true", with(&SettingsFile::fullscreen, true)},
        GoodLine{"fullscreen=false", with(&SettingsFile::fullscreen, false)},
        GoodLine{"  smooth  =  YES  ", with(&SettingsFile::smooth, true)},
        GoodLine{"smooth = no", with(&SettingsFile::smooth, false)},
        GoodLine{"mute = On", with(&SettingsFile::mute, true)},
        GoodLine{"mute = off", with(&SettingsFile::mute, false)},
        GoodLine{"pause_when_inactive = 1", with(&SettingsFile::pause_when_inactive, true)},
        GoodLine{"pause_when_inactive = 0", with(&SettingsFile::pause_when_inactive, false)},
        GoodLine{"fullscreen = FALSE # not on the laptop", with(&SettingsFile::fullscreen, false)},
        GoodLine{"scale = 1", with(&SettingsFile::scale, 1)},
        GoodLine{"scale = 8", with(&SettingsFile::scale, 8)},
        GoodLine{"\tscale\t=\t3\t#\tthree", with(&SettingsFile::scale, 3)},
        GoodLine{"volume = 0", with(&SettingsFile::volume, 0)},
        GoodLine{"volume = 100", with(&SettingsFile::volume, 100)},
        GoodLine{"volume = 007", with(&SettingsFile::volume, 7)},
        GoodLine{"turn_up = W", turning(turn_up, SDLK_w)},
        GoodLine{"turn_left = a", turning(turn_left, SDLK_a)},
        GoodLine{"turn_down = Space", turning(turn_down, SDLK_SPACE)},
        GoodLine{"turn_right = keypad +", turning(turn_right, SDLK_KP_PLUS)},
        GoodLine{"turn_down = x # the S is the sound's", turning(turn_down, SDLK_x)},
        GoodLine{"turn_up = Up", turning(turn_up, SDLK_UP)},
        GoodLine{"turn_right = Tab", turning(turn_right, SDLK_TAB)},
        GoodLine{"turn_left = ,", turning(turn_left, SDLK_COMMA)},
        GoodLine{"turn_left = \xc3\xa9", turning(turn_left, 0xe9)},
        GoodLine{"# fullscreen = true", {}}, GoodLine{"   # a comment", {}}, GoodLine{"", {}},
        GoodLine{" \t ", {}}),
    [](const testing::TestParamInfo<GoodLine>& info) {
        // gtest needs a distinct name for each case, and the index gives one even where
        // case_name_of makes the same text of two lines.
        return case_name_of(info.param.line) + "_" + std::to_string(info.index);
    });

// A line the file refuses, and what it says. The lines round it still apply.
struct BadLine {
    // A std::string rather than a char pointer, because one case has a zero byte in the middle,
    // where a C string would end.
    std::string line;
    std::string message;
};

void PrintTo(const BadLine& c, std::ostream* out) {
    *out << c.line;
}

class BadLines : public SettingsFileTest, public testing::WithParamInterface<BadLine> {};

TEST_P(BadLines, AreNamedByFileAndLineAndTheRestApplies) {
    // The line under test is number 2, between two good ones. Those two prove that a refusal
    // neither stops the reading nor undoes what came before.
    write_file(path, "pause_when_inactive = no\n" + GetParam().line + "\nsmooth = true\n");
    const Read read = read_back(path);
    EXPECT_EQ(read.said, refusals(path, {{2, GetParam().message}}));
    SettingsFile around;
    around.pause_when_inactive = false;
    around.smooth = true;
    EXPECT_EQ(read.settings, around);
}

// Far longer than a message should repeat: only its first 40 characters are quoted, followed by
// "...".
const std::string long_value = std::string(5000, '7');

// Messages quote the line or value with its comment and outer blanks removed, and show control
// bytes as \x and two digits. Setting names must match in case, but key names need not and are
// reported in their standard spelling, so h is named H. The length 18 given with the "tr\0ue" line
// keeps the bytes after the zero. A key is refused when the game, its prompts or its window
// already use it, or when it is the arrow of another turn; turn_up = Up is good, as seen above.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadLines,
    testing::Values(
        BadLine{"fullscreen", "expected key = value, not 'fullscreen'"},
        BadLine{"  = true # no key", "expected key = value, not '= true'"},
        BadLine{"Fullscreen = true", "unknown setting 'Fullscreen'"},
        BadLine{"full screen = true", "unknown setting 'full screen'"},
        BadLine{"turn_sideways = W", "unknown setting 'turn_sideways'"},
        BadLine{"fullscreen = maybe", "fullscreen takes true or false, not 'maybe'"},
        BadLine{"mute =", "mute takes true or false, not ''"},
        BadLine{"mute = true false", "mute takes true or false, not 'true false'"},
        BadLine{"scale = big", "scale takes a whole number from 1 to 8, not 'big'"},
        BadLine{"scale = 0", "scale takes a whole number from 1 to 8, not '0'"},
        BadLine{"scale = 9", "scale takes a whole number from 1 to 8, not '9'"},
        BadLine{"scale = 2.5", "scale takes a whole number from 1 to 8, not '2.5'"},
        BadLine{"scale = +2", "scale takes a whole number from 1 to 8, not '+2'"},
        BadLine{"scale = 99999999999", "scale takes a whole number from 1 to 8, not '99999999999'"},
        BadLine{"volume = 101", "volume takes a whole number from 0 to 100, not '101'"},
        BadLine{"volume = -1", "volume takes a whole number from 0 to 100, not '-1'"},
        BadLine{"turn_up = Nothing",
                "turn_up takes a key's name (W, Keypad 8, Space), not 'Nothing'"},
        BadLine{"turn_up = W A", "turn_up takes a key's name (W, Keypad 8, Space), not 'W A'"},
        BadLine{"turn_down = S", "S is the game's own key for the sound; down stays on the arrow"},
        BadLine{"turn_up = h", "H is the game's own key for a heart; up stays on the arrow"},
        BadLine{"turn_up = P", "P is the game's own key for the pause; up stays on the arrow"},
        BadLine{"turn_left = c",
                "C is the game's own key for conceding the level; left stays on the arrow"},
        BadLine{"turn_right = q", "Q is the game's own key for quitting; right stays on the arrow"},
        BadLine{"turn_up = Y", "Y answers the game's questions; up stays on the arrow"},
        BadLine{"turn_down = n", "N answers the game's questions; down stays on the arrow"},
        BadLine{"turn_up = 3",
                "3 types a digit, which the heart menu reads; up stays on the arrow"},
        BadLine{"turn_up = 0",
                "0 types a digit, which the heart menu reads; up stays on the arrow"},
        BadLine{
            "turn_up = Keypad 8",
            "Keypad 8 types a digit, or is a cursor key without NumLock; up stays on the arrow"},
        BadLine{"turn_down = keypad 0", "Keypad 0 types a digit, or is a cursor key without "
                                        "NumLock; down stays on the arrow"},
        BadLine{"turn_down = Keypad 5", "Keypad 5 types a digit, or is a cursor key without "
                                        "NumLock; down stays on the arrow"},
        BadLine{"turn_up = Return",
                "Return ends the lines the game asks for; up stays on the arrow"},
        BadLine{"turn_up = keypad enter",
                "Keypad Enter ends the lines the game asks for; up stays on the arrow"},
        BadLine{"turn_up = Backspace",
                "Backspace rubs out in the lines the game asks for; up stays on the arrow"},
        BadLine{"turn_up = escape", "Escape is kept for the game's prompts; up stays on the arrow"},
        BadLine{"turn_up = F11",
                "F11 is the window's own key for the whole screen; up stays on the arrow"},
        BadLine{"turn_up = F12",
                "F12 is the window's own key for screenshots; up stays on the arrow"},
        BadLine{"turn_up = Down", "Down is the arrow that turns down; up stays on the arrow"},
        BadLine{"turn_right = left", "Left is the arrow that turns left; right stays on the arrow"},
        BadLine{"turn_up = W\x01", "turn_up takes a key's name (W, Keypad 8, Space), not 'W\\x01'"},
        BadLine{std::string("fullscreen = tr\0ue", 18),
                "fullscreen takes true or false, not 'tr\\x00ue'"},
        BadLine{"mute = true\rfalse", "mute takes true or false, not 'true\\x0dfalse'"},
        BadLine{"scale = " + long_value, "scale takes a whole number from 1 to 8, not '" +
                                             long_value.substr(0, 40) + "...'"}),
    [](const testing::TestParamInfo<BadLine>& info) {
        // Cut to 30 characters so that the line with 5000 digits does not make a test name of that
        // length. Several lines then begin alike, and the index tells them apart.
        return case_name_of(info.param.line.substr(0, 30)) + "_" + std::to_string(info.index);
    });

// CR LF line ends, the last cut short after its CR.
TEST_F(SettingsFileTest, TakesCrLfLineEnds) {
    write_file(path, "# made on another system\r\nscale = 2\r\nmute = yes # quiet\r\n\r\n"
                     "turn_up = W\r\nvolume = big\r\nfullscreen = true\r");
    const Read read = read_back(path);
    EXPECT_EQ(read.said,
              refusals(path, {{6, "volume takes a whole number from 0 to 100, not 'big'"}}));
    SettingsFile expected;
    expected.scale = 2;
    expected.mute = true;
    expected.fullscreen = true;
    expected.turn_keys[turn_up] = SDLK_w;
    EXPECT_EQ(read.settings, expected);
}

// The first line of a key is the one that counts, even when it was refused; and a key steers one
// way only.
TEST_F(SettingsFileTest, RefusesTheLaterOfTwoLines) {
    write_file(path, "scale = 2\nvolume = loud\nscale = 4\nvolume = 30\n"
                     "turn_up = W\nturn_left = w\nturn_left = A\n");
    const Read read = read_back(path);
    EXPECT_EQ(read.said,
              refusals(path, {{2, "volume takes a whole number from 0 to 100, not 'loud'"},
                              {3, "scale is given already on line 1"},
                              {4, "volume is given already on line 2"},
                              {6, "W turns up already, on line 5; left stays on the arrow"},
                              {7, "turn_left is given already on line 6"}}));
    SettingsFile expected;
    expected.scale = 2;
    expected.turn_keys[turn_up] = SDLK_w;
    EXPECT_EQ(read.settings, expected);
}

// The folders are made by a rewrite, not by a reading, so config must still be missing afterwards.
TEST_F(SettingsFileTest, NoFileSetsNothingSaysNothingAndMakesNothing) {
    const std::string missing = dir / "config/tundo/tundo.conf";
    const Read read = read_back(missing);
    EXPECT_EQ(read.said, "");
    EXPECT_EQ(read.settings, SettingsFile{});
    EXPECT_FALSE(fs::exists(dir / "config"));
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNamedWithWhy) {
    struct Case {
        const char* name;
        // Lambdas without captures turn into this plain function pointer; each gets the folder's
        // path as its argument.
        void (*make)(const std::string& folder);
        const char* why;
    };
    // Each makes what is at FOLDER/tundo.conf.
    const Case cases[] = {
        {"folder", [](const std::string& f) { fs::create_directories(f + "/tundo.conf"); },
         "a folder is in the way"},
        // A pipe with no writer would block a plain open.
        {"pipe",
         [](const std::string& f) {
             fs::create_directory(f);
             ::mkfifo((f + "/tundo.conf").c_str(), 0600);
         },
         "not a regular file"},
        {"long",
         [](const std::string& f) {
             // (1 << 20) + 1 is 1048577 bytes, one more than 1024 KiB. The content is a single
             // comment, so its length is the one thing that can be refused.
             fs::create_directory(f);
             write_file(f + "/tundo.conf", std::string((1 << 20) + 1, '#'));
         },
         "longer than 1024 KiB"},
        {"under a file", [](const std::string& f) { write_file(f, "x"); }, "not a directory"},
    };
    // Each case has a folder of its own under dir, so what one leaves behind cannot affect the
    // next. In the last case the folder's name belongs to a plain file, and the path fails one
    // step earlier than in the others.
    for (const Case& c : cases) {
        c.make(dir / c.name);
        const std::string file = dir / c.name + "/tundo.conf";
        const Read read = read_back(file);
        EXPECT_EQ(read.said, "tundo: cannot read " + file + ": " + c.why + "\n") << c.name;
        EXPECT_EQ(read.settings, SettingsFile{}) << c.name;
    }
}

// The defaults, as the first change makes them: a header, and each key commented out.
std::vector<std::string> default_lines() {
    // Uses a folder of its own, so the test's files stay untouched. An empty list of changes still
    // makes the file. The check is an EXPECT because gtest's ASSERT macros return without a value,
    // which a function returning a vector cannot do.
    TempDir made;
    std::string reason;
    EXPECT_TRUE(remember_settings(made / "tundo.conf", {}, reason)) << reason;
    return lines_of(read_file(made / "tundo.conf"));
}

TEST_F(SettingsFileTest, TheDefaultsSetNothingAndReadClean) {
    // Reading the new file back shows that its settings really are comments: an active line would
    // make the result differ from an empty SettingsFile.
    std::string reason;
    ASSERT_TRUE(remember_settings(path, {}, reason)) << reason;
    const std::string text = read_file(path);
    EXPECT_TRUE(text.starts_with("# TUNDO's settings")) << text;
    EXPECT_NE(text.find("command line"), std::string::npos) << "it says what overrides it";
    const Read read = read_back(path);
    EXPECT_EQ(read.said, "");
    EXPECT_EQ(read.settings, SettingsFile{});
}

// A key's first change takes the place of its default, commented out; nothing else moves.
struct FirstChange {
    // The key and value as passed to remember_settings, and settings as the file must read
    // afterwards.
    const char* key;
    const char* value;
    SettingsFile settings;
};

void PrintTo(const FirstChange& c, std::ostream* out) {
    *out << c.key << " = " << c.value;
}

class FirstChanges : public SettingsFileTest, public testing::WithParamInterface<FirstChange> {};

TEST_P(FirstChanges, MakeTheFileAndTakeTheDefaultsPlace) {
    const FirstChange& c = GetParam();
    // Two folders deep, neither of them there yet, so the first change has to make both.
    const std::string nested = dir / "config/tundo/tundo.conf";
    std::string reason;
    ASSERT_TRUE(remember_settings(nested, {{c.key, c.value}}, reason)) << reason;
    // Both new folders must be open to their owner alone, mode 0700.
    for (const std::string& folder : {dir / "config", dir / "config/tundo"}) {
        struct stat status {};
        ASSERT_EQ(::stat(folder.c_str(), &status), 0) << folder;
        EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
    }
    const std::vector<std::string> defaults = default_lines();
    const std::vector<std::string> lines = lines_of(read_file(nested));
    // The equal count shows that a default was replaced and no line added. It also has to be an
    // ASSERT, since the loop below uses one index for both vectors.
    ASSERT_EQ(lines.size(), defaults.size());
    int changed = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // The one line that may differ must be the default of this very key: for scale, a line
        // starting "# scale = " becomes "scale = 2".
        if (lines[n] == defaults[n]) continue;
        ++changed;
        EXPECT_EQ(lines[n], std::string(c.key) + " = " + c.value);
        EXPECT_TRUE(defaults[n].starts_with(std::string("# ") + c.key + " = ")) << defaults[n];
    }
    EXPECT_EQ(changed, 1);
    const Read read = read_back(nested);
    EXPECT_EQ(read.said, "");
    EXPECT_EQ(read.settings, c.settings);
}

// Down is set to X, not S, because S is kept for the sound and would be refused.
INSTANTIATE_TEST_SUITE_P(
    Keys, FirstChanges,
    testing::Values(FirstChange{"fullscreen", "true", with(&SettingsFile::fullscreen, true)},
                    FirstChange{"scale", "2", with(&SettingsFile::scale, 2)},
                    FirstChange{"smooth", "true", with(&SettingsFile::smooth, true)},
                    FirstChange{"volume", "80", with(&SettingsFile::volume, 80)},
                    FirstChange{"mute", "true", with(&SettingsFile::mute, true)},
                    FirstChange{"pause_when_inactive", "false",
                                with(&SettingsFile::pause_when_inactive, false)},
                    FirstChange{"turn_up", "W", turning(turn_up, SDLK_w)},
                    FirstChange{"turn_down", "X", turning(turn_down, SDLK_x)},
                    FirstChange{"turn_left", "A", turning(turn_left, SDLK_a)},
                    FirstChange{"turn_right", "D", turning(turn_right, SDLK_d)}),
    [](const testing::TestParamInfo<FirstChange>& info) { return case_name_of(info.param.key); });

// The example the defaults give for the turn keys is one the file takes.
TEST_F(SettingsFileTest, TheDefaultsTurnKeysWorkTogether) {
    // Takes the "# " off the turn lines alone and reads the result. Separate checks of each key
    // would not show a clash, such as one key given for two turns or one the game keeps for
    // itself.
    std::string reason;
    ASSERT_TRUE(remember_settings(path, {}, reason)) << reason;
    std::string uncommented;
    for (const std::string& line : lines_of(read_file(path)))
        uncommented += (line.starts_with("# turn_") ? line.substr(2) : line) + "\n";
    write_file(path, uncommented);
    const Read read = read_back(path);
    EXPECT_EQ(read.said, "");
    EXPECT_EQ(read.settings.turn_keys,
              (std::array<std::optional<SDL_Keycode>, 4>{SDLK_w, SDLK_x, SDLK_a, SDLK_d}));
}

TEST_F(SettingsFileTest, ARewriteKeepsEveryOtherLineAsItWas) {
    // The cases of a rewrite in one file. scale keeps its indent and comment; volume is replaced
    // in its place although its old value was bad; the commented smooth line becomes the active
    // one; mute has no line and goes to the end, after the missing line end is added. The unknown
    // colour and the bad fullscreen are not among the changes, so they stay.
    write_file(path, "# my own settings\n"
                     "  scale = 2   # for the laptop\n"
                     "colour = blue\n"
                     "fullscreen = maybe\n"
                     "volume = loud\n"
                     "#smooth=true\n"
                     "\n"
                     "# the end");
    std::string reason;
    ASSERT_TRUE(remember_settings(
        path, {{"scale", "4"}, {"volume", "30"}, {"smooth", "false"}, {"mute", "true"}}, reason))
        << reason;
    EXPECT_EQ(read_file(path), "# my own settings\n"
                               "  scale = 4   # for the laptop\n"
                               "colour = blue\n"
                               "fullscreen = maybe\n"
                               "volume = 30\n"
                               "smooth = false\n"
                               "\n"
                               "# the end\n"
                               "mute = true\n");
    // The second rewrite must find the lines the first one wrote, the added mute among them, and
    // change them where they are instead of adding more.
    ASSERT_TRUE(remember_settings(path, {{"mute", "false"}, {"scale", "5"}}, reason)) << reason;
    EXPECT_EQ(lines_of(read_file(path)).at(1), "  scale = 5   # for the laptop");
    EXPECT_EQ(lines_of(read_file(path)).back(), "mute = false");
}

TEST_F(SettingsFileTest, ARewriteKeepsCrLfLineEnds) {
    // The last line has no line end. It gets CR LF like the others before mute is added, and the
    // new line ends the same way. The value is written as given: "on" is not turned into "true".
    write_file(path, "scale = 2 # big\r\n# volume = 50\r\ncolour = blue");
    std::string reason;
    ASSERT_TRUE(remember_settings(path, {{"scale", "3"}, {"volume", "9"}, {"mute", "on"}}, reason))
        << reason;
    EXPECT_EQ(read_file(path), "scale = 3 # big\r\nvolume = 9\r\ncolour = blue\r\nmute = on\r\n");
}

// A file kept elsewhere through a link, as dotfiles often are, is changed there.
TEST_F(SettingsFileTest, ARewriteFollowsALink) {
    // path is only a link to the real file. Renaming a new copy over path would leave a plain file
    // there and the linked one unchanged, so the test checks both the link and the content behind
    // it.
    fs::create_directory(dir / "dotfiles");
    write_file(dir / "dotfiles/tundo.conf", "# mine\n");
    fs::create_symlink(dir / "dotfiles/tundo.conf", path);
    std::string reason;
    ASSERT_TRUE(remember_settings(path, {{"mute", "true"}}, reason)) << reason;
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(read_file(dir / "dotfiles/tundo.conf"), "# mine\nmute = true\n");
}

// Nothing planted at the name of the file's temporary copy is followed or written through, nor
// is a folder left there in the way; the file keeps its mode.
TEST_F(SettingsFileTest, ARewriteFollowsNoLinkAtItsTemporaryNameAndKeepsTheMode) {
    write_file(dir / "mine.txt", "my notes\n");
    write_file(path, "scale = 2\n");
    fs::permissions(path, fs::perms(0600));
    // If the temporary copy were opened through this link, the new settings would end up in
    // mine.txt.
    fs::create_symlink(dir / "mine.txt", path + ".tmp");
    std::string reason;
    ASSERT_TRUE(remember_settings(path, {{"scale", "3"}}, reason)) << reason;
    EXPECT_EQ(read_file(path), "scale = 3\n");
    EXPECT_EQ(read_file(dir / "mine.txt"), "my notes\n");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));

    // This also needs the link at that name to be gone after the first rewrite, since
    // create_directory throws when something other than a folder is there.
    fs::create_directory(path + ".tmp");
    // With the first temporary name taken by a folder, the rewrite moves on to ".tmp.1" and says
    // so. Afterwards the folder is still there and the second name is gone.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(remember_settings(path, {{"scale", "4"}}, reason)) << reason;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tundo: " + path + ".tmp is a folder in the way, so " + path +
                  " was written through " + path + ".tmp.1\n");
    EXPECT_EQ(read_file(path), "scale = 4\n");
    EXPECT_TRUE(fs::is_directory(path + ".tmp"));
    EXPECT_FALSE(fs::exists(path + ".tmp.1"));
}

// What cannot be written leaves the file as it was, and says why.
TEST_F(SettingsFileTest, ARewriteThatCannotBeMadeChangesNothing) {
    // The first line matters to the case of the key of another turn: W already turns left, so it
    // cannot be given to up.
    const std::string before = "turn_left = W\nscale = 2\n";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> changes;
        const char* reason;
    };
    // Changes are made together or not at all: in the first case mute is good, but the bad scale
    // stops it too. The last two values would change meaning once written, as a line break would
    // start a second setting and a # would turn the rest into a comment.
    const Case cases[] = {
        {"bad value",
         {{"mute", "true"}, {"scale", "9"}},
         "scale takes a whole number from 1 to 8, not '9'"},
        {"unknown key", {{"colour", "red"}}, "unknown setting 'colour'"},
        {"refused key",
         {{"turn_down", "S"}},
         "S is the game's own key for the sound; down stays on the arrow"},
        {"key of another turn",
         {{"turn_up", "w"}},
         "W turns left already, on line 1; up stays on the arrow"},
        {"two lines",
         {{"scale", "3\nmute = true"}},
         "cannot write 'scale = 3\nmute = true' as one line"},
        {"a comment", {{"scale", "3 # big"}}, "cannot write 'scale = 3 # big' as one line"},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so a rewrite that wrongly succeeds does not spoil the cases
        // after it.
        write_file(path, before);
        std::string reason;
        EXPECT_FALSE(remember_settings(path, c.changes, reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_EQ(read_file(path), before) << c.name;
    }

    // Root may write anywhere, but not where a folder is in the way or a file in place of one.
    const std::string folder = dir / "folder/tundo.conf";
    fs::create_directories(folder);
    std::string reason;
    EXPECT_FALSE(remember_settings(folder, {{"scale", "3"}}, reason));
    EXPECT_EQ(reason, "a folder is in the way");
    EXPECT_TRUE(fs::is_directory(folder));

    // The empty path is what settings_file_path gives when the environment names no usable folder.
    EXPECT_FALSE(remember_settings("", {{"scale", "3"}}, reason));
    EXPECT_EQ(reason, "no home folder to keep it in");

    // A plain file stands where the first folder should be made, so the folders cannot be created,
    // and that file must keep its content.
    write_file(dir / "config", "not a folder");
    EXPECT_FALSE(remember_settings(dir / "config/tundo/tundo.conf", {{"scale", "3"}}, reason));
    EXPECT_EQ(reason, "not a directory");
    EXPECT_EQ(read_file(dir / "config"), "not a folder");
}

// A folder the player may not write to; run as root, the rewrite is tried as nobody, who may not
// write there either.
TEST_F(SettingsFileTest, ARewriteInAReadOnlyFolderChangesNothing) {
    const std::string before = "scale = 2\n";
    write_file(path, before);
    // Both files must be made before the folder becomes read-only, since adding a name needs write
    // permission on the folder.
    write_file(dir / "tundo.lock", "");
    fs::permissions(dir.path, fs::perms(0555));
    // A child process is used because a process that gives up root through setuid cannot take it
    // back, and the later tests would run as nobody.
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        // The group has to change first: once setuid has dropped root, setgid is no longer
        // allowed. The child leaves through _exit, which runs no destructors or exit handlers that
        // belong to the parent. Its status is 0 for the expected refusal, 1 if the file was
        // written, 2 for another reason and 3 if root could not be dropped.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(3);
        std::string reason;
        const bool written = remember_settings(path, {{"scale", "3"}}, reason);
        ::_exit(written ? 1 : reason == "no permission" ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Write permission comes back before the checks, as the folder's contents cannot be removed
    // without it.
    fs::permissions(dir.path, fs::perms(0700));
    // False when a signal ended the child; the exit status below means something only when this
    // holds.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the rewrite must fail for want of permission";
    EXPECT_EQ(read_file(path), before);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// A file that cannot be read is never written over: its lines would be lost.
TEST_F(SettingsFileTest, ARewriteLeavesAFileItCannotRead) {
    // The first line's 10 bytes and the 1048576 after them go over the limit. A rewrite from only
    // the part that fits would drop the rest.
    write_file(path, "scale = 2\n" + std::string(1 << 20, '#'));
    std::string reason;
    EXPECT_FALSE(remember_settings(path, {{"scale", "3"}}, reason));
    EXPECT_EQ(reason, "longer than 1024 KiB");
    EXPECT_TRUE(read_file(path).starts_with("scale = 2\n"));
}

} // namespace
