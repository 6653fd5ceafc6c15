// The frames the window shows: every drawing marks the rows it writes, of those only the rows that
// changed are converted and shown, and a screen with nothing new is not presented again.
#include "hosts/sdl/window_test_helpers.h"
#include "machine/screen.h"
#include "machine/screen_state.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The empty span, its first row past its last, so a loop from first to last runs no times. Tests
// compare both ends, so an untouched screen must give exactly these values.
constexpr RowSpan no_rows{screen_height, -1};
constexpr RowSpan every_row{0, screen_height - 1};

// One row of the table below. What before draws or sets is cleared from the marks, so rows holds
// only what draw itself must mark; a null before is skipped.
struct DrawingCase {
    const char* what;
    std::function<void()> before; // drawn first, its rows then taken
    std::function<void()> draw;
    RowSpan rows;
};

TEST(WindowFrames, EveryDrawingMarksTheRowsItWritesAndNoMore) {
    // Four pixels wide and three high, hence twelve bytes; stamped at y 70 it covers rows 70 to
    // 72.
    Sprite three_rows{4, 3, std::vector<std::uint8_t>(12, 5)};
    // The spans follow from the coordinates after clipping: a circle at y 100 with radius 10 gives
    // 90 to 110, a fill inside a border on rows 300 and 320 gives 301 to 319, and text row 2,
    // counted from 1 at 16 pixels a row, gives 16 to 31.
    const DrawingCase cases[] = {
        {"a pixel", nullptr, [] { set_pixel(3, 7, 1); }, {7, 7}},
        {"a pixel outside the view", [] { set_view(0, 100, 639, 200); }, [] { set_pixel(3, 7, 1); },
         no_rows},
        {"a line", nullptr, [] { draw_line(100, 20, 0, 10, 2); }, {10, 20}},
        {"a line cut by the view",
         [] { set_view(0, 15, 639, 200); },
         [] { draw_line(0, 10, 100, 20, 2); },
         {15, 20}},
        {"a box", nullptr, [] { draw_box(5, 40, 50, 30, 3); }, {30, 40}},
        {"a filled box", nullptr, [] { fill_box(0, 50, 10, 60, 4); }, {50, 60}},
        {"a filled box beyond the screen",
         nullptr,
         [] { fill_box(0, 470, 10, 900, 4); },
         {470, 479}},
        {"a circle", nullptr, [] { draw_circle(100, 100, 10, 5); }, {90, 110}},
        {"a flood fill inside a box",
         [] { draw_box(200, 300, 240, 320, 6); },
         [] { flood_fill(220, 310, 6); },
         {301, 319}},
        {"a block", nullptr, [&] { stamp_block(30, 70, three_rows); }, {70, 72}},
        {"a block beyond the view's foot",
         [] { set_view(0, 0, 639, 71); },
         [&] { stamp_block(30, 70, three_rows); },
         {70, 71}},
        {"a block beside the view", [] { set_view(0, 0, 20, 479); },
         [&] { stamp_block(30, 70, three_rows); }, no_rows},
        {"text on row 2", [] { set_text_pos(2, 5); }, [] { print_text("ab"); }, {16, 31}},
        {"a turtle's line", [] { set_pixel(100, 50, 1); }, [] { turtle_draw("D10"); }, {50, 60}},
        {"a cleared view", [] { set_view(0, 100, 639, 150); }, [] { clear_screen(); }, {100, 150}},
        {"a cleared screen", nullptr, [] { clear_screen(); }, every_row},
        {"the screen mode", nullptr, [] { set_screen_mode(); }, every_row},
        {"reads and the palette", nullptr,
         [] {
             // A new palette alters no pixel, so it marks nothing here; the window has to notice
             // it by other means, as ANewPaletteUploadsEveryRow checks.
             get_pixel(3, 7);
             capture_block(0, 0, 10, 10);
             set_palette(3, 63, 0, 0);
         },
         no_rows},
    };
    // Each case starts from set_screen_mode(), which must undo the view a former case set: the
    // plain line expects rows 10 to 20 right after a view that began at row 100.
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(c.what);
        set_screen_mode();
        if (c.before) c.before();
        // Setting the mode marks every row, which would hide what the drawing marks unless taken
        // first.
        take_changed_rows();
        c.draw();
        EXPECT_EQ(take_changed_rows(), c.rows);
        EXPECT_EQ(take_changed_rows(), no_rows) << "taking them starts afresh";
    }
    // The view outlives this test, so it is put back for whatever runs next in the process.
    reset_view();
}

// The marks are a single span, so rows between drawings count too: 200, 100, 150 and then 300 to
// 310 give 100 to 310, whatever the order.
TEST(WindowFrames, TwoDrawingsMarkTheRowsFromTheHighestToTheLowest) {
    set_screen_mode();
    take_changed_rows();
    set_pixel(0, 200, 1);
    set_pixel(0, 100, 1);
    set_pixel(0, 150, 1);
    fill_box(0, 300, 5, 310, 2);
    EXPECT_EQ(take_changed_rows(), (RowSpan{100, 310}));
}

