/*
 * Checks when queued notes and tones start and end, and how long the calls that queue them take,
 * all in emulated time. RecordedSound attaches itself as the machine's backend and keeps a copy of
 * each entry it is handed; the tests compare those entries with the clock read around the call.
 * The attached backend, the music mode and state.sound_on outlive a single test, so each test
 * builds its own recorder and lets it go at the end.
 */
#include "game/sound_switch.h"
#include "game/state.h"
#include "game/tunes.h"
#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/sound.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One unit is 1/22 of a PC clock tick.
constexpr double unit_ns = 65536e9 / 1193180.0 / 22;

class RecordedSound : public Backend {
  public:
    // The wait that "mf" brings comes before attaching, so leftovers do not reach this recorder.
    // Foreground mode stays set afterwards, hence the "mb" in tests that queue a lone tone.
    RecordedSound() {
        play_music("mf"); // nothing left sounding from an earlier test
        attach_backend(this);
    }
    // Detaches so that the machine is not left with a pointer to a destroyed recorder.
    ~RecordedSound() override { attach_backend(nullptr); }
    void service() override {}
    void finish(int) override {}
    void sound_queued(const SoundEntry& entry) override { entries.push_back(entry); }

    std::vector<SoundEntry> entries;
};

std::int64_t time_of(auto action) {
    const std::int64_t start = emulated_ns();
    action();
    return emulated_ns() - start;
}

TEST(SoundQueue, ABackgroundTuneReturnsOnceQueuedAndItsNotesFollowOneAnother) {
    RecordedSound sound;
    const std::int64_t start = emulated_ns();
    const std::int64_t took = time_of([] { play_music(won_tune); });
    EXPECT_LT(took, 1'000'000) << "background mode does not wait for the notes";
    ASSERT_EQ(sound.entries.size(), 10u);
    EXPECT_GE(sound.entries[0].start_ns, start);
    for (std::size_t i = 1; i < sound.entries.size(); ++i) {
        EXPECT_EQ(sound.entries[i].start_ns, sound.entries[i - 1].end_ns);
        // 12 units are about 29.96 ms; the 1 ns of slack covers rounding to whole nanoseconds.
        EXPECT_NEAR(double(sound.entries[i].end_ns - sound.entries[i].start_ns), 12 * unit_ns, 1);
    }
}

TEST(SoundQueue, ANewTuneQueuesBehindTheOnePlaying) {
    RecordedSound sound;
    play_music(won_tune);
    play_music(green_tune);
    // Ten notes of the first tune and five of the second, so entry 10 is the second tune's first
    // note.
    ASSERT_EQ(sound.entries.size(), 15u);
    EXPECT_EQ(sound.entries[10].start_ns, sound.entries[9].end_ns);
    EXPECT_EQ(sound.entries[10].frequency, 220);
}

TEST(SoundQueue, LongTunesWaitUntilTheQueueHasRoom) {
    // The number is how many notes must finish before the call can return: 2 notes of 12 units are
    // about 59.9 ms.
    const std::pair<std::string_view, int> cases[] = {{lost_tune, 2}, {purple_tune, 9}};
    for (auto [tune, must_sound] : cases) {
        RecordedSound sound;
        const std::int64_t took = time_of([tune = tune] { play_music(tune); });
        // It returns as the note that makes room finishes: about 0.27 s for nine notes of 12 units.
        EXPECT_GE(took, std::int64_t(must_sound * 12 * unit_ns)) << tune;
        EXPECT_LT(took, std::int64_t(must_sound * 12 * unit_ns) + 2'000'000) << tune;
    }
}

TEST(SoundQueue, ForegroundWaitsUntilAllHasSounded) {
    RecordedSound sound;
    const std::int64_t took = time_of([] { play_music("mf ml l64 o3 cc"); });
    EXPECT_GE(took, std::int64_t(24 * unit_ns));
    EXPECT_LT(took, std::int64_t(24 * unit_ns) + 1'000'000);
}

TEST(SoundQueue, ATone) {
    RecordedSound sound;
    play_music("mb");
    tone(1500, 2);
    ASSERT_EQ(sound.entries.size(), 1u);
    EXPECT_EQ(sound.entries[0].frequency, 1500);
    // The length 2 is in clock ticks of 22 units each, which gives 44.
    EXPECT_EQ(sound.entries[0].units, 44);
    // In foreground mode a tone first waits for the queue to empty, then returns at once.
    play_music(won_tune);
    const std::int64_t tune_end = sound.entries.back().end_ns;
    play_music("mf");
    const std::int64_t took = time_of([] { tone(200, 2); });
    // "mf" itself waited for the tune; the tone finds the queue empty and does not wait for itself.
    EXPECT_GE(sound.entries.back().start_ns, tune_end);
    EXPECT_LT(took, 1'000'000);
}

TEST(SoundQueue, ABadStringIsLoudInADebugBuild) {
    RecordedSound sound;
    // The position counts from 0, so the q is character 8. Without debug checks the macro just
    // runs the statement and expects no death.
    EXPECT_DEBUG_DEATH(play_music("mb ml c q"),
                       "music string \"mb ml c q\": not a music command at character 8");
}

} // namespace

namespace {

TEST(SoundSwitch, TunesAndTonesPlayOnlyWhileSoundIsOn) {
    RecordedSound sound;
    play_music("mb");
    state.sound_on = 0;
    play_tune(won_tune);
    play_tone(refused_turn_tone);
    EXPECT_TRUE(sound.entries.empty());
    state.sound_on = 1;
    play_tune(won_tune);
    play_tone(time_out_tone);
    // Ten notes and one tone; the calls made while the switch was off added nothing.
    ASSERT_EQ(sound.entries.size(), 11u);
    EXPECT_EQ(sound.entries.back().frequency, 200);
    EXPECT_EQ(sound.entries.back().units, 44);
    state.sound_on = 0;
}

} // namespace
