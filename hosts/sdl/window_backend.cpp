#include "hosts/sdl/window_backend.h"

#include "hosts/frame_pacing.h"
#include "hosts/key_recorder.h"
#include "hosts/pacing.h"
#include "hosts/screenshot.h"
#include "hosts/sdl/audio_out.h"
#include "hosts/sdl/driver_choice.h"
#include "hosts/sdl/game_pads.h"
#include "hosts/sdl/key_events.h"
#include "hosts/sdl/key_map.h"
#include "hosts/sdl/pause_notice.h"
#include "hosts/sdl/renderer_choice.h"
#include "hosts/sdl/window_manager.h"
#include "hosts/sdl/window_surface.h"
#include "hosts/unshown_rows.h"
#include "machine/machine.h"
#include "machine/screen.h"
#include "machine/screen_state.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// How long after a sound's end the audio still has its tail to render.
constexpr std::int64_t sound_tail_ns = 30'000'000;
// A wait is not slept through for more than this at once, so that one with no end in sight
// still wakes now and then; a wake costs the window next to nothing.
constexpr std::int64_t longest_idle_sleep_ns = 1'000'000'000;
constexpr int largest_opening_scale = 3;

std::int64_t wall_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The largest whole-number scale of the screen that fits the desktop, so pixels stay sharp.
int opening_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return std::clamp(std::min(usable.w / screen_width, usable.h / screen_height), 1,
                      largest_opening_scale);
}

// Without a display SDL falls back to drivers that show nothing, and a game nobody can see would
// run for ever. Those serve only when asked for by name, as the tests and figures do.
bool invisible_driver_not_asked_for() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string names = asked ? asked : "";
    for (std::size_t start = 0; start <= names.size();) {
        const std::size_t comma = std::min(names.find(',', start), names.size());
        if (SDL_strcasecmp(names.substr(start, comma - start).c_str(), driver) == 0) return false;
        start = comma + 1;
    }
    return true;
}

// The keys the backend keeps for itself.
bool switches_screen(const SDL_Keysym& key) {
    return key.sym == SDLK_F11 ||
           ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT));
}

bool leaves_window(Uint8 window_event) {
    return window_event == SDL_WINDOWEVENT_FOCUS_LOST ||
           window_event == SDL_WINDOWEVENT_MINIMIZED || window_event == SDL_WINDOWEVENT_HIDDEN;
}

// The texture's pixels are ARGB8888.
Colours palette_colours() {
    return palette_pixels(16, 8, 0);
}

class WindowBackend : public Backend {
  public:
    explicit WindowBackend(WindowOptions options)
        : options_(std::move(options)), audio_(volume_level(options_.volume)) {}
    ~WindowBackend() override { release(); }

    bool open();
    bool no_display() const { return no_display_; }
    void service() override;
    void finish(int) override {
        if (options_.recorder) options_.recorder->finish();
        release();
    }
    void sound_queued(const SoundEntry& entry) override {
        audio_.queued(entry);
        sounding_until_ns_ = std::max(sounding_until_ns_, entry.end_ns + sound_tail_ns);
    }
    std::int64_t idle(std::int64_t until_ns) override;

  private:
    void read_events();
    void wait_for_events(std::int64_t ns);
    void handle(const SDL_Event& event);
    void handle_paused(const SDL_Event& event);
    bool handle_own_key(const SDL_KeyboardEvent& event);
    void stay_paused();
    void switch_screen();
    bool whole_screen() const;
    bool set_whole_screen(bool whole);
    bool set_own_whole_screen(bool whole);
    void window_event(const SDL_WindowEvent& event);
    void resized(int width, int height);
    bool frame_pending();
    void show_frame();
    bool draw_on_surface(const Colours& colours);
    bool draw_with_renderer(const Colours& colours);
    const std::vector<ChangedRun>& changed_runs(const Colours& colours);
    bool upload(const std::vector<RowSpan>& runs, const Colours& colours);
    void log_uploads(const std::vector<RowSpan>& runs);
    void release();

