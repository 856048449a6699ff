#include "Edit/AbstractPropertyEditor.h"

#include "Edit/ClipAccess.h"
#include "Edit/TimelineAgent.h"

#include "Timeline/Object.h"
#include "Timeline/TrackType.h"

#include <QStyle>
#include <QWidget>

#include <map>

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
    Timeline::Object const* const timeline = document();
    ClipSet sounds;
    if (timeline == nullptr)
        return sounds;
    // The links are keyed by the slave in address order, so the first found is the first.
    std::map<Timeline::Clip const*, Timeline::Clip const*> soundOf;
    for (auto const& [slave, link] : timeline->links)
    {
        Timeline::ClipTiming const* const timing = timeline->timingOf(slave);
        if (timing != nullptr && timing->track == Timeline::VideoSoundTrack)
            soundOf.emplace(link.master, slave);
    }
    for (Timeline::Clip const* clip : set)
    {
        Timeline::ClipTiming const* const timing = timeline->timingOf(clip);
        if (timing == nullptr || (timing->track != Timeline::VideoTrack && timing->track != Timeline::OverlayTrack))
            continue;
        auto const sound = soundOf.find(clip);
        if (sound != soundOf.end())
            sounds.insert(sound->second);
    }
    return sounds;
}

void AbstractPropertyEditor::markShared(QWidget* widget, QStyle* style, bool shared)
{
    style->unpolish(widget);
    widget->setProperty("styleHint", shared ? "normal" : "undefined");
    style->polish(widget);
}
