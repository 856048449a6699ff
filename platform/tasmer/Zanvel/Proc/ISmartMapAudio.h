#pragma once

#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/Proc/IEffectBase.h"
#include "Zanvel/Proc/ILockable.h"
#include "Zanvel/Proc/IMappedEffect.h"
#include "Zanvel/Proc/IMappedStreamAudio.h"
#include "Zanvel/Proc/IStreamAudio.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// An audio stream laid out of other streams placed on it over time. The map delivers its
// output format; the sound of the pieces that cover a time is added up and clipped, except
// where a mixing effect is placed, which then makes the sound. Times between the pieces are
// silent. The map lasts until its last piece ends (0 when empty) and may itself be placed on
// another map.
class ISmartMapAudio : public IStreamAudio, public ILockable
{
public:
    // The format of the delivered blocks: an interleaved sample format, a known layout and a
    // rate above 0, else FilterException. Until it is set, the map delivers the format of the
    // piece that starts first.
    virtual void SetOutputSampleInfo(Conf::SampleInfo const& info) = 0;

    // Never null; throws FilterException for a null stream.
    virtual boost::intrusive_ptr<IMappedStreamAudio> PlaceStream(boost::intrusive_ptr<IStreamAudio> const& stream) = 0;

    // Lets `effect` make the sound from `start` to `end` (microseconds, end excluded). Of
    // effects whose windows overlap, the one placed last acts. Never null; throws
    // FilterException for an effect that cannot mix audio pieces (see IEffectAudioMixing) or a
    // window that ends before it starts.
    virtual boost::intrusive_ptr<IMappedEffect> PlaceEffect(boost::intrusive_ptr<IEffectBase> const& effect,
                                                            long long start, long long end) = 0;
};

} // namespace Proc
} // namespace Zanvel
