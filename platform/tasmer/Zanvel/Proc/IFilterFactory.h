#pragma once

#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IAudioConverter.h"
#include "Zanvel/Proc/IAudioMixer.h"
#include "Zanvel/Proc/IAudioReblocker.h"
#include "Zanvel/Proc/IFilterEffectAudio.h"
#include "Zanvel/Proc/IFilterEffectVideo.h"
#include "Zanvel/Proc/IFilterOverlay.h"
#include "Zanvel/Proc/IFilterResizer.h"
#include "Zanvel/Proc/ISmartMapAudio.h"
#include "Zanvel/Proc/ISmartMapVideo.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/ITimeWindow.h"
#include "Zanvel/Proc/Settings.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace Zanvel {
namespace Proc {

// Makes streams that work on other streams, and generated streams. Every creation takes the
// engine name last (ImplNames) and never returns null: a null source, settings the factory
// has no filter for, or an unknown engine throw FilterException.
class IFilterFactory : public virtual IRefCountable
{
public:
    // The stream through which a decoder's frames are read.
    virtual boost::intrusive_ptr<IStreamVideo> CreateVideoFilterStream(boost::intrusive_ptr<IStreamVideo> const& decoder,
                                                                       std::string const& implName) = 0;

    // A video filter over `source`: frame rate, duration trimmer, speed-up, or any effect's
    // settings (resizer, colour-space converter, frame uploader or downloader), applied to every
    // frame.
    virtual boost::intrusive_ptr<IStreamVideo> CreateVideoFilter(boost::intrusive_ptr<IStreamVideo> const& source,
                                                                 Settings const& settings,
                                                                 std::string const& implName) = 0;

    // An audio filter over `source`: duration trimmer, speed-up or volume.
    virtual boost::intrusive_ptr<IStreamAudio> CreateAudioFilter(boost::intrusive_ptr<IStreamAudio> const& source,
                                                                 Settings const& settings,
                                                                 std::string const& implName) = 0;

    // A resizer over `source`, to be handed its settings (IFilterResizer::SetSettings).
    virtual boost::intrusive_ptr<IFilterResizer> CreateResizer(boost::intrusive_ptr<IStreamVideo> const& source,
                                                               std::string const& implName) = 0;

    // A time window without windows set yet, to be applied to video or audio streams.
    virtual boost::intrusive_ptr<ITimeWindow> CreateTimeWindow(std::string const& implName) = 0;

    // Effect filters over `source` without effects yet; effects come from the effect factory.
    virtual boost::intrusive_ptr<IFilterEffectVideo> CreateVideoEffectFilter(boost::intrusive_ptr<IStreamVideo> const& source,
                                                                             std::string const& implName) = 0;
    virtual boost::intrusive_ptr<IFilterEffectAudio> CreateAudioEffectFilter(boost::intrusive_ptr<IStreamAudio> const& source,
                                                                             std::string const& implName) = 0;

    // A stream made from settings alone: the audio generator.
    virtual boost::intrusive_ptr<IStream> CreateStream(Settings const& settings, std::string const& implName) = 0;

    // The sound of `source` in another sample format, layout and rate (SetOutputSampleInfo).
    virtual boost::intrusive_ptr<IAudioConverter> CreateAudioConverter(boost::intrusive_ptr<IStreamAudio> const& source,
                                                                       std::string const& implName) const = 0;

    // The samples of `source` in blocks of one length (SetBlockDuration).
    virtual boost::intrusive_ptr<IAudioReblocker> CreateAudioReblocker(boost::intrusive_ptr<IStreamAudio> const& source,
                                                                       std::string const& implName) const = 0;

    // A mixer without inputs yet (AddInput).
    virtual boost::intrusive_ptr<IAudioMixer> CreateAudioMixer(std::string const& implName) const = 0;

    // Empty smart maps, on which streams and effects are then placed.
    virtual boost::intrusive_ptr<ISmartMapVideo> CreateSmartMapVideo(std::string const& implName) const = 0;
    virtual boost::intrusive_ptr<ISmartMapAudio> CreateSmartMapAudio(std::string const& implName) const = 0;

    // A filter over `source` that draws an overlay provider's pictures (SetOverlayProvider).
    virtual boost::intrusive_ptr<IFilterOverlay> CreateOverlayFilter(boost::intrusive_ptr<IStreamVideo> const& source,
                                                                     std::string const& implName) const = 0;
};

} // namespace Proc
} // namespace Zanvel
