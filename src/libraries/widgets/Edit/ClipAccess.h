#pragma once

#include "Edit/ClipSet.h"

#include <QObject>

#include <functional>

class TimelineAgent;

namespace Timeline {
class Clip;
} // namespace Timeline

// The clips one editor works on: the selection, less the clips its agent's document does not
// hold, the sound parts of video clips (track 48) and, as a whole, a set that the editor's
// predicate refuses. Every replacement of the set is announced before and after it happens.
class ClipAccess : public QObject
{
    Q_OBJECT

public:
    using ClipSet = ::ClipSet;
    // Whether the editor can work on the set as a whole; it must be set.
    using Predicate = std::function<bool(ClipSet const&)>;

    ClipAccess(TimelineAgent& agent, Predicate predicate);
    ~ClipAccess() override;

    // The set taken at the last replacement; a clip of it may have left the document since.
    ClipSet const& currentClips() const { return clips; }
    // The first current clip while the agent's document still holds it, else null.
    Timeline::Clip const* firstClip() const;

    TimelineAgent& agent() { return timelineAgent; }
    TimelineAgent const& agent() const { return timelineAgent; }

    // Filters in place; without a document the set stays as it is and the predicate is not asked.
    void filterClips(ClipSet& clips) const;
    // Makes the filtered form of the set current, announcing it before and after.
    void setClips(ClipSet const& clips);

signals:
    void clipsAboutToBeChanged(ClipSet from, ClipSet to, bool fromFiltered);
    void clipsChanged(ClipSet clips);

private:
    TimelineAgent& timelineAgent;
    Predicate const predicate;
    ClipSet clips;
};
