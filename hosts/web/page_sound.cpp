#include "hosts/web/page_sound.h"

#include "hosts/volume.h"

#include <emscripten.h>

namespace {

// A context that plays costs the browser's audio threads their work even in silence: it rests
// once the last samples handed over have played, and starts again with the next.
constexpr std::int64_t rest_after_ns = 250'000'000;

// The samples pass through the output's gain, which the page's own sound controls set
// (Module.tundoGain, web/tundo_page.js). The page is told whether the context plays
// (Module.tundoSoundState), so that it asks for a tap while it does not: before the first,
// and where the browser stopped it while the page was away (iOS), until the next. A press
// resumes a context stopped so, as it starts a new one, within its own handler.
// clang-format off
EM_JS(void, page_audio_allow, (int rate), {
    const tell = (playing) => {
        if (Module.tundoSoundState) Module.tundoSoundState(playing);
    };
    if (!Module.tundoAudio) {
        try {
            const context = new AudioContext({ sampleRate: rate });
            const output = context.createGain();
            output.gain.value = Module.tundoGain ? Module.tundoGain() : 1;
            output.connect(context.destination);
            Module.tundoAudio = { context: context, output: output, next: 0 };
            context.onstatechange = () => {
                const audio = Module.tundoAudio;
                tell(context.state === "running" || audio.resting || audio.paused);
            };
        } catch (error) {
            console.error("tundo: no sound, the game plays on silent: " + error);
            Module.tundoAudio = { context: null, next: 0 };
        }
    }
    const audio = Module.tundoAudio;
    const context = audio.context;
    if (context && !audio.resting && context.state !== "running" && !audio.paused)
        context.resume();
    tell(!context || context.state === "running" || audio.resting);
});

// The context rests while nothing sounds (rest_after_ns); a resting one schedules the samples
// handed over as a playing one does, and they play once it has started again.
EM_JS(void, page_audio_rest, (), {
    const audio = Module.tundoAudio;
    if (!audio || !audio.context || audio.paused || audio.context.state !== "running") return;
    audio.resting = true;
    audio.context.suspend();
});

// The samples end at the emulated time that is due lead seconds from now: they are played to
// end 50 ms after that, right after the ones before unless that drifted more than 20 ms off.
EM_JS(void, page_audio_play, (const float* samples, int count, int rate, double lead), {
    const audio = Module.tundoAudio;
    if (!audio || !audio.context) return;
    if (audio.resting) {
        audio.resting = false;
        audio.context.resume();
    } else if (audio.context.state !== "running") {
        return;
    }
    const context = audio.context;
    const buffer = context.createBuffer(1, count, rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.output);
    const wanted = Math.max(context.currentTime + 0.05 + lead - count / rate, context.currentTime);
    if (Math.abs(audio.next - wanted) > 0.02) audio.next = wanted;
    source.start(audio.next);
    audio.next += count / rate;
});

EM_JS(void, page_audio_pause, (int paused), {
    const audio = Module.tundoAudio;
    if (!audio || !audio.context) return;
    audio.paused = paused;
    if (paused) audio.context.suspend(); else if (!audio.resting) audio.context.resume();
});
// clang-format on

} // namespace

// The page's output gain for a volume: the samples are rendered at the default volume's level,
// so that the page sounds at the level the window's volume gives.
extern "C" EMSCRIPTEN_KEEPALIVE float page_volume_gain(int volume) {
    return volume_level(volume) / volume_level(default_volume);
}

PageSound::PageSound(std::int64_t emulated_ns) : sound_(volume_level(default_volume)) {
    sound_.start_at(emulated_ns);
}

void PageSound::render_until(std::int64_t emulated_ns, std::int64_t lead_ns) {
    if (sound_.at_rest()) {
        sound_.skip_until(emulated_ns);
        if (emulated_ns - sounded_until_ns_ >= rest_after_ns) page_audio_rest();
        return;
    }
    const std::int64_t count = sound_.render_until(emulated_ns, buffer_);
    if (count > 0)
        page_audio_play(buffer_.data(), int(count), sound_sample_rate, double(lead_ns) / 1e9);
    sounded_until_ns_ = emulated_ns;
}

void PageSound::pause() {
    page_audio_pause(1);
}

void PageSound::resume() {
    page_audio_pause(0);
}

void PageSound::allow() {
    page_audio_allow(sound_sample_rate);
}

// A touch lets the page sound as a key or a click does, from the handler of the finger's lifting,
// which is where iOS lets a page start its sound (web/tundo_touch.js).
extern "C" EMSCRIPTEN_KEEPALIVE void page_allow_sound() {
    PageSound::allow();
}
