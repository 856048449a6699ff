#pragma once

#include <vector>

// Music beds synthesised from notes and chords.
namespace StockMaker {

struct Song
{
    char const* fileName;
    double beatsPerMinute;
    // Root notes of the chords, one bar each, as semitones above A 220 Hz; the chord is major
    // or minor by `minor`.
    std::vector<int> roots;
    std::vector<bool> minor;
    // The melody, one note per beat, as semitones above A 440 Hz; a negative value rests.
    std::vector<int> melody;
    // 0 soft strings, 1 plucked, 2 bells: the timbre of the melody.
    int voice;
};

std::vector<Song> const& songs();

// The song as interleaved stereo samples of the given length.
std::vector<float> render(Song const& song, double seconds);

} // namespace StockMaker
