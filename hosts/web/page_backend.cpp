#include "hosts/web/page_backend.h"

#include "hosts/frame_pacing.h"
#include "hosts/pacing.h"
#include "hosts/unshown_rows.h"
#include "hosts/web/page_keys.h"
#include "hosts/web/page_pads.h"
#include "hosts/web/page_sound.h"
#include "machine/asked_keys.h"
#include "machine/keyboard_feed.h"
#include "machine/machine.h"
#include "machine/screen.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

namespace {

// A wait with no end in sight (the title, a menu, a prompt) sleeps until an event, or at most
// this long: a wake costs the browser a task of its own, each more than a window's, and every
// event that can end such a wait wakes the page (a key, a touch control, a controller, the tab
// hidden or shown), as does a click or a touch that lets the controllers be looked at.
constexpr std::int64_t longest_page_sleep_ns = 60'000'000'000;

// The canvas's ImageData is R, G, B, A in memory: little-endian, red in the low byte.
Colours palette_colours() {
    return palette_pixels(0, 8, 16);
}

std::int64_t wall_ns() {
    return static_cast<std::int64_t>(emscripten_get_now() * 1e6);
}

std::int64_t whole_ms(std::int64_t ns) {
    return (ns + 999'999) / 1'000'000;
}

// Sleeps in the browser, which meanwhile runs its events; rounded up to whole milliseconds, so
// that a short wait is a sleep too and never a busy loop.
void sleep_ns(std::int64_t ns) {
    emscripten_sleep(static_cast<unsigned>(whole_ms(ns)));
}

// clang-format off
// Sleeps as sleep_ns does, or until a key is pressed or given by the page's touch controls
// (Module.tundoWake), the tab is hidden or shown or, when `pads` is true, a controller comes,
// whichever is first. The game's own listener of keys, registered before, has taken the key by
// then.
EM_ASYNC_JS(void, sleep_until_event, (double ms, bool pads), {
    await new Promise((resolve) => {
        const done = () => {
            clearTimeout(timer);
            Module.tundoWake = null;
            document.removeEventListener("keydown", done, true);
            document.removeEventListener("visibilitychange", done, true);
            if (pads) removeEventListener("gamepadconnected", done, true);
            resolve();
        };
        const timer = setTimeout(done, ms);
        Module.tundoWake = done;
        document.addEventListener("keydown", done, true);
        document.addEventListener("visibilitychange", done, true);
        if (pads) addEventListener("gamepadconnected", done, true);
    });
});
// clang-format on

bool page_hidden() {
    EmscriptenVisibilityChangeEvent visibility;
    return emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
           visibility.hidden;
}

// Alt+Enter as in the window, and F11, which the browser would otherwise take for its own
// whole screen, one that leaves the page around the canvas.
bool switches_screen(const EmscriptenKeyboardEvent& event) {
    return (std::strcmp(event.key, "Enter") == 0 && event.altKey) ||
           std::strcmp(event.key, "F11") == 0;
}

// clang-format off
// The canvas's stage, not the canvas, fills the screen, so that the page still scales the picture
// by a whole number there; the same key or double-click brings the page back, as Escape does.
EM_JS(void, switch_whole_screen, (), {
    const stage = document.getElementById("stage");
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
});

EM_JS(void, wake_page, (), {
    if (Module.tundoWake) Module.tundoWake();
});

// The page's touch controls show the keys the prompt on show takes (machine/asked_keys.h), and
// give way to the keyboard and the controllers once either is used (web/tundo_touch.js).
EM_JS(void, show_asked_keys, (const char* keys), {
    if (Module.tundoAsked) Module.tundoAsked(UTF8ToString(keys));
});

EM_JS(void, pads_used, (), {
    if (Module.tundoPadUsed) Module.tundoPadUsed();
});

// The rows from `first` on, whole, hold the pixels; of them only the columns from `left` on,
// `width` of them, go on the canvas, so that the browser composites only what changed.
EM_JS(void, put_on_canvas, (const void* pixels, int first, int count, int left, int width), {
    const context = Module.canvas.tundoContext;
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels + first * 640 * 4, count * 640 * 4);
    context.putImageData(new ImageData(bytes, 640, count), 0, first, left, 0, width, count);
});
// clang-format on

class PageBackend : public Backend {
  public:
    explicit PageBackend(std::unique_ptr<ScriptPlayer> replay);
    ~PageBackend() override;
    void service() override;
    std::int64_t idle(std::int64_t until_ns) override;
    void finish(int) override {}
    void sound_queued(const SoundEntry& entry) override { sound_.queued(entry); }
    void touch_key(const char* name);
    void allow_pads();

