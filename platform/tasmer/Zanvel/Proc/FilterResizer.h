#pragma once

#include "Zanvel/Proc/EffectResizer.h"
#include "Zanvel/Proc/IFilterResizer.h"
#include "Zanvel/Proc/StreamBase.h"

namespace Zanvel {
namespace Proc {

// Scales every frame of its source with the resizer effect once it has settings.
class FilterResizer : public FilterBase<IFilterResizer, IStreamVideo>
{
public:
    // Throws FilterException for a null source.
    explicit FilterResizer(boost::intrusive_ptr<IStreamVideo> source);

    void SetSettings(SettingsResizer const& settings) override;

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataVideo> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> GetFormatCodec() const override;

private:
    boost::intrusive_ptr<EffectResizer> resizer_; // null until the settings come
};

} // namespace Proc
} // namespace Zanvel
