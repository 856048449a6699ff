#include "Ruler/Controller.h"

#include "Ruler/ControllerEngine.h"

#include "Timeline/Clip.h"

#include <boost/make_shared.hpp>

#include <vector>

namespace Ruler {

Controller::Controller()
    : Message::Details::Agent("Ruler::Controller")
    , scheduler(this, &Controller::updateBeats)
{
    Ruler::View::owner.adder.subscribe(nullptr);
    Timeline::Details::ObjectViewBase::observer.adder.subscribe(nullptr);
    Message::Subscriber<ExcludeClipsBeats>::subscribe(static_cast<Object const*>(nullptr));
}

Controller::~Controller() = default;

void Controller::updateBeats()
{
    Marks ofSelected;
    Marks ofOthers;
    std::set<Timeline::Clip const*> const& selectedClips = selection().selected;
    for (auto const& [clip, engine] : engines)
    {
        if (excluded.count(clip) != 0)
            continue;
        engine->selected = selectedClips.count(clip) != 0;
        engine->map();
        Marks& marks = engine->selected ? ofSelected : ofOthers;
        marks.insert(engine->beats.begin(), engine->beats.end());
    }
    // Where a selected and an unselected clip share a millisecond, the mark stays selected.
    ofSelected.insert(ofOthers.begin(), ofOthers.end());
    publishMarks(ofSelected);
}

void Controller::timelineChanged(Timeline::Object const* timeline, Timeline::Object const* old)
{
    for (auto const& entry : timeline->clips)
    {
        Timeline::Clip const* const clip = entry.first;
        if (clip != nullptr && clip->rhythm != nullptr && old->clips.count(clip) == 0)
            addEngine(clip);
    }
    for (auto const& entry : old->clips)
    {
        if (timeline->clips.count(entry.first) == 0)
            engines.erase(entry.first);
    }
    scheduler.schedule();
}

void Controller::timelineRemoved(Timeline::Object const* timeline)
{
    for (auto entry = engines.begin(); entry != engines.end();)
    {
        if (entry->first->timeline == timeline)
            entry = engines.erase(entry);
        else
            ++entry;
    }
}

// A clip's new picture moves no beat: the pictures of a long timeline come one by one, and its
// marks are not worked out again for each (nor the snapping anchors of the views that show them).
void Controller::clipChanged(Timeline::Clip const* clip, Timeline::Clip const* old)
{
    if (clip->sameButPicture(*old))
        return;
    if (old->rhythm == nullptr && clip->rhythm != nullptr)
        addEngine(clip);
    else if (old->rhythm != nullptr && clip->rhythm == nullptr)
        engines.erase(clip);
    scheduler.schedule();
}

void Controller::selectionChanged()
{
    scheduler.schedule();
}

void Controller::notify(ExcludeClipsBeats const& message)
{
    excluded = message.clips;
    scheduler.schedule();
}

void Controller::addEngine(Timeline::Clip const* clip)
{
    boost::shared_ptr<Engine>& engine = engines[clip];
    if (!engine)
        engine = boost::make_shared<Engine>(clip);
}

void Controller::publishMarks(Marks const& marks)
{
    // A receiver of one commit may have another ruler object removed meanwhile.
    std::vector<Object const*> rulers;
    for (auto const& entry : Ruler::View::records)
        rulers.push_back(entry.first);
    for (Object const* ruler : rulers)
    {
        if (Ruler::View::records.count(ruler) == 0)
            continue;
        Message::View<Object>::SetterChain chain(*this, ruler);
        chain->beats = marks;
    }
}

} // namespace Ruler