  private:
    static EM_BOOL key_down(int, const EmscriptenKeyboardEvent* event, void* backend);
    static EM_BOOL mouse_down(int, const EmscriptenMouseEvent*, void* backend);
    static EM_BOOL double_click(int, const EmscriptenMouseEvent*, void*);
    void look_at_pads();
    void take_keys();
    void show_asked();
    void stand_still_while_hidden();
    bool frame_pending();
    void show_frame();

    std::unique_ptr<ScriptPlayer> replay_;
    std::deque<PageKey> keys_; // come since the last service
    PagePads pads_;
    PageSound sound_{emulated_ns()};
    UnshownRows unshown_;
    ShownFrame shown_frame_; // what the canvas shows, by which only what changed is put on it
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(screen_width * screen_height);
    std::int64_t origin_ns_ = 0;
    std::int64_t next_frame_ns_ = 0;
    std::uint64_t asked_shown_ = 0;
    // When the replay's next command is due: no sleep goes past it.
    std::int64_t replay_due_ns_ = std::numeric_limits<std::int64_t>::max();
};

// The page has one backend at a time, which its touch controls reach through the functions
// exported below.
PageBackend* open_page = nullptr;

PageBackend::PageBackend(std::unique_ptr<ScriptPlayer> replay)
    : replay_(std::move(replay)), origin_ns_(wall_ns() - emulated_ns()) {
    open_page = this;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, key_down);
    emscripten_set_mousedown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, mouse_down);
    emscripten_set_dblclick_callback("#screen", this, false, double_click);
}

PageBackend::~PageBackend() {
    open_page = nullptr;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    emscripten_set_mousedown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    emscripten_set_dblclick_callback("#screen", nullptr, false, nullptr);
}

EM_BOOL PageBackend::mouse_down(int, const EmscriptenMouseEvent*, void* backend) {
    PageSound::allow();
    static_cast<PageBackend*>(backend)->allow_pads();
    return EM_FALSE;
}

EM_BOOL PageBackend::double_click(int, const EmscriptenMouseEvent*, void*) {
    switch_whole_screen();
    return EM_TRUE;
}

// The browser's own use of a key is prevented only for the keys the game takes.
EM_BOOL PageBackend::key_down(int, const EmscriptenKeyboardEvent* event, void* backend) {
    PageSound::allow();
    auto& page = *static_cast<PageBackend*>(backend);
    page.allow_pads();
    if (switches_screen(*event)) {
        if (!event->repeat) switch_whole_screen();
        return EM_TRUE;
    }
    PageKey key = page_key(*event);
    if (key.kind == PageKey::Kind::none) return EM_FALSE;
    if (!page.replay_) page.keys_.push_back(std::move(key));
    return EM_TRUE;
}

void PageBackend::touch_key(const char* name) {
    if (replay_) return;
    EmscriptenKeyboardEvent event{};
    std::strncpy(event.key, name, sizeof event.key - 1);
    PageKey key = page_key(event);
    if (key.kind == PageKey::Kind::none) return;
    keys_.push_back(std::move(key));
    wake_page();
}

// A wait asleep wakes to listen for the controllers from now on.
void PageBackend::allow_pads() {
    if (pads_.allowed()) return;
    pads_.allow();
    wake_page();
}

void PageBackend::service() {
    stand_still_while_hidden();
    std::int64_t wall = wall_ns();
    origin_ns_ = pacing_origin(emulated_ns(), wall, origin_ns_);
    sound_.render_until(emulated_ns(), emulated_ns() - (wall - origin_ns_));
    keep_pace(
        wall, origin_ns_, next_frame_ns_, wall_ns, [this] { return frame_pending(); },
        [this] { show_frame(); }, sleep_ns);
    look_at_pads();
    take_keys();
    show_asked();
    std::int64_t next_ns = emulated_ns() + (sound_.sounding() ? sounding_step_ns : frame_period_ns);
    if (replay_) {
        const std::optional<std::int64_t> due = replay_->run_due();
        if (!due) {
            show_frame();
            end_program(0);
        }
        next_ns = std::min(next_ns, *due);
        replay_due_ns_ = *due;
    }
    service_at(next_ns);
}

