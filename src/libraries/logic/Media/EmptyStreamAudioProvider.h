#pragma once

#include "Media/Audio.h"
#include "Media/EmptyStream.h"
#include "Media/EmptyStreamBaseProvider.h"

// Answers requests for the audio records that EmptyStream has handed out with silence.
class EmptyStream::AudioProvider : BaseProvider<Media::Audio, Zanvel::Proc::IStreamAudio>
{
public:
    explicit AudioProvider(EmptyStream& owner);

private:
    boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> provideStream(StreamObject* object) override;
    bool isServing(StreamObject* object) override;

    EmptyStream& emptyStream;
};