    WindowOptions options_;
    bool sdl_started_ = false;
    bool no_display_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* notice_ = nullptr;
    KeyEvents keys_{options_.turn_keys};
    GamePads pads_;
    AudioOut audio_;
    UnshownRows unshown_;    // what the window has still to show
    ShownFrame shown_frame_; // what it shows, by which the rows that changed are told
    // With SDL's software renderer at whole-number scales, the backend draws the window's surface
    // itself (window_surface), and the renderer only the paused frames over it.
    bool on_surface_ = false;
    SDL_Surface* surface_ = nullptr;
    // What the window draws from (its surface, or the renderer's texture) does not hold the
    // screen: to begin with, after the window's size or mode changed, after the paused frame was
    // drawn over the surface, or after a failed upload.
    bool picture_lost_ = true;
    bool window_changed_ = true;
    bool shown_ = false;
    int scale_ = 0; // the window's whole-number scale, as last opened or resized
    // The whole screen made by the backend itself, where no window manager would make it; and
    // the window's place and size before, to go back to.
    bool own_whole_screen_ = false;
    SDL_Rect windowed_{};
    bool paused_ = false;
    // The key that ended a pause, while it is held: its repeats are the pause's, not the game's.
    SDL_Scancode resume_key_ = SDL_SCANCODE_UNKNOWN;
    // The last key down was that key or a repeat of it, so the text that follows is not the game's.
    bool swallowing_text_ = false;
    std::int64_t origin_ns_ = 0;
    std::int64_t next_frame_ns_ = 0;
    std::int64_t sounding_until_ns_ = 0; // emulated time until which the audio has work
    std::int64_t replay_due_ns_ = 0;     // when the replay's next command is due
};

bool WindowBackend::open() {
    choose_video_drivers();
    SettledRenderer settled(options_.renderer, options_.renderer_memory);
    const RendererChoice renderer_kind = settled.kind();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    settled.display_taken();
    sdl_started_ = true;
    no_display_ = invisible_driver_not_asked_for();
    if (no_display_) return false;
    const int scale = options_.scale > 0 ? options_.scale : opening_scale();
    scale_ = scale;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow("TUNDO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               screen_width * scale, screen_height * scale, flags);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, screen_width, screen_height);
    // Still hidden, the window is first shown on the whole screen.
    if (options_.fullscreen && !set_whole_screen(true)) return false;
    renderer_ =
        create_renderer(window_, renderer_kind, options_.renderer == RendererChoice::automatic);
    if (!renderer_) return false;
    // SDL's software renderer draws on the window's surface, which it has made by now; any other
    // renderer must never have one made.
    SDL_RendererInfo info;
    if (!options_.smooth && SDL_GetRendererInfo(renderer_, &info) == 0 &&
        std::strcmp(info.name, "software") == 0) {
        const SDL_Surface* surface = SDL_GetWindowSurface(window_);
        on_surface_ = surface && surface->format->BytesPerPixel == 4;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screen_width, screen_height);
    if (!texture_) return false;
    // Whole-number scales of the display's own pixels, black borders round them; or, smooth, the
    // largest fit at any scale, filtered.
    const bool sharp = !options_.smooth;
    const SDL_ScaleMode scale_mode = sharp ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    notice_ = make_pause_notice(renderer_, scale_mode);
    if (!notice_ || SDL_SetTextureScaleMode(texture_, scale_mode) != 0 ||
        SDL_RenderSetLogicalSize(renderer_, screen_width, screen_height) != 0 ||
        SDL_RenderSetIntegerScale(renderer_, sharp ? SDL_TRUE : SDL_FALSE) != 0 ||
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE) != 0)
        return false;
    SDL_StartTextInput();
    // Without controllers the game is still played from the keyboard.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) pads_.open();
    if (options_.audio_log) audio_.keep_log(options_.audio_log);
    if (options_.volume > 0) audio_.open(emulated_ns());
    origin_ns_ = wall_ns() - emulated_ns();
    return true;
}

