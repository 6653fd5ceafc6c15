// Installing puts the game in its usual places under the prefix, and nothing else: the
// executable, a desktop entry that starts it, its AppStream metainfo, its icons, its manual page,
// its copyright and its changelog; and where the build has the hall of fame's server, it beside
// the game, with its manual page, copyright and changelog.
#include "machine/screen_state.h"
#include "run_helpers.h"

#include <algorithm>
#include <map>
#include <png.h>
#include <set>

namespace {

namespace fs = std::filesystem;

const std::string app_id = "io.github.tundo.Tundo";
const std::string desktop_file = "share/applications/" + app_id + ".desktop";
const std::string metainfo_file = "share/metainfo/" + app_id + ".metainfo.xml";
const std::string manual_file = "share/man/man6/tundo.6.gz";
const std::string copyright_file = "share/doc/tundo/copyright";
const std::string changelog_file = "share/doc/tundo/changelog.gz";
const std::string hall_manual_file = "share/man/man1/tundo-hall.1.gz";
const std::string window_module_file = "lib/games/tundo/tundo-window.so";
const std::string png_module_file = "lib/games/tundo/tundo-png.so";
const std::string submit_module_file = "lib/games/tundo/tundo-submit.so";

// Each icon size with the size of the field drawn for it, which it scales by a whole number.
struct IconSize {
    int size;
    int field;
};
const IconSize icon_sizes[] = {{16, 16}, {32, 32}, {48, 16}, {64, 32}, {128, 32}, {256, 32}};

std::string icon_file(int size) {
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    return "share/icons/hicolor/" + square + "/apps/tundo.png";
}

// A fresh install of the build tree into a prefix of its own.
struct Installed : testing::Test {
    TempDir dir;
    fs::path prefix = dir.path / "usr";

    void SetUp() override {
        const RunResult run =
            run_in(dir, std::string("'") + TUNDO_CMAKE + "' --install '" + TUNDO_BINARY_DIR +
                            "' --prefix '" + prefix.string() + "'");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
    }

    std::string installed(const std::string& relative) const {
        return (prefix / relative).string();
    }

    // A gzipped file's text, by gzip itself.
    std::string unzipped(const std::string& relative) const {
        const RunResult run = run_in(dir, "gzip -dc '" + installed(relative) + "'");
        EXPECT_EQ(run.status, 0) << relative << ": " << run.err;
        return run.out;
    }
};

std::map<std::string, std::string> desktop_keys(const std::string& text) {
    std::map<std::string, std::string> keys;
    for (const std::string& line : lines_of(text)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

// The options a manual page lists as tagged paragraphs of its OPTIONS section.
std::set<std::string> manual_options(std::string page) {
    for (auto at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at))
        page.erase(at, 1);
    std::set<std::string> options;
    bool in_options = false;
    for (const std::string& line : lines_of(page)) {
        if (line.starts_with(".SH")) in_options = line == ".SH OPTIONS";
        std::smatch match;
        if (in_options &&
            std::regex_search(line, match,
                              std::regex(R"(^\.B[IR]? (?:-[a-zA-Z] ", " )*(--[a-z-]+))")))
            options.insert(match[1]);
    }
    return options;
}

std::set<std::string> help_options(const std::string& help) {
    std::set<std::string> options;
    for (const std::string& line : lines_of(help)) {
        std::smatch match;
        if (std::regex_search(line, match, std::regex(R"(^  (?:-[a-zA-Z], )*(--[a-z-]+))")))
            options.insert(match[1]);
    }
    return options;
}

TEST_F(Installed, PutsTheGameTheDesktopEntryTheIconsAndTheManualPageInTheirPlaces) {
    std::set<std::string> expected = {"bin/tundo",        window_module_file, png_module_file,
                                      submit_module_file, desktop_file,       metainfo_file,
                                      manual_file,        copyright_file,     changelog_file};
    for (const IconSize& icon : icon_sizes) expected.insert(icon_file(icon.size));
#ifdef TUNDO_HALL_BUILT
    expected.insert({"bin/tundo-hall", hall_manual_file, "share/doc/tundo-hall/copyright",
                     "share/doc/tundo-hall/changelog.gz"});
#endif
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), prefix).string());
    EXPECT_EQ(files, expected);
    EXPECT_NE(fs::status(installed("bin/tundo")).permissions() & fs::perms::owner_exec,
              fs::perms::none);

    const std::string entry = read_file(installed(desktop_file));
    EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n")) << entry;
    const auto keys = desktop_keys(entry);
    const std::map<std::string, std::string> wanted = {
        {"Type", "Application"},
        {"Name", "TUNDO"},
        {"Comment", "Arcade maze game: steer the snake to the window"},
        {"Exec", "tundo --xdg-data-dir"},
        {"Icon", "tundo"},
        {"Terminal", "false"},
        {"Categories", "Game;ArcadeGame;"}};
    for (const auto& [key, value] : wanted) {
        ASSERT_TRUE(keys.contains(key)) << key;
        EXPECT_EQ(keys.at(key), value) << key;
    }
    ASSERT_TRUE(keys.contains("GenericName"));
    EXPECT_FALSE(keys.at("GenericName").empty());
    const std::string command = keys.at("Exec").substr(0, keys.at("Exec").find(' '));
    EXPECT_TRUE(fs::exists(prefix / "bin" / command)) << command;
    for (const IconSize& icon : icon_sizes)
        EXPECT_EQ(fs::path(icon_file(icon.size)).stem(), keys.at("Icon")) << icon.size;

    const std::string page = unzipped(manual_file);
    EXPECT_TRUE(std::regex_search(page, std::regex(R"(^\.TH TUNDO 6 )"))) << page.substr(0, 80);
    TempDir run_dir;
    const RunResult help = run_in(run_dir, "'" + installed("bin/tundo") + "' --help");
    EXPECT_EQ(help.status, 0) << help.err;
    const std::set<std::string> printed = help_options(help.out);
    EXPECT_FALSE(printed.empty()) << help.out << help.err;
    EXPECT_EQ(manual_options(page), printed);
}

