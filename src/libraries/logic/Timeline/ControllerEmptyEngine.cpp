/*
 * Hands out ranges that play an empty video or audio source, and takes them back for reuse. A
 * request takes a free range or makes one, places it, fills a source record with an empty stream
 * in the wanted format and connects the two. Flushing undoes this for all ranges in use, so a
 * caller must not go on using a range it got before the flush.
 */
#include "Timeline/ControllerEmptyEngine.h"

namespace Timeline {

Controller::EmptyEngine::EmptyEngine()
    : Message::Details::Agent("TimelineController::EmptyEngine")
{
}

Controller::EmptyEngine::~EmptyEngine()
{
    // Moves the used ranges into the free set, so the loop below reaches every range, with its
    // source already disconnected.
    flushRanges();
    for (Composition::Range const* range : freeRanges)
    {
        Composition::RangeView::doRemove(range);
        delete range;
    }
}

Composition::Range const* Controller::EmptyEngine::provideVideoRange(RangeDesc const& placement, Media::Video const* format)
{
    return provideRange(placement, format, videoSources);
}

Composition::Range const* Controller::EmptyEngine::provideAudioRange(RangeDesc const& placement, Media::Audio const* format)
{
    return provideRange(placement, format, audioSources);
}

template <class T>
Composition::Range const* Controller::EmptyEngine::provideRange(RangeDesc const& placement, T const* format,
                                                                std::map<Composition::Range const*, Media::Source<T>>& sources)
{
    if (freeRanges.empty())
    {
        auto* const range = new Composition::Range;
        Composition::RangeView::SetterChain{*this, range, true};
        freeRanges.insert(range);
    }
    // Any free range will do, since its whole placement is overwritten below.
    Composition::Range const* const range = *freeRanges.begin();
    {
        Composition::RangeView::SetterChain place(*this, range);
        place->from = placement.from;
        place->to = placement.to;
        place->level = placement.level;
        place->zValue = placement.zValue;
    }

    // The connection keeps this address; a map entry stays put while others come and go.
    Media::Source<T>& source = sources[range];
    source.from = 0;
    // The source counts from its own start: a range from 400 to 1000 plays 0 to 600.
    source.to = range->to - range->from;
    source.source = handOut(format);
    Connection::View<Composition::Range, Media::Source<T>>::addConnection(range, &source);

    freeRanges.erase(range);
    usedRanges.insert(range);
    return range;
}

template <class T>
void Controller::EmptyEngine::releaseSource(Composition::Range const* range,
                                            std::map<Composition::Range const*, Media::Source<T>>& sources)
{
    auto const entry = sources.find(range);
    if (entry == sources.end())
        return;
    using Links = Connection::View<Composition::Range, Media::Source<T>>;
    // Disconnect first: the connection points into the entry erased below.
    Links::removeConnection(range, &entry->second);
    Links::removeSource(range);
    handBack(entry->second.source);
    sources.erase(entry);
}

void Controller::EmptyEngine::flushRanges()
{
    for (Composition::Range const* range : usedRanges)
    {
        // A range has an entry in just one of the maps; the other call returns early.
        releaseSource(range, videoSources);
        releaseSource(range, audioSources);
        freeRanges.insert(range);
    }
    usedRanges.clear();
}

Media::Video const* Controller::EmptyEngine::handOut(Media::Video const* format)
{
    return emptyStream.provideEmptyVideo(format);
}

Media::Audio const* Controller::EmptyEngine::handOut(Media::Audio const* format)
{
    return emptyStream.provideEmptyAudio(format);
}

void Controller::EmptyEngine::handBack(Media::Video const* record)
{
    emptyStream.finalizeVideo(record);
}

void Controller::EmptyEngine::handBack(Media::Audio const* record)
{
    emptyStream.finalizeAudio(record);
}

} // namespace Timeline
