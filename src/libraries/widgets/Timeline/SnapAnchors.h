#pragma once

#include "Timeline/TrackType.h"

#include <boost/function.hpp>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace Timeline {
class Clip;
class Object;
} // namespace Timeline

// The times per track that a dragged or resized clip edge snaps to, collected once per gesture
// (and again when the document or the ruler changes) and searched on every pointer move: one
// sorted list of distinct times per track, so that a search is one lower-bound lookup on the own
// track and one on the video track. The lists keep their room from one collection to the next,
// as every change of a long timeline collects them all again.
class SnapAnchors
{
public:
    // Which times a clip gives, as bits of a mask.
    enum Kind
    {
        Starts = 1,
        Ends = 2,
        // The end less the transition at the end: where a transition begins.
        TransitionStarts = 4,
        StartsAndTransitionStarts = 8,
        // The ruler's beats, on every track that received clip anchors.
        Beats = 16,
        // The play head, on every track that received clip anchors and on the video track,
        // which every search consults.
        PlayHead = 32,
        // Starts, ends, beats and the play head: what every gesture snaps to.
        Ordinary = Starts | Ends | Beats | PlayHead,
    };

    // True for a clip that gives no anchors.
    using Skip = boost::function<bool(Timeline::Clip const*)>;

    // Clips left out, and tracks that receive the beats though no clip anchors them.
    struct Exclusion
    {
        std::set<Timeline::Clip const*> clips;
        std::set<int> anchoredTracks;
    };

    void clear();
    // The anchors of the document's clips by the kinds of `flags`; `beats` (may be null) are
    // the ruler's beat times, `playHead` the play head's time, when there is one.
    void rebuild(Timeline::Object const& document, int flags, Exclusion const& exclusion, Skip const& skip,
                 std::map<long long, bool> const* beats, std::optional<long long> playHead = std::nullopt);

    // The anchor of the track nearest to `time`, the earlier of two at the same distance; the
    // time itself when the track has none.
    long long nearestOn(int track, long long time) const;
    // The own track's nearest anchor when it is strictly nearer than the video track's (and
    // not the time itself), else the video track's.
    long long nearest(int track, long long time) const;
    // The anchors of a track; null when it has none.
    std::vector<long long> const* anchorsOf(int track) const;

private:
    std::map<int, std::vector<long long>> anchors;
};
