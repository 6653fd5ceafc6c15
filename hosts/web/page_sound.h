// The sound queue heard through the browser's Web Audio: each service renders what sounded in
// emulated time since the last (hosts/sound_samples) and schedules it on the page's audio
// context, end to end, some 50 ms after its time on the wall clock. They are rendered at the
// default volume's level; the page's mute button and volume setting act on the output's gain
// (page_volume_gain), never on the game. The context rests while nothing sounds, as the window
// stops its device.
#pragma once

#include "hosts/sound_samples.h"
#include "machine/backend.h"

#include <cstdint>
#include <vector>

class PageSound {
  public:
    explicit PageSound(std::int64_t emulated_ns);

    void queued(const SoundEntry& entry) { sound_.queued(entry); }
    // True while there is sound to render.
    bool sounding() const { return !sound_.at_rest(); }
    // Renders up to `emulated_ns`, which leads the wall clock by `lead_ns`, and schedules it.
    void render_until(std::int64_t emulated_ns, std::int64_t lead_ns);
    // The machine stands still, and the sound with it, until resume.
    void pause();
    void resume();
    // A browser lets a page sound only once the player has pressed something on it.
    static void allow();

  private:
    SoundSamples sound_;
    std::vector<float> buffer_;
    std::int64_t sounded_until_ns_ = 0; // the emulated time the last samples rendered end at
};
