/*
 * Passes changes of compositions, their ranges and their outputs on to the video and audio
 * providers. Range events only enter the composition in dirtyCompositions through markAsDirty; the
 * scheduler later runs updateDirtyCompositions, which syncs both providers and empties the set.
 * Output events bypass the set and go straight to the provider of their own kind.
 */
#include "Composition/Controller.h"

#include "Composition/ControllerAudioStreamProvider.h"
#include "Composition/ControllerVideoStreamProvider.h"

namespace Composition {

Controller::Controller()
    : Message::Details::Agent("Composition::Controller")
    , scheduler(this, &Controller::updateDirtyCompositions, syncDelayMs)
{
    CompositionView::owner.adder.subscribe(nullptr);
    Message::Details::Agent const& agent = *this;
    videoProvider = std::make_unique<VideoStreamProvider>(agent);
    audioProvider = std::make_unique<AudioStreamProvider>(agent);
}

Controller::~Controller()
{
    // Reset by hand, the video provider goes first; left to member order, the audio provider
    // would, as it is declared last.
    videoProvider.reset();
    audioProvider.reset();
}

void Controller::markAsDirty(Object const* composition)
{
    // A composition already marked has its sync scheduled: an edit that moves many ranges
    // asks once.
    if (composition == nullptr || dirtyCompositions.contains(composition))
        return;
    dirtyCompositions.insert(composition);
    scheduler.schedule();
}

void Controller::updateDirtyCompositions()
{
    // The loop runs over a copy, so a change to the set during a sync cannot upset the iteration.
    for (Object const* composition : QSet<Object const*>(dirtyCompositions))
    {
        videoProvider->syncProvidedStreams(composition);
        audioProvider->syncProvidedStreams(composition);
    }
    // Emptying the set lets the next edit of the same composition past the check in markAsDirty,
    // so it schedules again.
    dirtyCompositions.clear();
}

void Controller::compositionAdded(Object const*)
{
}

void Controller::compositionRemoved(Object const* composition)
{
    // The timer may still be pending and the creator may delete the composition after this, so its
    // pointer must not stay in the set.
    dirtyCompositions.remove(composition);
}

void Controller::rangeAdded(Range const* range)
{
    // When no composition is found for the range, the null result ends in markAsDirty without
    // scheduling anything.
    markAsDirty(listingComposition(rangeParents, range));
}

void Controller::rangeChanged(Range const* range)
{
    markAsDirty(listingComposition(rangeParents, range));
}

void Controller::rangeRemoved(Range const* range)
{
    markAsDirty(listingComposition(rangeParents, range));
}

void Controller::videoAdded(Media::Video const* video)
{
    Object const* const composition = listingComposition(videoParents, video);
    if (composition == nullptr)
        return;
    // The output is registered first, so that the sync on the next line already finds it in
    // outputs.
    videoProvider->outputs.insert(video, composition);
    videoProvider->syncProvidedStreams(composition);
}

void Controller::videoChanged(Media::Video const* video)
{
    videoProvider->syncProvidedStreams(listingComposition(videoParents, video));
}

void Controller::videoRemoved(Media::Video const* video)
{
    videoProvider->stopProvidingStreams(video, listingComposition(videoParents, video));
}

void Controller::audioAdded(Media::Audio const* audio)
{
    Object const* const composition = listingComposition(audioParents, audio);
    if (composition == nullptr)
        return;
    audioProvider->outputs.insert(audio, composition);
    audioProvider->syncProvidedStreams(composition);
}

void Controller::audioChanged(Media::Audio const* audio)
{
    audioProvider->syncProvidedStreams(listingComposition(audioParents, audio));
}

void Controller::audioRemoved(Media::Audio const* audio)
{
    audioProvider->stopProvidingStreams(audio, listingComposition(audioParents, audio));
}

} // namespace Composition