#ifdef TUNDO_HALL_BUILT
TEST_F(Installed, TheHallsManualPageListsTheOptionsItsHelpGives) {
    const std::string page = unzipped(hall_manual_file);
    EXPECT_TRUE(std::regex_search(page, std::regex(R"(^\.TH TUNDO-HALL 1 )")))
        << page.substr(0, 80);
    TempDir run_dir;
    const RunResult help = run_in(run_dir, "'" + installed("bin/tundo-hall") + "' --help");
    EXPECT_EQ(help.status, 0) << help.err;
    const std::set<std::string> printed = help_options(help.out);
    EXPECT_GT(printed.size(), 10u) << help.out;
    EXPECT_EQ(manual_options(page), printed);
    for (const std::string& line : lines_of(help.out)) EXPECT_LE(line.size(), 80u) << line;
}
#endif

// The installed game finds its modules where they were installed: a shot's picture is made and
// a window is shown, with SDL's drivers that need no screen or sound device.
TEST_F(Installed, TheGameOpensItsPngWriterAndItsWindow) {
    TempDir run_dir;
    write_file(run_dir / "script.txt", "start 12:00:00\nwait 1\nshot title\n");
    const std::string game = "'" + installed("bin/tundo") + "'";
    const RunResult headless = run_in(run_dir, game + " --headless --script script.txt --out .");
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_EQ(read_file(run_dir / "title.png").substr(1, 3), "PNG");
    const std::string headless_frame = read_file(run_dir / "title.fb");
    const RunResult window = run_in(run_dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + game +
                                                 " --replay script.txt --out .");
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_EQ(read_file(run_dir / "title.fb"), headless_frame);
}

// Gzipped as Debian wants: at the highest level, with no file name or time stamp in the header, so
// that the same text makes the same bytes.
TEST_F(Installed, GzipsTheManualPageAndTheChangelogReproducibly) {
    for (const std::string& file : {manual_file, changelog_file}) {
        SCOPED_TRACE(file);
        const std::string data = read_file(installed(file));
        ASSERT_GE(data.size(), 10u);
        EXPECT_EQ(data.substr(0, 3), "\x1f\x8b\x08");
        constexpr char name_flag = 0x08;
        EXPECT_EQ(data[3] & name_flag, 0) << "a file name is kept";
        EXPECT_EQ(data.substr(4, 4), std::string(4, '\0')) << "a time stamp is kept";
        constexpr char slowest_compression = 2;
        EXPECT_EQ(data[8], slowest_compression);
        EXPECT_FALSE(unzipped(file).empty());
    }
}

// The first match of `pattern`'s group in `text`, or "" when there is none.
std::string found(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : "";
}

