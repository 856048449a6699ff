#pragma once

#include "Zanvel/Proc/IStreamAudio.h"

namespace Zanvel {
namespace Proc {

// An audio filter that delivers its source's samples unchanged in blocks of one length; only
// the last block, or one before a change of the sample format, is shorter.
class IAudioReblocker : public IStreamAudio
{
public:
    // Microseconds of sound per block; throws FilterException for 0 or less.
    virtual void SetBlockDuration(long long duration) = 0;
};

} // namespace Proc
} // namespace Zanvel
