#pragma once

#include <QtGlobal>

#include <iterator>
#include <map>
#include <set>

class StickyArea;

namespace Timeline {
class Clip;
} // namespace Timeline

// The clips whose items are known to stand on their tapes where their timings put them, as the
// scene found them after the last change of its document. An item stays known while nothing about
// its place changes: neither its position, timing, width nor shift (each disturbs it), nor its
// tape, which counts every item inserted, moved or removed through it. A change of the document
// that keeps an item's timing then leaves the item standing without a look at it. Every item
// the scene does not know to stand is disturbed, from its making until it is found standing.
// GUI thread only.
class SettledItems
{
public:
    // The clip's item is looked at again after the change that follows.
    void disturb(Timeline::Clip const* clip);
    // Every item and tape is unknown again.
    void clear();

    // A change starts: the tapes with no change through them since the last record hold still.
    template <class Tapes>
    void beginChange(Tapes const& tapes)
    {
        steady.clear();
        for (StickyArea const* tape : tapes)
        {
            auto const entry = recorded.find(tape);
            if (entry != recorded.end() && entry->second == revisionOf(tape))
                steady.insert(tape);
        }
    }

    // Whether the tape held still since the last change ended.
    bool steadyTape(StickyArea const* tape) const
    {
        return steady.count(tape) != 0;
    }
    // Whether the clip's item, on a tape that held still, stands as it stood after the last
    // change.
    bool stands(Timeline::Clip const* clip) const
    {
        return disturbed.count(clip) == 0;
    }

    // A change ends: `standsNow` tells of each disturbed clip whether its item stands now (or
    // need not be known to), and those are known from then on; the tapes' revisions are
    // recorded.
    template <class Tapes, class StandsNow>
    void endChange(Tapes const& tapes, StandsNow standsNow)
    {
        for (auto clip = disturbed.begin(); clip != disturbed.end();)
            clip = standsNow(*clip) ? disturbed.erase(clip) : std::next(clip);
        recorded.clear();
        for (StickyArea const* tape : tapes)
            recorded[tape] = revisionOf(tape);
        steady.clear();
    }

private:
    static quint64 revisionOf(StickyArea const* tape);

    std::set<Timeline::Clip const*> disturbed;
    // Each tape's revision when the last change ended.
    std::map<StickyArea const*, quint64> recorded;
    // The tapes that held still since then, while a change runs.
    std::set<StickyArea const*> steady;
};
