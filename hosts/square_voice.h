// The speaker's square wave, made band-limited so that high notes do not alias, with short
// ramps where a sound starts and stops so that its edges do not click.
#pragma once

#include <map>
#include <vector>

class SquareVoice {
  public:
    SquareVoice(int sample_rate, float level);

    // Renders `count` samples of a square wave of `frequency` hertz, 0 for silence. The phase and
    // the level ramp carry on from one call to the next, so a sound may be cut into pieces.
    void render(float* out, int count, int frequency);
    // True once a sound's ramp has fallen to nothing: what follows is silence until the next.
    bool at_rest() const { return envelope_ == 0; }

  private:
    const std::vector<float>& wave_for(int frequency);

    int sample_rate_;
    float level_;
    float ramp_step_;
    double phase_ = 0;   // 0 <= phase < 1, in cycles
    float envelope_ = 0; // 0 silent .. 1 sounding
    int frequency_ = 0;  // the last frequency sounded; it goes on while the ramp falls
    std::map<int, std::vector<float>> waves_; // one cycle by its number of odd harmonics
};
