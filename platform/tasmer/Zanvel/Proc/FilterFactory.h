#pragma once

#include "Zanvel/Proc/IEffectFactory.h"
#include "Zanvel/Proc/IFilterFactory.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Proc {

// Makes the frame-rate filter, the duration trimmers, effect filters (with effects from
// `effects`) and the audio generator. Every engine name gives the same CPU filters.
class FilterFactory : public RefCounted<IFilterFactory>
{
public:
    explicit FilterFactory(boost::intrusive_ptr<IEffectFactory> effects);

    boost::intrusive_ptr<IStreamVideo> CreateVideoFilterStream(boost::intrusive_ptr<IStreamVideo> const& decoder,
                                                               std::string const& implName) override;
    boost::intrusive_ptr<IStreamVideo> CreateVideoFilter(boost::intrusive_ptr<IStreamVideo> const& source,
                                                         Settings const& settings,
                                                         std::string const& implName) override;
    boost::intrusive_ptr<IStreamAudio> CreateAudioFilter(boost::intrusive_ptr<IStreamAudio> const& source,
                                                         Settings const& settings,
                                                         std::string const& implName) override;
    boost::intrusive_ptr<IStream> CreateStream(Settings const& settings, std::string const& implName) override;
    boost::intrusive_ptr<IAudioConverter> CreateAudioConverter(boost::intrusive_ptr<IStreamAudio> const& source,
                                                               std::string const& implName) const override;
    boost::intrusive_ptr<IAudioReblocker> CreateAudioReblocker(boost::intrusive_ptr<IStreamAudio> const& source,
                                                               std::string const& implName) const override;

private:
    boost::intrusive_ptr<IEffectFactory> effects_;
};

} // namespace Proc
} // namespace Zanvel
