#pragma once

#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/StreamBase.h"

namespace Zanvel {
namespace Proc {

// Multiplies every sample of its source by a factor (see SettingsFilterAudioVolume).
class FilterAudioVolume : public FilterBase<IStreamAudio>
{
public:
    // Throws FilterException for a null source or a factor that is negative or not a number.
    FilterAudioVolume(boost::intrusive_ptr<IStreamAudio> source, double factor);

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;

    boost::intrusive_ptr<IDataAudio> Read() override;

private:
    double factor_;
};

} // namespace Proc
} // namespace Zanvel
