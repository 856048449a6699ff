/*
 * Declares the factory through which callers obtain processing streams and helpers by interface,
 * without including the concrete filter classes. Its one piece of state is the effect factory
 * given at construction. Wrong engine names, null sources and settings without a matching class
 * are reported as FilterException.
 */
#pragma once

#include "Zanvel/Proc/IEffectFactory.h"
#include "Zanvel/Proc/IFilterFactory.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Proc {

// Makes the frame-rate filter, the duration trimmers, the speed-up and volume filters, the
// resizer, time windows, effect filters (with effects from `effects`), the audio generator,
// converter, re-blocker and mixer, the smart maps and the overlay filter. Every engine name gives the same CPU filters.
class FilterFactory : public RefCounted<IFilterFactory>
{
public:
    // The effect factory is shared, not copied, and is kept as long as this object lives.
    // CreateVideoFilter needs it for settings that are not frame-rate, trimming or speed-up
    // settings.
    explicit FilterFactory(boost::intrusive_ptr<IEffectFactory> effects);

    // The result is the decoder itself, so callers must not treat the two as independent streams
    // with positions of their own.
    boost::intrusive_ptr<IStreamVideo> CreateVideoFilterStream(boost::intrusive_ptr<IStreamVideo> const& decoder,
                                                               std::string const& implName) override;
    // The settings' dynamic type selects the filter; for an effect, the result is an effect filter
    // holding just that effect.
    boost::intrusive_ptr<IStreamVideo> CreateVideoFilter(boost::intrusive_ptr<IStreamVideo> const& source,
                                                         Settings const& settings,
                                                         std::string const& implName) override;
    // Accepts trimming, speed-up and volume settings, and throws for others.
    boost::intrusive_ptr<IStreamAudio> CreateAudioFilter(boost::intrusive_ptr<IStreamAudio> const& source,
                                                         Settings const& settings,
                                                         std::string const& implName) override;
    boost::intrusive_ptr<IFilterResizer> CreateResizer(boost::intrusive_ptr<IStreamVideo> const& source,
                                                       std::string const& implName) override;
    boost::intrusive_ptr<ITimeWindow> CreateTimeWindow(std::string const& implName) override;
    // The caller adds the effects, which run in the order they were added.
    boost::intrusive_ptr<IFilterEffectVideo> CreateVideoEffectFilter(boost::intrusive_ptr<IStreamVideo> const& source,
                                                                     std::string const& implName) override;
    boost::intrusive_ptr<IFilterEffectAudio> CreateAudioEffectFilter(boost::intrusive_ptr<IStreamAudio> const& source,
                                                                     std::string const& implName) override;
    // Returns the general stream interface, so a caller that wants to read audio from it has to
    // convert the pointer.
    boost::intrusive_ptr<IStream> CreateStream(Settings const& settings, std::string const& implName) override;
    boost::intrusive_ptr<IAudioConverter> CreateAudioConverter(boost::intrusive_ptr<IStreamAudio> const& source,
                                                               std::string const& implName) const override;
    boost::intrusive_ptr<IAudioReblocker> CreateAudioReblocker(boost::intrusive_ptr<IStreamAudio> const& source,
                                                               std::string const& implName) const override;
    boost::intrusive_ptr<IAudioMixer> CreateAudioMixer(std::string const& implName) const override;
    boost::intrusive_ptr<ISmartMapVideo> CreateSmartMapVideo(std::string const& implName) const override;
    boost::intrusive_ptr<ISmartMapAudio> CreateSmartMapAudio(std::string const& implName) const override;
    boost::intrusive_ptr<IFilterOverlay> CreateOverlayFilter(boost::intrusive_ptr<IStreamVideo> const& source,
                                                             std::string const& implName) const override;

private:
    // Set in the constructor and not replaced afterwards.
    boost::intrusive_ptr<IEffectFactory> effects_;
};

} // namespace Proc
} // namespace Zanvel
