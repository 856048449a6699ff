#pragma once

#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/Proc/IStreamAudio.h"

namespace Zanvel {
namespace Proc {

// An audio filter that delivers its source's sound in another sample format, channel layout
// and rate.
class IAudioConverter : public IStreamAudio
{
public:
    // The format of the blocks to deliver: an interleaved sample format, a known layout and a
    // rate above 0. A format that cannot be delivered fails the first Read() with ProcException.
    virtual void SetOutputSampleInfo(Conf::SampleInfo const& info) = 0;
};

} // namespace Proc
} // namespace Zanvel
