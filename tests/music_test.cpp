/*
 * Checks how music strings become queued entries of frequency and length, and how the settings
 * behave between strings. A table of strings is parsed, each with fresh settings, and compared
 * entry by entry; separate tests then pass one settings object through several strings, since
 * octave, length, tempo and articulation carry over. Faulty strings must report an error and keep
 * the notes before it. The game's own tunes are parsed last, in a row with shared settings, to
 * check their validity and note counts.
 */
#include "game/tunes.h"
#include "machine/music.h"

#include "case_names.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using Steps = std::vector<std::pair<int, int>>; // frequency, units

// Pairs compare and print without further help in googletest. A frequency of 0 is a silence,
// either a rest or the gap after a note.
Steps steps_of(const ParsedMusic& parsed) {
    Steps steps;
    for (const MusicStep& step : parsed.steps) steps.emplace_back(step.frequency, step.units);
    return steps;
}

struct Case {
    const char* music;
    Steps steps;
};

// googletest finds this by the argument's type and shows the music string in the test list instead
// of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << '"' << c.music << '"';
}

class MusicString : public testing::TestWithParam<Case> {};

TEST_P(MusicString, QueuesTheseEntries) {
    // Fresh settings for each case, so the expected numbers rest on the defaults: octave 4,
    // quarter notes, tempo 120 and normal articulation.
    MusicSettings settings;
    const ParsedMusic parsed = parse_music(GetParam().music, settings);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(steps_of(parsed), GetParam().steps);
}

// A length is 96000 / (tempo * l) units, rounded down: 200 for l4 at tempo 120, 12 for l64 (12.5)
// and 94 for l4 at tempo 255. A dot adds half, a second one a quarter more: 200, 300, 350. Normal
// articulation sounds 7/8 and staccato 3/4, the rest being a silence: 26 units split into 22 and
// 4. A length written on a note holds for that note alone. n1 is the C of octave 0, and > and <
// stop at octaves 6 and 0.
INSTANTIATE_TEST_SUITE_P(
    Language, MusicString,
    testing::Values(
        // The level-won tune: ten legato entries of 12 units.
        Case{"o3l64mlmbcccccco3gggg", Steps{{523, 12},
                                            {523, 12},
                                            {523, 12},
                                            {523, 12},
                                            {523, 12},
                                            {523, 12},
                                            {784, 12},
                                            {784, 12},
                                            {784, 12},
                                            {784, 12}}},
        // The one-life warning as the first tune of a run: normal articulation, 7/8 sounded.
        Case{"mbl30o6co5co4co3co4co5co6c", Steps{{4186, 22},
                                                 {0, 4},
                                                 {2093, 22},
                                                 {0, 4},
                                                 {1047, 22},
                                                 {0, 4},
                                                 {523, 22},
                                                 {0, 4},
                                                 {1047, 22},
                                                 {0, 4},
                                                 {2093, 22},
                                                 {0, 4},
                                                 {4186, 22},
                                                 {0, 4}}},
        Case{"ml l4 c l32 c l30 c l64 c", Steps{{1047, 200}, {1047, 25}, {1047, 26}, {1047, 12}}},
        Case{"ml o3 a o0 c o6 b", Steps{{880, 200}, {65, 200}, {7902, 200}}},
        Case{"ml c+ c# d- a- g+ e- b- d", Steps{{1109, 200},
                                                {1109, 200},
                                                {1109, 200},
                                                {1661, 200},
                                                {1661, 200},
                                                {1245, 200},
                                                {1865, 200},
                                                {1175, 200}}},
        Case{"ml c8 c. c.. c8.", Steps{{1047, 100}, {1047, 300}, {1047, 350}, {1047, 150}}},
        Case{"ml t60 c t255 c", Steps{{1047, 400}, {1047, 94}}},
        Case{"ms c mn c", Steps{{1047, 150}, {0, 50}, {1047, 175}, {0, 25}}},
        Case{"p4 p8. mn p2", Steps{{0, 200}, {0, 150}, {0, 400}}},
        Case{"ml n1 n84 n0 n49", Steps{{65, 200}, {7902, 200}, {0, 200}, {1047, 200}}},
        Case{"ml o6 > c o0 < c o3 > c < < c",
             Steps{{4186, 200}, {65, 200}, {1047, 200}, {262, 200}}},
        Case{"O3 L64 ML C  d", Steps{{523, 12}, {587, 12}}}),
    [](const testing::TestParamInfo<Case>& info) { return case_name_of(info.param.music); });

