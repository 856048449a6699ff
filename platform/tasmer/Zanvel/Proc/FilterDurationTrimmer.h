#pragma once

#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/StreamBase.h"

namespace Zanvel {
namespace Proc {

// Ends a stream at a time: nothing starting at or after it is delivered, and the last frame or
// block is cut to end there. For video and audio streams.
template <class Interface>
class FilterDurationTrimmer : public FilterBase<Interface>
{
public:
    // Throws FilterException for a null source or a duration below 0.
    FilterDurationTrimmer(boost::intrusive_ptr<Interface> source, long long duration);

    // The trimmed duration, or the source's when that is shorter and known.
    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;

    auto Read() -> decltype(std::declval<Interface&>().Read()) override;

private:
    long long duration_;
};

using FilterDurationTrimmerVideo = FilterDurationTrimmer<IStreamVideo>;
using FilterDurationTrimmerAudio = FilterDurationTrimmer<IStreamAudio>;

extern template class FilterDurationTrimmer<IStreamVideo>;
extern template class FilterDurationTrimmer<IStreamAudio>;

} // namespace Proc
} // namespace Zanvel
