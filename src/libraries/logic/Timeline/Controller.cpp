#include "Timeline/Controller.h"

#include "Timeline/Alongside.h"
#include "Timeline/ControllerClipEngine.h"
#include "Timeline/ControllerCpstEngine.h"
#include "Timeline/ControllerFileEngine.h"
#include "Timeline/DocumentRepair.h"

#include "Composition/Object.h"
#include "Connection/Synchronizer.h"
#include "Media/File.h"

namespace Timeline {

Controller::Controller()
    : Message::Details::Agent("Timeline::Controller")
    , fileEngine(new FileEngine(*this))
    , clipAddScheduler(this, &Controller::scheduledClipAdd)
    , cpstUpdateScheduler(this, &Controller::scheduledCpstUpdate)
    , clipSourceUpdateScheduler(this, &Controller::scheduledClipSourceUpdate)
    , clipSourceInitScheduler(this, &Controller::scheduledClipSourceInit)
{
    ObjectView::owner.adder.subscribe(static_cast<Object const*>(nullptr));
}

// The controller lives as long as the program; the timelines still owned at its end go with
// it, together with their engines.
Controller::~Controller()
{
    for (auto const& [clip, engine] : clipEngines)
        delete engine;
    for (CpstEngine* engine : cpstEngines)
        delete engine;
    for (Object const* timeline : cpstEngines.keys())
        delete timeline;
    delete fileEngine;
}

Controller::ClipEngine* Controller::clipEngine(Clip const* clip) const
{
    return clipEngines.value(clip, nullptr);
}

void Controller::addRequested(Object* timeline)
{
    // A timeline from a project file is outside input: it is brought into a shape the edit
    // rules can work on before anything follows it.
    repairDocument(*timeline);
    takeLayoutOrders(timeline);
    Message::Subscriber<FileAddRequest, FileAddCancelRequest, TitleAddRequest, SplitRequest, TransitionAddRequest,
                        ClipAddRequest, ClipPathChangeRequest>::subscribe(static_cast<Object const*>(timeline));
    {
        Connection::Synchronizer::Hold const linking;
        Object const empty;
        processClipsAdded(&empty, timeline, timeline);
    }
    cpstEngines.insert(timeline, new CpstEngine(*this, timeline));
    ObjectView::addRequested(timeline);
}

// The clips' links reach the composition's streams once for the whole change, however many
// clips it adds, moves or removes: a loaded project links a thousand clips at once.
// The engines map their sources while the rules have just read both contents: once the change
// is out, its observers have read much else since.
void Controller::changeRequested(Object* timeline, Object* proposed)
{
    std::size_t arrived = 0;
    {
        Connection::Synchronizer::Hold const linking;
        processClipsAdded(timeline, proposed);
        processClipsChanges(timeline, proposed);
        arrived = updateSources(*proposed, *timeline);
    }
    ObjectView::changeRequested(timeline, proposed);
    // The swap left the previous content in the proposal.
    Object const& previous = *proposed;
    // The formats travel with the document's content; their own observers hear of a change too.
    if (CpstEngine* const engine = cpstEngines.value(timeline, nullptr))
        engine->announceFormatChanges(previous, previous);
    // The clips that stayed are all the previous ones when they number as many.
    if (timeline->clips.size() - arrived != previous.clips.size())
    {
        Connection::Synchronizer::Hold const relinking;
        processClipsRemoved(&previous, timeline);
    }
}

void Controller::removeRequested(Object* timeline)
{
    Object const previous(*timeline);
    {
        TimelineChain empty(*this, static_cast<Object const*>(timeline));
        empty->clips.clear();
        empty->links.clear();
    }
    timeline->composition = nullptr;
    ObjectView::removeRequested(timeline);
    Message::Subscriber<FileAddRequest, FileAddCancelRequest, TitleAddRequest, SplitRequest, TransitionAddRequest,
                        ClipAddRequest, ClipPathChangeRequest>::unsubscribe(static_cast<Object const*>(timeline));
    delete cpstEngines.take(timeline);
    Object const empty;
    processClipsRemoved(&previous, &empty);
    fileEngine->removeFiles(timeline);
    delete timeline;
}

void Controller::timelineChanged(Object const* timeline, Object const* old, Object const* now)
{
    View::timelineChanged(timeline, old, now);
    CpstEngine* const engine = cpstEngines.value(timeline, nullptr);
    if (engine == nullptr)
        return;
    bool const sameTimings = std::equal(old->clips.begin(), old->clips.end(), now->clips.begin(), now->clips.end(),
        [](auto const& before, auto const& after) {
            return before.first == after.first && before.second.sameTiming(after.second);
        });
    if (!sameTimings)
        engine->update(now);
}

void Controller::invalidateComposition(Object const* timeline)
{
    if (CpstEngine* const engine = cpstEngines.value(timeline, nullptr))
        engine->scheduleUpdate();
}

void Controller::scheduleCpstUpdate()
{
    cpstUpdateScheduler.schedule();
}

void Controller::scheduledCpstUpdate()
{
    for (auto entry = cpstEngines.constBegin(); entry != cpstEngines.constEnd(); ++entry)
    {
        Object const* const timeline = entry.key();
        Composition::Object const* const wanted = entry.value()->playable();
        if (timeline->composition == wanted)
            continue;
        for (auto const& [clip, engine] : clipEngines)
        {
            if (engine->clipRecord() == nullptr || engine->clipRecord()->timeline != timeline)
                continue;
            Composition::Range placement(*engine->compositionRange());
            placement.parent = wanted;
            engine->placeRange(placement);
        }
        TimelineChain publish(*this, timeline);
        publish->composition = wanted;
    }
}

// The engines are ordered by clip like the contents: one walk pairs each clip with its engine.
// An engine maps its sources from the timing its clip had after the last change, or from the
// one its clip arrived with, and the change that brings a clip maps them from the timing the
// rules left it: a clip whose timing maps as before keeps its sources without a look at its
// engine.
std::size_t Controller::updateSources(Object const& timeline, Object const& previous)
{
    auto engine = clipEngines.cbegin();
    std::size_t arrived = 0;
    forEachAlongside(timeline.clips, previous.clips, [&](auto const& entry, ClipTiming const* before) {
        if (before == nullptr)
            ++arrived;
        else if (ClipEngine::mapsAlike(*before, entry.second))
            return;
        engine = clipEngines.seek(engine, entry.first);
        if (engine != clipEngines.cend() && engine->first == entry.first)
            engine->second->updateSourceMapping(entry.second);
    });
    return arrived;
}

Controller::ClipEngine* Controller::adoptClip(Clip* clip, Object const* timeline, ClipTiming const& timing)
{
    auto* const engine = new ClipEngine(*this, timeline);
    clipEngines.insert_or_assign(clip, engine);
    ++engineTurnover;
    engine->adopt(clip, timing);
    return engine;
}

Object const* Controller::editedTimeline(Object const* preferred) const
{
    if (preferred != nullptr && cpstEngines.contains(preferred))
        return preferred;
    return cpstEngines.isEmpty() ? nullptr : cpstEngines.firstKey();
}

// One walk over the clips still played, whatever the number of clips that left, so that a
// timeline's removal or an edit that removes many clips takes linear time.
void Controller::releaseUnneeded(std::vector<Media::File const*> const& candidates)
{
    if (candidates.empty())
        return;
    std::set<Media::File const*> kept;
    for (auto const& [clip, engine] : clipEngines)
        kept.insert(clip->file);
    for (Media::File const* file : candidates)
    {
        // A file listed twice is released once: it is kept from then on.
        if (kept.insert(file).second && sourceUpdates.value(file).isEmpty())
            fileEngine->removeFile(file);
    }
}

} // namespace Timeline