void WindowBackend::service() {
    std::int64_t wall = wall_ns();
    origin_ns_ = pacing_origin(emulated_ns(), wall, origin_ns_);
    audio_.render_until(emulated_ns(), emulated_ns() - (wall - origin_ns_));
    const bool events_read = keep_pace(
        wall, origin_ns_, next_frame_ns_, wall_ns, [this] { return frame_pending(); },
        [this] { show_frame(); }, [this](std::int64_t ns) { wait_for_events(ns); });
    // A wait has read the events already; reading them again would only cost the host.
    if (!events_read) read_events();
    const bool sounding = audio_.is_open() && sounding_until_ns_ > emulated_ns();
    std::int64_t next_ns = emulated_ns() + (sounding ? sounding_step_ns : frame_period_ns);
    if (options_.replay) {
        const std::optional<std::int64_t> due = options_.replay->run_due();
        if (!due) end_program(0);
        replay_due_ns_ = *due;
        next_ns = std::min(next_ns, *due);
    }
    service_at(next_ns);
}

// The game waits and nothing changes before until_ns, nor before a replay's next command: the
// window shows what changed, then sleeps until emulated time is due on the wall clock, or until
// an event comes, which a service then takes at the emulated time it came. A sounding queue keeps
// its regular services instead.
std::int64_t WindowBackend::idle(std::int64_t until_ns) {
    const std::int64_t now = emulated_ns();
    const bool sounding = audio_.is_open() && sounding_until_ns_ > now;
    std::int64_t horizon = std::min(until_ns, now + longest_idle_sleep_ns);
    if (options_.replay) horizon = std::min(horizon, replay_due_ns_);
    if (sounding || horizon - now < shortest_idle_sleep_ns) return until_ns;
    show_frame();
    origin_ns_ = pacing_origin(now, wall_ns(), origin_ns_);
    std::int64_t resume = horizon;
    for (std::int64_t left; (left = origin_ns_ + horizon - wall_ns()) > 0;) {
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>((left + 999'999) / 1'000'000))) {
            resume = std::clamp(wall_ns() - origin_ns_, now + 1, horizon);
            break;
        }
    }
    service_at(resume);
    return resume;
}

void WindowBackend::read_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    keys_.settle();
    if (paused_) stay_paused();
}

