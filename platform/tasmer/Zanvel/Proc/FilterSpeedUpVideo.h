#pragma once

#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/StreamBase.h"

namespace Zanvel {
namespace Proc {

// Plays its source faster (factor above 1) or slower by retiming: every frame is delivered,
// at its source time divided by the factor and for its duration divided by the factor. The
// description stays the source's.
class FilterSpeedUpVideo : public FilterBase<IStreamVideo>
{
public:
    // Throws FilterException for a null source or a factor that is not a positive number.
    FilterSpeedUpVideo(boost::intrusive_ptr<IStreamVideo> source, double factor);

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;

    boost::intrusive_ptr<IDataVideo> Read() override;

private:
    long long toOutput(long long sourceTime) const;
    long long toSource(long long outputTime) const;

    double factor_;
};

} // namespace Proc
} // namespace Zanvel
