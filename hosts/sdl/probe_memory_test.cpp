// The renderer probe's answer, kept with what it depends on: taken while all of that is as it
// was, and never once any of it has changed or the file is not the one kept.
#include "hosts/sdl/probe_memory.h"
#include "tests/environment.h"
#include "tests/run_helpers.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One way the world may change between two starts. The loop below keeps an answer, runs `change`
// on that case's own folder and environment, then reads the answer back and compares it with
// `taken`, where std::nullopt means the renderer must be probed again.
struct MemoryCase {
    const char* what;
    std::function<void(const TempDir&, ScopedEnvironment&)> change;
    std::optional<RendererChoice> taken;
};

TEST(ProbeMemory, TheAnswerIsTakenOnlyWhileWhatItDependsOnIsAsItWas) {
    const MemoryCase cases[] = {
        {"as it was", [](const TempDir&, ScopedEnvironment&) {}, RendererChoice::accelerated},
        {"a library the probe loaded, upgraded",
         [](const TempDir& dir, ScopedEnvironment&) { write_file(dir / "libdriver.so", "v2!"); },
         std::nullopt},
        {"a library gone",
         [](const TempDir& dir, ScopedEnvironment&) { fs::remove(dir / "libdriver.so"); },
         std::nullopt},
        {"another display",
         [](const TempDir&, ScopedEnvironment& environment) {
             environment.set("DISPLAY", ":4322");
         },
         std::nullopt},
        {"a variable that steers the drivers",
         [](const TempDir&, ScopedEnvironment& environment) {
             environment.set("LIBGL_ALWAYS_SOFTWARE", "1");
         },
         std::nullopt},
        {"another video driver asked of SDL",
         [](const TempDir&, ScopedEnvironment& environment) {
             environment.set("SDL_VIDEODRIVER", "wayland");
         },
         std::nullopt},
        {"the file cut short",
         [](const TempDir& dir, ScopedEnvironment&) {
             const std::string kept = read_file(dir / "cache/renderer");
             // Half the bytes stay as they were, so the file still begins like a kept one and only
             // its missing end can give it away.
             write_file(dir / "cache/renderer", kept.substr(0, kept.size() / 2));
         },
         std::nullopt},
        {"a link in its place, to a copy",
         [](const TempDir& dir, ScopedEnvironment&) {
             // The link leads to the very bytes that were kept, so only its being a link can turn
             // the answer down.
             fs::rename(dir / "cache/renderer", dir / "copy");
             fs::create_symlink(dir / "copy", dir / "cache/renderer");
         },
         std::nullopt},
        {"a FIFO in its place, never read",
         [](const TempDir& dir, ScopedEnvironment&) {
             fs::remove(dir / "cache/renderer");
             // mkfifo fails where a file exists, hence the removal first. No one writes to this
             // FIFO, so a plain blocking open for reading would hang the test rather than fail it.
             ASSERT_EQ(mkfifo((dir / "cache/renderer").c_str(), 0600), 0);
         },
         std::nullopt},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        ScopedEnvironment environment;
        // The variables that the cases change start from fixed values, whatever the host has set,
        // and before the answer is kept.
        environment.set("DISPLAY", ":4321");
        environment.set("LIBGL_ALWAYS_SOFTWARE", std::nullopt);
        environment.set("SDL_VIDEODRIVER", "x11");
        // Two bytes here against the three of "v2!" in the upgrade case, so the size differs even
        // if both writes get the same timestamp.
        write_file(dir / "libdriver.so", "v1");
        write_file(dir / "libother.so", "v1");
        const std::string kept = dir / "cache/renderer";
        remember_renderer(kept, RendererChoice::accelerated,
                          {dir / "libdriver.so", dir / "libother.so"});
        // Were nothing kept, every case that expects std::nullopt would pass without testing its
        // change.
        ASSERT_TRUE(fs::exists(kept));
        c.change(dir, environment);
        EXPECT_EQ(remembered_renderer(kept), c.taken);
    }
}

TEST(ProbeMemory, IsKeptInAFolderOfTheUsersOwnAndNeverForADisplayOverTheNetwork) {
    const TempDir dir;
    ScopedEnvironment environment;
    environment.set("DISPLAY", ":4321");
    const std::string kept = dir / "new/tundo/renderer";
    remember_renderer(kept, RendererChoice::software, {});
    EXPECT_EQ(remembered_renderer(kept), RendererChoice::software);
    // Both folders were missing, so each level made on the way must be closed to others, not just
    // the innermost.
    for (const char* made : {"new", "new/tundo"}) {
        struct stat about {};
        ASSERT_EQ(stat((dir / made).c_str(), &about), 0) << made;
        EXPECT_EQ(about.st_mode & 0777, 0700u) << made;
    }
    EXPECT_EQ(remembered_renderer(""), std::nullopt) << "no file named";

    // Another server may answer there at the next start.
    environment.set("DISPLAY", "elsewhere:0");
    const std::string over_the_network = dir / "network/renderer";
    remember_renderer(over_the_network, RendererChoice::software, {});
    // Looks for the file itself, since an empty answer could also come from one written and then
    // refused.
    EXPECT_FALSE(fs::exists(over_the_network));
}

} // namespace