// Sleeps for ns or until an event comes. The wait is rounded up to whole milliseconds, so that
// a wait shorter than one is a sleep too and never a busy loop.
void WindowBackend::wait_for_events(std::int64_t ns) {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, static_cast<int>((ns + 999'999) / 1'000'000))) return;
    handle(event);
    read_events();
}

void WindowBackend::handle(const SDL_Event& event) {
    if (paused_) {
        handle_paused(event);
        return;
    }
    if (pads_.handle(event, !options_.replay)) return;
    switch (event.type) {
    case SDL_QUIT:
        end_program(0);
    case SDL_KEYDOWN:
        swallowing_text_ = event.key.repeat && event.key.keysym.scancode == resume_key_;
        if (!swallowing_text_ && !handle_own_key(event.key) && !options_.replay)
            keys_.key_down(event.key);
        break;
    case SDL_KEYUP:
        if (event.key.keysym.scancode == resume_key_) resume_key_ = SDL_SCANCODE_UNKNOWN;
        break;
    case SDL_TEXTINPUT:
        if (!swallowing_text_ && !options_.replay) keys_.text_input(event.text.text);
        break;
    case SDL_WINDOWEVENT:
        window_event(event.window);
        // Until the game shows the window it is hidden and has no focus, which is no pause.
        if (options_.pause_when_inactive && shown_ && leaves_window(event.window.event))
            paused_ = true;
        break;
    case SDL_RENDER_TARGETS_RESET:
        window_changed_ = true;
        break;
    default:
        break;
    }
}

// Paused, the game is given nothing: a key or a click only ends the pause, and the window's own
// keys still do their work.
void WindowBackend::handle_paused(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        end_program(0);
    case SDL_KEYDOWN:
        // A modifier alone does not end it: coming back with Alt+Tab, the window finds Alt down.
        if (event.key.repeat || is_modifier_key(event.key.keysym.sym) || handle_own_key(event.key))
            break;
        resume_key_ = event.key.keysym.scancode;
        swallowing_text_ = true;
        paused_ = false;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_CONTROLLERBUTTONDOWN:
        paused_ = false;
        break;
    case SDL_WINDOWEVENT:
        window_event(event.window);
        break;
    case SDL_RENDER_TARGETS_RESET:
        window_changed_ = true;
        break;
    default:
        // A controller plugged in or pulled out.
        pads_.handle(event, false);
        break;
    }
}

bool WindowBackend::handle_own_key(const SDL_KeyboardEvent& event) {
    if (switches_screen(event.keysym)) {
        if (!event.repeat) switch_screen();
        return true;
    }
    if (event.keysym.sym != SDLK_F12) return false;
    if (event.repeat) return true;
    std::string reason;
    const std::string name = save_screenshot(reason);
    if (name.empty())
        std::fprintf(stderr, "tundo: no screenshot: %s\n", reason.c_str());
    else
        std::fprintf(stderr, "tundo: screenshot %s\n", name.c_str());
    return true;
}

// The whole machine stands still in here, the game and its clock and its sound, showing the
// picture dimmed under a notice, until the pause ends. The wall time it took is kept out of the
// pacing, so the game goes on as though none had passed.
void WindowBackend::stay_paused() {
    const std::int64_t paused_at = wall_ns();
    audio_.pause();
    window_changed_ = true;
    while (paused_) {
        show_frame();
        SDL_Event event;
        // With events broken, the game goes on rather than wait for one in vain.
        if (!SDL_WaitEvent(&event)) break;
        handle(event);
    }
    paused_ = false;
    const std::int64_t paused_ns = wall_ns() - paused_at;
    origin_ns_ += paused_ns;
    next_frame_ns_ += paused_ns;
    window_changed_ = true;
    audio_.resume();
}

void WindowBackend::switch_screen() {
    const bool to_whole = !whole_screen();
    if (!set_whole_screen(to_whole)) return;
    if (options_.remember) options_.remember("fullscreen", to_whole ? "true" : "false");
}

bool WindowBackend::whole_screen() const {
    return own_whole_screen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
}

// SDL's whole screen asks the window manager for it. Where none runs, nobody would move or size
// the window, while SDL drew as though it filled the screen: the backend then makes the whole
// screen itself, and goes back from it so too.
bool WindowBackend::set_whole_screen(bool whole) {
    if (own_whole_screen_ || (whole && !window_manager_runs(window_))) {
        if (!set_own_whole_screen(whole)) return false;
    } else if (SDL_SetWindowFullscreen(window_, whole ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        return false;
    }
    SDL_ShowCursor(whole ? SDL_DISABLE : SDL_ENABLE);
    window_changed_ = true;
    picture_lost_ = true;
    return true;
}

// Without a window manager the X server moves and sizes a window as asked, and it has no
// borders to take off.
bool WindowBackend::set_own_whole_screen(bool whole) {
    if (whole) {
        SDL_Rect display;
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) != 0)
            return false;
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    } else {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    own_whole_screen_ = whole;
    return true;
}

// Paused or not, the window is drawn again, and a new size may be remembered.
void WindowBackend::window_event(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        resized(event.data1, event.data2);
        picture_lost_ = true;
    }
    window_changed_ = true;
}

// The whole-number scale nearest the window's new size; the whole screen's size is not one.
void WindowBackend::resized(int width, int height) {
    if (whole_screen()) return;
    const double fit = std::min(double(width) / screen_width, double(height) / screen_height);
    const int scale = std::clamp(int(std::lround(fit)), 1, largest_window_scale);
    if (scale == scale_) return;
    scale_ = scale;
    if (options_.remember) options_.remember("scale", std::to_string(scale));
}

// Gathers the rows drawn since the last look; true when rows, the palette or the window changed
// since the window was last shown.
bool WindowBackend::frame_pending() {
    return unshown_.gather(palette_colours()) || window_changed_;
}

void WindowBackend::show_frame() {
    if (!screen_mode_entered()) return;
    if (!shown_) {
        SDL_ShowWindow(window_);
        shown_ = true;
    }
    const Colours colours = palette_colours();
    if (!frame_pending()) return;
    if (!(on_surface_ && !paused_ ? draw_on_surface(colours) : draw_with_renderer(colours))) return;
    window_changed_ = false;
    if (!options_.frame_log) return;
    ++options_.frame_log->presents;
    if (paused_) ++options_.frame_log->paused_presents;
    if (options_.frame_log->presented) options_.frame_log->presented();
}

