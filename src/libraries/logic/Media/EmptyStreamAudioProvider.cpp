/*
 * Serves the audio records the media provider owns, each with a new silent stream of the provided
 * duration.
 */
#include "Media/EmptyStreamAudioProvider.h"

#include "Media/EmptyStreamMediaProvider.h"

// Agent is a virtual base, so the most derived class must initialise it.
EmptyStream::AudioProvider::AudioProvider(EmptyStream& owner)
    : Message::Details::Agent("EmptyStream::AudioProvider")
    , emptyStream(owner)
{
}

boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> EmptyStream::AudioProvider::provideStream(StreamObject* object)
{
    return EmptyStream::create(object->source, providedDuration);
}

bool EmptyStream::AudioProvider::isServing(StreamObject* object)
{
    return emptyStream.mediaProvider->owned(object->source);
}
