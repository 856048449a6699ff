#include "Edit/TimelineAgent.h"

TimelineAgent::Transaction::Transaction(TimelineAgent& owner)
    : agent(owner)
    , document(owner.timeline())
{
    if (document != nullptr)
        agent.sendTransaction(document, State::Transaction<Timeline::Object>::Start);
}

TimelineAgent::Transaction::~Transaction()
{
    if (document != nullptr)
        agent.sendTransaction(document, State::Transaction<Timeline::Object>::Commit);
}

TimelineAgent::TimelineAgent(std::string const& name)
    : Message::Details::Agent(name)
{
}

TimelineAgent::~TimelineAgent() = default;

void TimelineAgent::setTimeline(Timeline::Object const* timeline)
{
    Timeline::Object const* const observed = this->timeline();
    if (timeline == observed)
        return;
    if (observed != nullptr)
        timelineForget(observed);
    if (timeline != nullptr)
        timelineObserve(timeline);
}

Timeline::Object const* TimelineAgent::timeline() const
{
    auto const& documents = Timeline::ObjectView::records;
    return documents.empty() ? nullptr : documents.begin()->first;
}

bool TimelineAgent::holds(Timeline::Clip const* clip) const
{
    Timeline::Object const* const document = timeline();
    return document != nullptr && document->clips.count(clip) != 0;
}

ClipSet const& TimelineAgent::selectedClips() const
{
    return selection().selected;
}

TimelineAgent::ClipChain TimelineAgent::clipChange(Timeline::Clip const* clip)
{
    return Timeline::ClipView::clipChange(clip);
}

TimelineAgent::TimelineChain TimelineAgent::timelineChange()
{
    return TimelineChain(*this, timeline());
}

void TimelineAgent::sendTransaction(Timeline::Object const* document, std::uint32_t action)
{
    State::Transaction<Timeline::Object> request;
    request.target = document;
    request.action = action;
    Message::Publisher<State::Transaction<Timeline::Object>>::publish(request);
}

void TimelineAgent::changed(Selection::Object<Timeline::Clip> const* current,
                            Selection::Change<Timeline::Clip> const& change)
{
    Selection::View<Timeline::Clip>::changed(current, change);
    if (change.selectionDiffers())
        emit selectionUpdated();
}

// A clip's new picture in the timeline changes nothing an editor shows or writes: the pictures
// of a long timeline come one by one after an open or an edit, and a reload for each would keep
// the GUI thread busy the whole time (the player's picture with it).
void TimelineAgent::clipChanged(Timeline::Clip const* clip, Timeline::Clip const* old)
{
    if (old != nullptr && clip != nullptr && clip->sameButPicture(*old))
        return;
    emit dataUpdated();
}

void TimelineAgent::timelineChanged(Timeline::Object const*)
{
    emit dataUpdated();
}
