#pragma once

#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/IBlob.h"
#include "Zanvel/Proc/IData.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// A block of audio samples with the channels interleaved.
class IDataAudio : public IData
{
public:
    // Rate, layout and an interleaved sample format.
    virtual Conf::SampleInfo GetSampleInfo() const = 0;
    virtual int GetChannelCount() const = 0;
    // Samples per channel.
    virtual int GetSampleCount() const = 0;

    // The samples: sample count x channel count x bytes per sample bytes. The blob shares the
    // block's memory.
    virtual boost::intrusive_ptr<IBlob> GetBuffer() const = 0;

    // Keeps `count` samples per channel from sample `first` on; time and duration follow.
    // Throws ProcException for a range outside the block.
    virtual void KeepSamples(int first, int count) = 0;
};

} // namespace Proc
} // namespace Zanvel
