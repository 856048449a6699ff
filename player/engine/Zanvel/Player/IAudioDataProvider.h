#pragma once

#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Proc/IDataAudio.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Player {

// The source of decoded audio that an audio renderer pulls from its own thread.
class IAudioDataProvider
{
public:
    // The next block; null at the end or without an audio stream.
    virtual boost::intrusive_ptr<Proc::IDataAudio> GetAudioData() = 0;
    // The format of the current audio stream; null without one.
    virtual boost::intrusive_ptr<Conf::IFormatCodecAudio const> GetFormatCodec() const = 0;
    virtual ~IAudioDataProvider() = default;
};

} // namespace Player
} // namespace Zanvel
