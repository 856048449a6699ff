/*
 * Serves the video records the media provider owns, each with a new black stream of the provided
 * duration.
 */
#include "Media/EmptyStreamVideoProvider.h"

#include "Media/EmptyStreamMediaProvider.h"

// Agent is a virtual base, so the most derived class must initialise it.
EmptyStream::VideoProvider::VideoProvider(EmptyStream& owner)
    : Message::Details::Agent("EmptyStream::VideoProvider")
    , emptyStream(owner)
{
}

boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> EmptyStream::VideoProvider::provideStream(StreamObject* object)
{
    return EmptyStream::create(object->source, providedDuration);
}

bool EmptyStream::VideoProvider::isServing(StreamObject* object)
{
    return emptyStream.mediaProvider->owned(object->source);
}
