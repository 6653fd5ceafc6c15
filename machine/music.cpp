/*
 * Turns a music string into a list of frequencies and durations, one command at a time. A reader
 * hands out characters and numbers with blanks skipped; the parsing loop either changes the
 * settings, which belong to the caller and shape the notes after them, or appends steps.
 * Frequencies come from a table of the top octave, durations from tempo, length and dots. The
 * first fault ends the parse, and settings changed before it stay changed.
 */
#include "machine/music.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Octave 6, C to B; every lower octave halves them and rounds, a half going up.
constexpr int octave_six[12] = {4186, 4435, 4699, 4978, 5274, 5588,
                                5920, 6272, 6645, 7040, 7459, 7902};
constexpr int top_octave = 6;
// A whole note at tempo t lasts 240 / t seconds, some 96000 / t units of 1/22 tick.
constexpr double whole_note_units = 96000;

// A cursor over the text, which it views without copying, so the text must outlive it. Looking
// ahead already moves the cursor past blanks.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // The next character that is not a blank, upper-cased; 0 at the end.
    char peek() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
        return at_ < text_.size() ? char(std::toupper(static_cast<unsigned char>(text_[at_]))) : 0;
    }
    char take() {
        char c = peek();
        if (c) ++at_;
        return c;
    }
    bool has_number() { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }
    // A decimal number; -1 when none is there. Long runs of digits are capped, not overflowed.
    long number() {
        // The -1 lies below every range the commands accept, so a missing number is refused just
        // like one out of range.
        if (!has_number()) return -1;
        long value = 0;
        // Blanks are skipped before the first digit but not between digits: "L1 6" reads length 1,
        // then fails at the 6.
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            value = std::min(value * 10 + (text_[at_] - '0'), 1'000'000L);
            ++at_;
        }
        return value;
    }
    int dots() {
        int count = 0;
        while (peek() == '.') {
            take();
            ++count;
        }
        return count;
    }
    std::size_t position() const { return at_; }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// Units of a note or rest of length n at tempo t, each dot adding half of the addition before.
int duration_units(int tempo, int length, int dots) {
    const double plain = whole_note_units / (double(tempo) * length);
    // At tempo 120 and length 4 a plain note has 96000 / 480 = 200 units; one dot gives 200 * 1.5
    // = 300, two give 200 * 1.75 = 350.
    return int(std::floor(plain * (2 - std::ldexp(1.0, -dots))));
}

} // namespace

int note_frequency(int octave, int semitone) {
    // Octave 0, semitone 0 is 4186 / 64 = 65.41, rounded to 65. Dividing the top octave directly
    // avoids rounding a value already rounded.
    return int(std::floor(octave_six[semitone] / std::ldexp(1.0, top_octave - octave) + 0.5));
}

ParsedMusic parse_music(std::string_view music, MusicSettings& settings) {
    ParsedMusic parsed;
    Reader in(music);
    std::size_t command_at = 0;
    auto fail = [&](const char* what) {
        parsed.error = what;
        parsed.error_at = command_at;
        return parsed;
    };
    auto sound = [&](int frequency, int units) {
        int sounded = units;
        // The sounded part is rounded down and the rest takes what remains, so the note keeps its
        // full time: 200 units become 175 and 25 when normal, 150 and 50 when staccato.
        if (frequency != 0 && settings.articulation == Articulation::normal)
            sounded = units * 7 / 8;
        if (frequency != 0 && settings.articulation == Articulation::staccato)
            sounded = units * 3 / 4;
        parsed.steps.push_back({frequency, sounded});
        if (sounded < units) parsed.steps.push_back({0, units - sounded});
        ++parsed.notes;
    };
    auto length_in_range = [](long n) { return n >= 1 && n <= 64; };

    for (;;) {
        // Blanks are passed first, so that an error points at the command itself and not at the
        // gap before it.
        in.peek();
        command_at = in.position();
        const char command = in.take();
        if (!command) break;
        switch (command) {
        case 'O': {
            long n = in.number();
            if (n < 0 || n > top_octave) return fail("octave out of 0 to 6");
            settings.octave = int(n);
            break;
        }
        case 'L': {
            long n = in.number();
            if (!length_in_range(n)) return fail("length out of 1 to 64");
            settings.length = int(n);
            break;
        }
        case 'T': {
            long n = in.number();
            if (n < 32 || n > 255) return fail("tempo out of 32 to 255");
            settings.tempo = int(n);
            break;
        }
        case 'M': {
            switch (in.take()) {
            case 'L':
                settings.articulation = Articulation::legato;
                break;
            case 'N':
                settings.articulation = Articulation::normal;
                break;
            case 'S':
                settings.articulation = Articulation::staccato;
                break;
            case 'B':
                settings.background = true;
                break;
            case 'F':
                settings.background = false;
                break;
            default:
                return fail("M is followed by L, N, S, B or F");
            }
            break;
        }
        case 'P': {
            long n = in.number();
            if (!length_in_range(n)) return fail("pause length out of 1 to 64");
            parsed.steps.push_back({0, duration_units(settings.tempo, int(n), in.dots())});
            ++parsed.notes;
            break;
        }
        case 'N': {
            long n = in.number();
            if (n < 0 || n > 84) return fail("note number out of 0 to 84");
            const int units = duration_units(settings.tempo, settings.length, in.dots());
            if (n == 0) {
                parsed.steps.push_back({0, units});
                ++parsed.notes;
            } else {
                // Note numbers ignore the current octave: 1 is semitone 0 of octave 0, and 84
                // gives 83 / 12 = 6 and 83 % 12 = 11, the last table entry.
                sound(note_frequency(int(n - 1) / 12, int(n - 1) % 12), units);
            }
            break;
        }
        case '>':
            settings.octave = std::min(settings.octave + 1, top_octave);
            break;
        case '<':
            settings.octave = std::max(settings.octave - 1, 0);
            break;
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G': {
            static constexpr int semitone_of[7] = {9, 11, 0, 2, 4, 5, 7}; // A to G
            int semitone = semitone_of[command - 'A'];
            const char accidental = in.peek();
            if (accidental == '#' || accidental == '+' || accidental == '-') {
                in.take();
                const bool sharp = accidental != '-';
                // Refusing a sharp B and a flat C also keeps the semitone within 0 to 11, the
                // indexes of the frequency table.
                if ((sharp && (command == 'B' || command == 'E')) ||
                    (!sharp && (command == 'C' || command == 'F')))
                    return fail("B and E have no sharp, C and F no flat");
                semitone += sharp ? 1 : -1;
            }
            int length = settings.length;
            // A length written here holds for this note alone; settings.length stays as it was.
            if (in.has_number()) {
                long n = in.number();
                if (!length_in_range(n)) return fail("note length out of 1 to 64");
                length = int(n);
            }
            sound(note_frequency(settings.octave, semitone),
                  duration_units(settings.tempo, length, in.dots()));
            break;
        }
        default:
            return fail("not a music command");
        }
    }
    return parsed;
}
