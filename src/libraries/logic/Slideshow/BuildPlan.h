#pragma once

#include <map>
#include <set>
#include <vector>

namespace Slideshow {

// Where the slideshow builder places the music and where it cuts the slides, worked out on
// plain numbers before any clip is made. Times in milliseconds, beat times in microseconds.
class BuildPlan
{
public:
    // Beat times (µs) to their strengths.
    using Beats = std::map<long long, double>;

    // The used part of one music track, and its beats after the interval filter when its
    // detection found any.
    struct MusicPart
    {
        long long startPosition = 0;
        long long endPosition = 0;
        bool hasBeats = false;
        Beats beats;
    };

    // One music clip: which part plays, from where on the timeline, for how long.
    struct MusicClip
    {
        int part = 0;
        long long timestamp = 0;
        long long duration = 0;
    };

    // The music clips of beat mode and the n + 1 points that bound the n slides.
    struct BeatLayout
    {
        std::vector<MusicClip> music;
        std::vector<long long> cutPoints;
    };

    // Normal mode: the length of each slide that has a transition (`withTransition`, one entry
    // per slide): the default, plus the transition, of which the first slide carries only half.
    static std::vector<long long> slideLengths(std::vector<bool> const& withTransition, long long slideDefaultDuration,
                                               long long transitionMaxDuration);

    // Normal mode: the parts end to end, repeated, until they cover `videoEnd`; the last clip
    // is shortened to end with the slides, to no less than `minDuration`. Parts that play
    // nothing are left out; nothing is placed when every part is empty or there is no video.
    static std::vector<MusicClip> musicUnderSlides(std::vector<MusicPart> const& parts, long long videoEnd,
                                                   long long minDuration);

    // Beat mode: places the parts end to end until their beats give the points for `slideCount`
    // slides no shorter than `slideMinDuration` where the beats allow it; parts that play nothing
    // are left out. When a whole pass adds no beat, the repetition stops and points follow the
    // last one every `slideDefaultDuration`.
    static BeatLayout beatLayout(std::vector<MusicPart> const& parts, int slideCount, long long slideMinDuration,
                                 long long slideDefaultDuration);

    // Beat mode, once the slides are cut: the parts go on end to end after the clips placed, in
    // their order, until they cover `videoEnd`, so that no slide is left in silence.
    static void continueMusic(std::vector<MusicClip>& music, std::vector<MusicPart> const& parts, long long videoEnd);

    // Greedy choice over beat times (µs): from the first time, each kept time is followed by the
    // first time at least `gap` later and the times between are dropped; times after the last
    // kept one stay. Returned in milliseconds.
    static std::set<long long> keepSpacedBeats(std::set<long long> const& times, long long gap);

    // The transition length shared by beat-cut slides: a quarter of the shortest slide, at most
    // `transitionMaxDuration`; 0 without transitions or with fewer than two points.
    static long long beatTransitionDuration(std::vector<long long> const& cutPoints, long long transitionMaxDuration,
                                            bool withTransitions);
};

} // namespace Slideshow
