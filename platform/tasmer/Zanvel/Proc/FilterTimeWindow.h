#pragma once

#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/StreamBase.h"

namespace Zanvel {
namespace Proc {

// Where a time window puts a part of its source: `length` microseconds of the source from
// `inputFrom` on, shown from `outputFrom` on.
struct WindowMapping
{
    long long outputFrom = 0;
    long long inputFrom = 0;
    long long length = 0;
};

// Shows a part of its source at another time (see ITimeWindow). Frames and blocks that reach
// over the part's edges are cut to it; the part ends early where the source ends before it.
// For video and audio streams.
template <class Interface>
class FilterTimeWindow : public FilterBase<Interface>
{
public:
    // Throws FilterException for a null source, a negative start or a length of 0 or below.
    FilterTimeWindow(boost::intrusive_ptr<Interface> source, WindowMapping const& mapping);

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void ReleaseInternalData() override;

    auto Read() -> decltype(std::declval<Interface&>().Read()) override;

private:
    // How long the part is that the source really has.
    long long shownLength() const;
    // Puts the source at the part's start before the first read, as no seek did.
    void positionSource();

    WindowMapping mapping_;
    bool positioned_ = false;
};

using FilterTimeWindowVideo = FilterTimeWindow<IStreamVideo>;
using FilterTimeWindowAudio = FilterTimeWindow<IStreamAudio>;

extern template class FilterTimeWindow<IStreamVideo>;
extern template class FilterTimeWindow<IStreamAudio>;

} // namespace Proc
} // namespace Zanvel
