#pragma once

#include "Zanvel/ClientAPI/IPacketReader.h"
#include "Zanvel/Conf/IFormatCodec.h"
#include "Zanvel/IRefCountable.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// One stream of a media source as the file stores it, before decoding.
class IStreamRaw : public IRefCountable
{
public:
    enum MediaType : int
    {
        MEDIA_TYPE_OTHER = 0, // subtitles, data, cover pictures attached to audio
        MEDIA_TYPE_VIDEO = 1,
        MEDIA_TYPE_AUDIO = 2,
    };

    virtual int GetMediaType() const = 0;

    // The number of the stream within its file.
    virtual int GetIndex() const = 0;

    // In microseconds; 0 when the file does not tell.
    virtual long long GetDuration() const = 0;

    // An IFormatCodecVideo for a video stream, an IFormatCodecAudio for an audio stream, null
    // for other streams. It has no TAG_CODEC_ID when FFmpeg does not know the codec.
    virtual boost::intrusive_ptr<Conf::IFormatCodec const> GetFormatCodecBase() const = 0;

    // Opens the stream's file anew, under the same rules as the source, to read its packets.
    virtual boost::intrusive_ptr<ClientAPI::IPacketReader> CreatePacketReader() const = 0;
};

} // namespace Proc
} // namespace Zanvel