// What changed, scaled into the window's surface and sent, and no more; the whole window where
// the surface was lost (cleared to black first) or the window changed. False when nothing was
// sent. A surface too small for the screen, on a whole screen smaller than it, is the
// renderer's.
bool WindowBackend::draw_on_surface(const Colours& colours) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    if (surface->w < screen_width || surface->h < screen_height) return draw_with_renderer(colours);
    if (surface != surface_) picture_lost_ = true;
    surface_ = surface;
    const bool whole = picture_lost_ || window_changed_;
    if (picture_lost_) {
        if (SDL_FillRect(surface, nullptr,
                         SDL_MapRGBA(surface->format, 0, 0, 0, SDL_ALPHA_OPAQUE)) != 0)
            return false;
    }
    const std::vector<ChangedRun>& runs = changed_runs(colours);
    const std::vector<SDL_Rect> rects =
        draw_runs(*surface, layout_on(*surface), runs, surface_colours(*surface->format));
    if (whole) return SDL_UpdateWindowSurface(window_) == 0;
    return !rects.empty() &&
           SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) == 0;
}

// The renderer clears the window, copies the texture at the screen's scale and presents it,
// with the pause notice over it while paused.
bool WindowBackend::draw_with_renderer(const Colours& colours) {
    // With the surface drawn by the backend, the texture is drawn only for the paused frames,
    // over the surface, which is then lost: it takes every row.
    const std::vector<RowSpan> rows =
        on_surface_ ? std::vector<RowSpan>{{0, screen_height - 1}} : rows_of(changed_runs(colours));
    if (on_surface_) {
        picture_lost_ = true;
        log_uploads(rows);
    }
    if (!upload(rows, colours)) {
        picture_lost_ = true;
        return false;
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    if (paused_) draw_pause_notice(renderer_, notice_);
    SDL_RenderPresent(renderer_);
    return true;
}

// What the window draws from has still to take: the runs of rows that changed since it last
// took them, all of them in new colours or where it was lost. They are then taken as shown.
const std::vector<ChangedRun>& WindowBackend::changed_runs(const Colours& colours) {
    const bool all = picture_lost_ || unshown_.recoloured(colours);
    const std::vector<ChangedRun>& runs =
        shown_frame_.changed_runs(all ? RowSpan{0, screen_height - 1} : unshown_.rows(), all);
    unshown_.shown(colours);
    picture_lost_ = false;
    log_uploads(rows_of(runs));
    return runs;
}

// Only the rows given go to the texture, converted through the palette; the rest keep theirs.
bool WindowBackend::upload(const std::vector<RowSpan>& runs, const Colours& colours) {
    for (const RowSpan& rows : runs) {
        const SDL_Rect area{0, rows.first, screen_width, rows.last - rows.first + 1};
        void* texels;
        int pitch;
        if (SDL_LockTexture(texture_, &area, &texels, &pitch) != 0) return false;
        convert_rows(rows, colours, texels, pitch);
        SDL_UnlockTexture(texture_);
    }
    return true;
}

void WindowBackend::log_uploads(const std::vector<RowSpan>& runs) {
    if (options_.frame_log && !runs.empty()) options_.frame_log->uploads.push_back(runs);
}

void WindowBackend::release() {
    audio_.close();
    pads_.close();
    if (notice_) SDL_DestroyTexture(notice_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    notice_ = nullptr;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (sdl_started_) SDL_Quit();
    sdl_started_ = false;
}

} // namespace

std::unique_ptr<Backend> open_window_backend(WindowOptions options) {
    auto backend = std::make_unique<WindowBackend>(std::move(options));
    if (!backend->open()) {
        if (backend->no_display())
            std::fprintf(stderr,
                         "tundo: no display to open a window on (is DISPLAY or WAYLAND_DISPLAY "
                         "set?)\n");
        else
            std::fprintf(stderr, "tundo: cannot open a window: %s\n", SDL_GetError());
        return nullptr;
    }
    return backend;
}
