/*
 * Holds one empty timeline, announces it to the model's views and turns save, load, undo and redo
 * into request records that name it as their target. When the timeline gets a composition, the
 * play head is put into it. Construction adds the timeline, its state record and the marker in
 * that order, and destruction takes them back in reverse.
 */
#include "HarnessProgram.h"

#include "Composition/Marker.h"
#include "Composition/Object.h"
#include "Timeline/Object.h"
#include "Types/String.h"

HarnessDocument::HarnessDocument()
    : Message::Details::Agent("HarnessDocument")
    , head(std::make_unique<Composition::Marker>())
{
    auto* const content = new Timeline::Object;
    Media::Video& video = *content;
    video.width = 1280;
    video.height = 720;
    video.frameRateN = 25;
    video.frameRateD = 1;
    Media::Audio& audio = *content;
    audio.sampleRate = 48000;
    timeline = content;
    Timeline::Details::ObjectViewBase::doAdd(content, false);
    stateRecord.target = timeline;
    State::View<Timeline::Object>::doAdd(&stateRecord, false);
    Composition::MarkerView::doAdd(head.get(), true);
}

HarnessDocument::~HarnessDocument()
{
    // The composition must forget the marker before the marker is freed with this object, or it
    // would keep a dangling pointer.
    if (attached)
    {
        Composition::CompositionView::SetterChain chain(*this, attached);
        chain->marker = nullptr;
        chain->markers.erase(head.get());
    }
    Composition::MarkerView::doRemove(head.get());
    if (stateIsObserved(&stateRecord))
        State::View<Timeline::Object>::doRemove(&stateRecord);
    if (timelineIsObserved(timeline))
        Timeline::Details::ObjectViewBase::doRemove(timeline);
}

Timeline::Object const* HarnessDocument::document() const
{
    return timeline;
}

void HarnessDocument::save(QString const& path)
{
    sendSaveLoad(path, State::SaveLoad<Timeline::Object>::Save);
}

void HarnessDocument::load(QString const& path)
{
    sendSaveLoad(path, State::SaveLoad<Timeline::Object>::Load);
}

void HarnessDocument::undo()
{
    sendUndoRedo(State::UndoRedo<Timeline::Object>::Undo);
}

void HarnessDocument::redo()
{
    sendUndoRedo(State::UndoRedo<Timeline::Object>::Redo);
}

void HarnessDocument::sendSaveLoad(QString const& path, std::uint32_t action)
{
    // The request only points to this text, so the text has to live until publish returns.
    Types::String const text(path);
    State::SaveLoad<Timeline::Object> request;
    request.target = timeline;
    request.path = &text;
    request.action = action;
    State::View<Timeline::Object>::publish(request);
}

void HarnessDocument::sendUndoRedo(std::uint32_t action)
{
    State::UndoRedo<Timeline::Object> request;
    request.target = timeline;
    request.action = action;
    State::View<Timeline::Object>::publish(request);
}

void HarnessDocument::timelineChanged(Timeline::Object const* document, Timeline::Object const* old,
                                      Timeline::Object const* now)
{
    Timeline::View::timelineChanged(document, old, now);
    // Comparing with the attached composition keeps later changes of the same one from inserting
    // the play head again.
    if (now->composition && now->composition != attached)
        attachPlayHead(now->composition);
}

void HarnessDocument::attachPlayHead(Composition::Object const* composition)
{
    {
        // The block ends the marker's chain before the composition's begins, so the marker already
        // names its parent when it is inserted.
        Composition::MarkerView::SetterChain chain(*this, head.get());
        chain->parent = composition;
    }
    Composition::CompositionView::SetterChain chain(*this, composition);
    chain->marker = head.get();
    chain->markers.insert(head.get());
    // The destructor relies on this to know where the marker has to be taken out.
    attached = composition;
}
