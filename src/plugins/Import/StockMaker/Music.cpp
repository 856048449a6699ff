/*
 * Synthesises short pieces of music from tables of chords and melody notes. For each bar, render
 * works out when notes start and their pitch, and addNote mixes each one into a shared stereo
 * buffer, taking its samples from tone. Notes only ever add to the buffer, so their order does not
 * matter, but the gain and fades must come after the last note.
 */
#include "Music.h"

#include "Encoders.h"

#include <cmath>

namespace StockMaker {

namespace {

double constexpr kMusicPi = 3.14159265358979323846;
int constexpr kBeatsPerBar = 4;
// Brings the mix to a peak a few decibels below full scale.
double constexpr kGain = 3.0;

// Equal temperament: 12 semitones double the frequency, so 3 above 220 Hz gives about 261.6 Hz.
double frequencyOf(double base, int semitones)
{
    return base * std::pow(2.0, semitones / 12.0);
}

// A tone with a few harmonics, shaped by an attack and an exponential decay.
double tone(double frequency, double time, double decay, int voice)
{
    // The attack rises over 20 ms. The decay is a rate per second: at 4.0 the envelope has dropped
    // to about 37% after a quarter of a second.
    double const attack = std::min(1.0, time / 0.02);
    double const envelope = attack * std::exp(-time * decay);
    double const phase = 2.0 * kMusicPi * frequency * time;
    // Each divisor is the sum of the partials' weights (1 + 0.5 + 0.25 = 1.75), which keeps the
    // tone within [-1, 1]. Voice 2 uses partials that are not whole multiples, for a bell-like
    // sound; any value other than 1 or 2 takes the default.
    switch (voice)
    {
    case 1:
        return envelope * (std::sin(phase) + 0.5 * std::sin(2.0 * phase) + 0.25 * std::sin(3.0 * phase)) / 1.75;
    case 2:
        return envelope * (std::sin(phase) + 0.4 * std::sin(2.76 * phase) + 0.2 * std::sin(5.4 * phase)) / 1.6;
    default:
        return envelope * (std::sin(phase) + 0.3 * std::sin(2.0 * phase + 0.5)) / 1.3;
    }
}

void addNote(std::vector<float>& stereo, double start, double length, double frequency, double level, double pan,
             double decay, int voice)
{
    long long const first = static_cast<long long>(start * kSampleRate);
    long long const count = static_cast<long long>(length * kSampleRate);
    long long const total = static_cast<long long>(stereo.size() / 2);
    // A note running past the end of the buffer is cut there, so render can start a last bar that
    // does not fit.
    for (long long i = 0; i < count && first + i < total; ++i)
    {
        double const time = static_cast<double>(i) / kSampleRate;
        // A short fade at the end avoids a click.
        double const release = std::min(1.0, (count - i) / (0.01 * kSampleRate));
        double const value = level * release * tone(frequency, time, decay, voice);
        // Pan 0 is fully left and 1 fully right; 0.5 sends half to each side.
        stereo[2 * (first + i)] += static_cast<float>(value * (1.0 - pan));
        stereo[2 * (first + i) + 1] += static_cast<float>(value * pan);
    }
}

} // namespace

// Roots and minor must have the same length, as render indexes both by chord. Melodies of 16 notes
// span the four bars of a chord cycle.
std::vector<Song> const& songs()
{
    static std::vector<Song> const all {
        {"Adventure.mp3", 120, {0, 8, 3, 10}, {false, false, false, false},
         {12, 14, 16, 19, 20, 19, 16, 14, 15, 19, 22, 19, 17, 15, 14, 12}, 1},
        {"Mystic.mp3", 80, {0, 3, 8, 7}, {true, false, false, true},
         {12, -1, 15, 14, 12, -1, 11, 12, 15, -1, 19, 17, 14, -1, 12, -1}, 2},
        {"Romantic.mp3", 72, {3, 10, 0, 8}, {false, false, true, false},
         {19, 17, 15, 17, 14, 15, 17, 19, 15, 14, 12, 14, 15, -1, 12, -1}, 0},
        {"Travel.mp3", 100, {5, 0, 2, 10}, {false, false, true, false},
         {17, 21, 24, 21, 19, 17, 16, 12, 14, 17, 21, 17, 22, 21, 19, 17}, 1},
    };
    return all;
}

std::vector<float> render(Song const& song, double seconds)
{
    std::vector<float> stereo(static_cast<std::size_t>(seconds * kSampleRate) * 2, 0.0f);
    double const beat = 60.0 / song.beatsPerMinute;
    double const bar = beat * kBeatsPerBar;
    // Rounded up so that the end is not left silent: at 100 beats a minute a bar lasts 2.4 s, and
    // 20 s needs 9 bars, the last one cut short.
    int const bars = static_cast<int>(std::ceil(seconds / bar));
    for (int index = 0; index < bars; ++index)
    {
        std::size_t const chord = index % song.roots.size();
        int const root = song.roots[chord];
        // A minor third is 3 semitones, a major one 4. Odd intervals are panned to the middle and
        // even ones to the left, which spreads the chord.
        int const third = song.minor[chord] ? 3 : 4;
        double const start = index * bar;
        // The chord: root, third and fifth held for the bar, with a bass note on each beat.
        for (int interval : {0, third, 7})
            addNote(stereo, start, bar, frequencyOf(220.0, root + interval), 0.08, 0.3 + 0.2 * (interval % 2), 0.6, 0);
        for (int step = 0; step < kBeatsPerBar; ++step)
            addNote(stereo, start + step * beat, beat, frequencyOf(110.0, root), 0.12, 0.5, 4.0, 1);
        for (int step = 0; step < kBeatsPerBar; ++step)
        {
            // Runs on across bars and wraps: bar index 5, step 2 is note 22 % 16 = 6. The 12 taken
            // off below makes note 12 sound at 440 Hz.
            int const note = song.melody[(index * kBeatsPerBar + step) % song.melody.size()];
            if (note >= 0)
                addNote(stereo, start + step * beat, beat * 0.95, frequencyOf(440.0, note - 12), 0.2, 0.6, 2.5,
                        song.voice);
        }
    }
    // The gain, with a fade in and out over the first and last second.
    std::size_t const frames = stereo.size() / 2;
    for (std::size_t i = 0; i < frames; ++i)
    {
        double const fromStart = static_cast<double>(i) / kSampleRate;
        double const toEnd = static_cast<double>(frames - i) / kSampleRate;
        // Nothing clamps the result, so levels and gain must be kept in balance. The loudest
        // possible sum is 0.292 on the left under a major chord, which gives 0.876 after the gain.
        float const fade = static_cast<float>(kGain * std::min({1.0, fromStart, toEnd}));
        stereo[2 * i] *= fade;
        stereo[2 * i + 1] *= fade;
    }
    return stereo;
}

} // namespace StockMaker
