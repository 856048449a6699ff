/*
 * Answers a property editor's questions about its clips from the timings in the document that the
 * agent gives at the moment of the call. A clip without a timing, or a missing document, makes
 * results smaller or null. The set-building methods rely on clipsOf, which drops such clips before
 * its test runs.
 */
#include "Edit/AbstractPropertyEditor.h"

#include "Edit/ClipAccess.h"
#include "Edit/TimelineAgent.h"

#include "Timeline/Object.h"
#include "Timeline/TrackType.h"

#include <QStyle>
#include <QWidget>


AbstractPropertyEditor::AbstractPropertyEditor(ClipAccess& clipAccess, QObject* parent)
    : QObject(parent)
    , access(clipAccess)
{
}

AbstractPropertyEditor::~AbstractPropertyEditor() = default;

Timeline::Object const* AbstractPropertyEditor::document() const
{
    return access.agent().timeline();
}

Timeline::ClipTiming const* AbstractPropertyEditor::timingOf(Timeline::Clip const* clip) const
{
    Timeline::Object const* const timeline = document();
    return timeline != nullptr ? timeline->timingOf(clip) : nullptr;
}

ClipSet AbstractPropertyEditor::liveClips() const
{
    return clipsOf(editedClips, [](Timeline::Clip const*, Timeline::ClipTiming const&) { return true; });
}

ClipSet AbstractPropertyEditor::soundPartsOf(ClipSet const& set) const
{
    ClipSet const masters = clipsOf(set, [](Timeline::Clip const*, Timeline::ClipTiming const& timing) {
        return timing.track == Timeline::VideoTrack || timing.track == Timeline::OverlayTrack;
    });
    ClipSet sounds;
    // Also guards the loop below: without a document no clip passes clipsOf, so past this point
    // document() is not null.
    if (masters.empty())
        return sounds;
    // The links are keyed by the slave in address order, so the first found for a master is
    // its first.
    ClipSet served;
    for (auto const& [slave, link] : document()->links)
    {
        if (masters.count(link.master) == 0 || served.count(link.master) != 0)
            continue;
        // A slave on another track does not mark its master as served, so a later link can still
        // supply the sound part.
        Timeline::ClipTiming const* const timing = timingOf(slave);
        if (timing != nullptr && timing->track == Timeline::VideoSoundTrack)
        {
            sounds.insert(slave);
            served.insert(link.master);
        }
    }
    return sounds;
}

void AbstractPropertyEditor::markShared(QWidget* widget, QStyle* style, bool shared)
{
    // A style sheet evaluates a dynamic property when it polishes the widget, so the new value
    // would not reliably show without this round trip.
    style->unpolish(widget);
    widget->setProperty("styleHint", shared ? "normal" : "undefined");
    style->polish(widget);
}
