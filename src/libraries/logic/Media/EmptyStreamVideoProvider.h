#pragma once

#include "Media/EmptyStream.h"
#include "Media/EmptyStreamBaseProvider.h"
#include "Media/Video.h"

// Answers requests for the video records that EmptyStream has handed out with black video.
class EmptyStream::VideoProvider : BaseProvider<Media::Video, Zanvel::Proc::IStreamVideo>
{
public:
    explicit VideoProvider(EmptyStream& owner);

private:
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> provideStream(StreamObject* object) override;
    bool isServing(StreamObject* object) override;

    EmptyStream& emptyStream;
};
