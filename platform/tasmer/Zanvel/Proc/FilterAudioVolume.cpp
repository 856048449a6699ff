/*
 * Scales audio blocks by one fixed factor as they are read. The constructor refuses unusable
 * factors, so Read() need not check; position, duration and seeks go straight to the source.
 */
#include "Zanvel/Proc/FilterAudioVolume.h"

#include "Zanvel/Proc/AudioGain.h"

#include <cmath>
#include <string>

namespace Zanvel {
namespace Proc {
namespace {

double checkedVolume(double factor)
{
    // The comparison is negated so that NaN, which fails every comparison, is refused too;
    // isfinite then catches infinity.
    if (!(factor >= 0.0) || !std::isfinite(factor))
        ZANVEL_THROW(FilterException, "A volume factor must be a number of 0 or more, not " + std::to_string(factor));
    return factor;
}

} // namespace

FilterAudioVolume::FilterAudioVolume(boost::intrusive_ptr<IStreamAudio> source, double factor)
    : FilterBase(std::move(source))
    , factor_(checkedVolume(factor))
{
}

long long FilterAudioVolume::GetDuration() const
{
    return source().GetDuration();
}

long long FilterAudioVolume::GetPosition()
{
    return source().GetPosition();
}

void FilterAudioVolume::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    source().RequestSeek(time, std::move(reference));
}

boost::intrusive_ptr<IDataAudio> FilterAudioVolume::Read()
{
    boost::intrusive_ptr<IDataAudio> const block = source().Read();
    // A factor of exactly 1.0 returns the source's block as it is.
    if (!block || factor_ == 1.0)
        return block;
    double const factor = factor_;
    return AmplifiedBlock(*block, [factor](int) { return factor; });
}

} // namespace Proc
} // namespace Zanvel