// The warning sets no articulation of its own, so the won tune's legato still holds: each note is
// one entry of 26 units instead of 22 sounded and 4 silent.
TEST(MusicString, OneLifeWarningSoundsWholeAfterALegatoTune) {
    MusicSettings settings;
    parse_music(won_tune, settings);
    const ParsedMusic warning = parse_music(one_life_warning_tune, settings);
    EXPECT_EQ(
        steps_of(warning),
        (Steps{{4186, 26}, {2093, 26}, {1047, 26}, {523, 26}, {1047, 26}, {2093, 26}, {4186, 26}}));
}

TEST(MusicString, SettingsCarryOnToTheNextString) {
    MusicSettings settings;
    parse_music("o2 l16 t60 ms mb", settings);
    EXPECT_EQ(settings.octave, 2);
    EXPECT_EQ(settings.length, 16);
    EXPECT_EQ(settings.tempo, 60);
    EXPECT_EQ(settings.articulation, Articulation::staccato);
    EXPECT_TRUE(settings.background);
    // Sixteenths at tempo 60 last 96000 / (60 * 16) = 100 units, split 75 to 25 by staccato, and
    // the C is that of octave 2.
    EXPECT_EQ(steps_of(parse_music("c", settings)), (Steps{{262, 75}, {0, 25}}));
    parse_music("mf", settings);
    EXPECT_FALSE(settings.background);
}

TEST(MusicString, FaultsStopTheStringAndSayWhereWhatCameBeforeStands) {
    // Values just outside the ranges, such as t31 and t256, letters with their number missing, and
    // sharps or flats with no black key, such as b+ and f-.
    const char* bad[] = {"x",   "c x", "o7", "o",  "l0", "l65", "l",   "t31", "t256", "mx", "m",
                         "c65", "c0",  "b+", "e#", "c-", "f-",  "n85", "p0",  "p65",  "o-1"};
    for (const char* music : bad) {
        // New settings for each string, so that one fault cannot influence the next.
        MusicSettings settings;
        const ParsedMusic parsed = parse_music(music, settings);
        EXPECT_NE(parsed.error, "") << music;
    }
    MusicSettings settings;
    const ParsedMusic parsed = parse_music("ml c d q e", settings);
    // The position counts from 0, spaces included: "q" is the eighth character. The "e" after it
    // is not queued.
    EXPECT_EQ(parsed.error_at, 7u);
    EXPECT_EQ(steps_of(parsed), (Steps{{1047, 200}, {1175, 200}}));
    // A number too long for an int must be reported as out of range, not wrap round into a valid
    // octave.
    EXPECT_EQ(parse_music("o99999999999999999999", settings).error, "octave out of 0 to 6");
}

TEST(GameTunes, EveryTuneIsValidAndHasItsNumberOfNotes) {
    const std::pair<std::string_view, int> tunes[] = {
        {lost_tune, 40},   {heart_fanfare_tune, 10}, {cross_tune, 16},
        {purple_tune, 47}, {brown_tune, 14},         {grey_tune, 21},
        {blue_tune, 14},   {green_tune, 5},          {orange_tune, 30},
        {won_tune, 10},    {bonus_box_tune, 21},     {one_life_warning_tune, 7}};
    // One object for all the tunes, so their order matters: the one-life warning comes after a
    // legato tune and gives 7 entries, where fresh settings would give 14 with the silences.
    MusicSettings settings;
    for (auto [tune, notes] : tunes) {
        const ParsedMusic parsed = parse_music(tune, settings);
        EXPECT_EQ(parsed.error, "") << tune;
        EXPECT_EQ(parsed.notes, notes) << tune;
        EXPECT_TRUE(settings.background) << tune;
        // Legato tunes queue one entry a note.
        EXPECT_EQ(parsed.steps.size(), std::size_t(notes)) << tune;
    }
}

} // namespace