// The metainfo, the desktop entry, the changelog and the copyright agree with one another and
// with the game: its id and file names, its command, its icon, its version, its licence.
TEST_F(Installed, MetainfoChangelogAndCopyrightNameTheGameAsInstalled) {
    const std::string metainfo = read_file(installed(metainfo_file));
    EXPECT_EQ(found(metainfo, "<id>([^<]*)</id>"), app_id);
    EXPECT_EQ(found(metainfo, R"(<launchable type="desktop-id">([^<]*)</launchable>)"),
              fs::path(desktop_file).filename().string());
    const std::string command = found(metainfo, "<binary>([^<]*)</binary>");
    EXPECT_TRUE(fs::exists(prefix / "bin" / command)) << command;
    const auto keys = desktop_keys(read_file(installed(desktop_file)));
    EXPECT_EQ(found(metainfo, R"(<icon type="stock">([^<]*)</icon>)"), keys.at("Icon"));

    TempDir run_dir;
    const RunResult version_run = run_in(run_dir, "'" + installed("bin/tundo") + "' --version");
    const std::string version = found(version_run.out, R"(^tundo ([0-9.]+),)");
    ASSERT_FALSE(version.empty()) << version_run.out << version_run.err;
    EXPECT_EQ(found(metainfo, R"re(<release version="([^"]*)")re"), version)
        << "the newest release";
    EXPECT_EQ(found(unzipped(changelog_file), R"(^tundo \(([^)]*)\) )"), version);

    const std::string copyright = read_file(installed(copyright_file));
    EXPECT_TRUE(copyright.starts_with(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    const std::string licence = found(copyright, "\nFiles: \\*\n(?:[^\n]+\n)*?License: ([^\n]+)");
    EXPECT_FALSE(licence.empty()) << copyright;
    EXPECT_EQ(found(metainfo, "<project_license>([^<]*)</project_license>"), licence);
}

struct Rgb8 {
    png_byte red, green, blue;
    auto operator<=>(const Rgb8&) const = default;
};

Rgb8 look(Rgb6 colour) {
    return {channel8(colour.red), channel8(colour.green), channel8(colour.blue)};
}

// The PNG's own width and height from its header, and its pixels as decoded by libpng.
struct Icon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Rgb8> pixels;
};

std::uint32_t big_endian(const std::string& data, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | std::uint8_t(data[at + i]);
    return value;
}

Icon read_icon(const std::string& path) {
    const std::string data = read_file(path);
    Icon icon;
    if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        data.compare(12, 4, "IHDR") != 0) {
        ADD_FAILURE() << path << " does not start as a PNG";
        return icon;
    }
    icon.width = big_endian(data, 16);
    icon.height = big_endian(data, 20);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        image.format = PNG_FORMAT_RGB;
        icon.pixels.resize(std::size_t(image.width) * image.height);
        if (png_image_finish_read(&image, nullptr, icon.pixels.data(), 0, nullptr)) return icon;
    }
    ADD_FAILURE() << path << ": " << image.message;
    png_image_free(&image);
    icon.pixels.clear();
    return icon;
}

// Each size is the field drawn for it scaled by a whole number; every field is the border with
// the window in its top edge, red boxes, and the snake's path reaching the window.
TEST_F(Installed, IconsAreSmallFieldsInTheGamesColoursScaledByWholeNumbers) {
    const Rgb8 black = look({0, 0, 0});
    const Rgb8 red_box = look({55, 0, 0});
    const Rgb8 window = look({63, 63, 63});
    const Rgb8 border = look({63, 21, 21});
    const Rgb8 snake = look({63, 63, 21});
    std::map<int, std::vector<Rgb8>> pictures;
    for (const auto [size, field] : icon_sizes) {
        SCOPED_TRACE(size);
        const Icon icon = read_icon(installed(icon_file(size)));
        EXPECT_EQ(icon.width, std::uint32_t(size));
        EXPECT_EQ(icon.height, std::uint32_t(size));
        ASSERT_EQ(icon.pixels.size(), std::size_t(size) * size);
        std::vector<Rgb8>& picture = pictures[field];
        if (picture.empty())
            for (int y = 0; y < field; ++y)
                for (int x = 0; x < field; ++x)
                    picture.push_back(icon.pixels[y * size / field * size + x * size / field]);
        int differing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                differing += icon.pixels[y * size + x] !=
                             picture[y * field / size * field + x * field / size];
        EXPECT_EQ(differing, 0);
    }
    for (const auto& [field, picture] : pictures) {
        SCOPED_TRACE(field);
        const std::set<Rgb8> colours(picture.begin(), picture.end());
        EXPECT_EQ(colours, (std::set<Rgb8>{black, red_box, window, border, snake}));
        EXPECT_EQ(picture[0], border);
        const std::set<Rgb8> top_edge(picture.begin(), picture.begin() + field);
        EXPECT_EQ(top_edge, (std::set<Rgb8>{border, window, snake}))
            << "the snake reaches the window";
    }
}

// A stripped install strips as Debian does: the symbols, the debug information and the
// compiler's notes (.comment) all go, and the game still runs.
TEST(StrippedInstall, LeavesNoSymbolsDebugInformationOrCompilerNotes) {
    TempDir dir;
    const std::string prefix = dir / "usr";
    const RunResult run = run_in(dir, std::string("'") + TUNDO_CMAKE + "' --install '" +
                                          TUNDO_BINARY_DIR + "' --strip --prefix '" + prefix + "'");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const std::string& binary :
         {std::string("bin/tundo"), window_module_file, png_module_file, submit_module_file}) {
        const RunResult sections = run_in(dir, "readelf -SW '" + prefix + "/" + binary + "'");
        ASSERT_EQ(sections.status, 0) << binary << ": " << sections.err;
        for (const char* section : {".symtab", ".debug_info", ".comment"})
            EXPECT_EQ(sections.out.find(std::string(" ") + section + " "), std::string::npos)
                << binary << ": " << section;
    }
    EXPECT_EQ(run_in(dir, "'" + prefix + "/bin/tundo' --version").status, 0);
}

} // namespace