// Sharp, the backend draws the window's surface itself; smooth, SDL's renderer draws the window
// from its texture. Either takes only what changed.
class WindowFramesTest : public ::testing::TestWithParam<bool> {
  protected:
    // Settles after setting the mode so that the first frames are already in the log when a test
    // body begins; tests that want only their own frames call since() first.
    void SetUp() override {
        WindowOptions options;
        options.frame_log = &log_;
        options.smooth = GetParam();
        backend_ = open_test_window(std::move(options));
        ASSERT_NE(backend_, nullptr);
        set_screen_mode();
        settle();
    }
    // Runs even when an assertion in SetUp failed, so there may be no backend to finish.
    void TearDown() override {
        if (backend_) finish_window(backend_);
    }

    // Emulated time is paced, so the wall clock passes a good many frames meanwhile.
    static void settle() {
        // Polling has to carry emulated time forward for this loop to end, and the services due on
        // the way do the converting and presenting.
        const std::int64_t until = emulated_ns() + 150 * ms;
        while (emulated_ns() < until) poll_key();
    }

    // The uploads and presents since the last call.
    FrameLog since() {
        FrameLog news;
        // The log only grows, so the news is its tail past the last mark: with 3 uploads seen and
        // 5 logged, the last two are copied.
        news.uploads.assign(log_.uploads.begin() + std::ptrdiff_t(uploads_seen_),
                            log_.uploads.end());
        news.presents = log_.presents - presents_seen_;
        uploads_seen_ = log_.uploads.size();
        presents_seen_ = log_.presents;
        return news;
    }

    // The backend writes here through a plain pointer, so the log is declared before backend_ and
    // destroyed after it.
    FrameLog log_;
    std::size_t uploads_seen_ = 0;
    int presents_seen_ = 0;
    std::unique_ptr<Backend> backend_;
};

TEST_P(WindowFramesTest, TheFirstFrameUploadsTheWholeScreen) {
    const FrameLog first = since();
    ASSERT_FALSE(first.uploads.empty());
    EXPECT_EQ(first.uploads.front(), std::vector<RowSpan>{every_row});
    EXPECT_GE(first.presents, 1);
}

// The first since() throws away the opening frames.
TEST_P(WindowFramesTest, NothingDrawnIsNeitherUploadedNorPresented) {
    since();
    settle();
    const FrameLog idle = since();
    EXPECT_TRUE(idle.uploads.empty());
    EXPECT_EQ(idle.presents, 0);
}

// Rows drawn over with what they held already are not shown again; those that changed are, in
// runs of neighbouring rows.
TEST_P(WindowFramesTest, OnlyTheRowsThatChangedAreUploaded) {
    since();
    // Colour 0 over the cleared screen marks rows 150 to 160 without changing them, so only row
    // 100 and rows 200 to 210 may be uploaded.
    set_pixel(5, 100, 12);
    fill_box(0, 150, 20, 160, 0);
    fill_box(0, 200, 20, 210, 9);
    settle();
    const FrameLog drawn = since();
    ASSERT_FALSE(drawn.uploads.empty());
    // Flattened because a service may fall between two drawings and split them over several
    // uploads. Repeats are kept, so a row converted twice fails the comparison.
    std::vector<int> rows;
    for (const std::vector<RowSpan>& runs : drawn.uploads)
        for (const RowSpan& run : runs)
            for (int y = run.first; y <= run.last; ++y) rows.push_back(y);
    std::vector<int> changed = {100};
    for (int y = 200; y <= 210; ++y) changed.push_back(y);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, changed);
    EXPECT_EQ(drawn.presents, int(drawn.uploads.size())) << "each upload shown once";
}

// No pixel holds colour 12 here, yet all rows are converted again, once.
TEST_P(WindowFramesTest, ANewPaletteUploadsEveryRow) {
    since();
    set_palette(12, 0, 63, 0);
    settle();
    const FrameLog recoloured = since();
    ASSERT_EQ(recoloured.uploads.size(), 1u);
    EXPECT_EQ(recoloured.uploads.front(), std::vector<RowSpan>{every_row});
}

// An exposed window needs its picture shown again, but the converted pixels still hold, so one
// present is enough.
TEST_P(WindowFramesTest, AWindowEventPresentsAgainWithoutAnUpload) {
    since();
    push_window_event(SDL_WINDOWEVENT_EXPOSED);
    settle();
    const FrameLog redrawn = since();
    EXPECT_TRUE(redrawn.uploads.empty());
    EXPECT_EQ(redrawn.presents, 1);
}

// Rows uploaded at different times must land where they belong and leave the others be.
TEST_P(WindowFramesTest, RowsUploadedApartShowTogether) {
    set_pixel(20, 10, 12);
    settle();
    set_pixel(30, 300, 10);
    settle();
    // SDL counts window ids from 1, so this expects the backend's window to be the first.
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    auto shown = [&](int x, int y) { return shown_colour(window, x, y); };
    EXPECT_EQ(shown(20, 10), 0xff5555u);
    EXPECT_EQ(shown(30, 300), 0x55ff55u);
    // Neighbours of the two pixels must stay black, which catches rows landing one off.
    EXPECT_EQ(shown(21, 10), 0x000000u);
    EXPECT_EQ(shown(30, 299), 0x000000u);
}

// Runs every WindowFramesTest twice, with smooth false and then true, and names each run after the
// way it draws.
INSTANTIATE_TEST_SUITE_P(Drawn, WindowFramesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ThroughTheRenderer" : "OnTheSurface";
                         });

} // namespace
