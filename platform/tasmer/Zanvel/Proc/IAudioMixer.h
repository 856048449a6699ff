#pragma once

#include "Zanvel/Proc/IStreamAudio.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// An audio stream that adds up the sound of its inputs, all from time 0, clipped. It delivers
// the format of its first input; the others are converted to it. It lasts as long as its
// longest input.
class IAudioMixer : public IStreamAudio
{
public:
    // Adds `stream` at `volume` percent of its level (100 leaves it unchanged). Throws
    // FilterException for a null stream or a volume below 0.
    virtual void AddInput(boost::intrusive_ptr<IStreamAudio> const& stream, int volume) = 0;
};

} // namespace Proc
} // namespace Zanvel