// The game waits and nothing changes before until_ns: the page shows what changed, then sleeps
// until emulated time is due on the wall clock, or until a key comes, which a service then takes
// at the emulated time it came, or the tab is hidden. A replay sleeps so too, as a game played
// does, up to the service that gives its next press at the emulated time recorded. A sounding
// queue keeps its regular services instead.
std::int64_t PageBackend::idle(std::int64_t until_ns) {
    const std::int64_t now = emulated_ns();
    const std::int64_t horizon = std::min({until_ns, now + longest_page_sleep_ns, replay_due_ns_});
    if (sound_.sounding() || horizon - now < shortest_idle_sleep_ns) return until_ns;
    show_frame();
    show_asked();
    origin_ns_ = pacing_origin(now, wall_ns(), origin_ns_);
    std::int64_t resume = horizon;
    for (std::int64_t left; (left = origin_ns_ + horizon - wall_ns()) > 0;) {
        // The browser sends no events for a controller's buttons: with one there, a frame at
        // a time.
        sleep_until_event(double(whole_ms(pads_.any() ? std::min(left, frame_period_ns) : left)),
                          pads_.allowed());
        look_at_pads();
        if (!keys_.empty() || page_hidden()) {
            resume = std::clamp(wall_ns() - origin_ns_, now + 1, horizon);
            break;
        }
    }
    service_at(resume);
    return resume;
}

// The controllers are looked at each service, and each frame while the game waits, as the keys
// are taken; what they gave joins the keys in the order it came. A replay takes none.
void PageBackend::look_at_pads() {
    if (replay_) return;
    std::vector<std::string> given = pads_.look();
    if (!given.empty()) pads_used();
    for (std::string& key : given) keys_.push_back({PageKey::Kind::key, std::move(key)});
}

void PageBackend::show_asked() {
    if (asked_keys_changes() == asked_shown_) return;
    asked_shown_ = asked_keys_changes();
    show_asked_keys(asked_keys());
}

void PageBackend::take_keys() {
    for (; !keys_.empty(); keys_.pop_front()) {
        if (keys_.front().kind == PageKey::Kind::key)
            deliver_key(keys_.front().key);
        else
            deliver_press();
    }
}

// The whole machine stands still while nobody can see it; the keys pressed meanwhile are not
// the game's, and the wall time that passed is kept out of the pacing.
void PageBackend::stand_still_while_hidden() {
    if (!page_hidden()) return;
    const std::int64_t hidden_at = wall_ns();
    sound_.pause();
    while (page_hidden()) sleep_until_event(double(whole_ms(longest_page_sleep_ns)), false);
    sound_.resume();
    keys_.clear();
    const std::int64_t hidden_ns = wall_ns() - hidden_at;
    origin_ns_ += hidden_ns;
    next_frame_ns_ += hidden_ns;
}

bool PageBackend::frame_pending() {
    return unshown_.gather(palette_colours());
}

void PageBackend::show_frame() {
    if (!screen_mode_entered()) return;
    const Colours colours = palette_colours();
    if (!frame_pending()) return;
    const bool all = unshown_.recoloured(colours);
    for (const ChangedRun& run :
         shown_frame_.changed_runs(all ? RowSpan{0, screen_height - 1} : unshown_.rows(), all)) {
        convert_rows(run.rows, colours,
                     pixels_.data() + std::ptrdiff_t{run.rows.first} * screen_width,
                     screen_width * 4);
        put_on_canvas(pixels_.data(), run.rows.first, run.rows.last - run.rows.first + 1,
                      run.first_column, run.last_column - run.first_column + 1);
    }
    unshown_.shown(colours);
}

} // namespace

// A key of the page's touch controls, by the browser's name of the key it stands for: the key
// the keyboard's key of that name gives, taken as the keyboard's are.
extern "C" EMSCRIPTEN_KEEPALIVE void page_touch_key(const char* name) {
    if (open_page) open_page->touch_key(name);
}

// A touch on the page away from its touch controls, which play without a controller: from now
// on the controllers are looked at, as after a key or a click (web/tundo_touch.js).
extern "C" EMSCRIPTEN_KEEPALIVE void page_allow_pads() {
    if (open_page) open_page->allow_pads();
}

std::unique_ptr<Backend> open_page_backend(std::unique_ptr<ScriptPlayer> replay) {
    return std::make_unique<PageBackend>(std::move(replay));
}
