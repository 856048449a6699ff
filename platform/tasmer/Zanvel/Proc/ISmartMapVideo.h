#pragma once

#include "Zanvel/Proc/IEffectBase.h"
#include "Zanvel/Proc/ILockable.h"
#include "Zanvel/Proc/IMappedEffect.h"
#include "Zanvel/Proc/IMappedStreamVideo.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// A video stream laid out of other streams placed on it over time. At any time the map shows
// the pieces that cover it, each read at its own local time; where a mixing effect is placed,
// the effect makes the picture of the covering pieces, elsewhere the topmost piece shows.
// Frames are BGRA, scaled to the map's frame size (the largest frame size of its pieces);
// times between the pieces are transparent. A map for a reader that converts frames itself
// can give the topmost piece's frames as they are where they show alone at the map's size. The map lasts until its last piece ends (0 when
// empty) and may itself be placed on another map.
class ISmartMapVideo : public IStreamVideo, public ILockable
{
public:
    // Never null; throws FilterException for a null stream.
    virtual boost::intrusive_ptr<IMappedStreamVideo> PlaceStream(boost::intrusive_ptr<IStreamVideo> const& stream) = 0;

    // Lets `effect` make the picture from `start` to `end` (microseconds, end excluded). Of
    // effects whose windows overlap, the one placed last acts. Never null; throws
    // FilterException for an effect that cannot mix video pieces (see IEffectVideoMixing) or a
    // window that ends before it starts.
    virtual boost::intrusive_ptr<IMappedEffect> PlaceEffect(boost::intrusive_ptr<IEffectBase> const& effect,
                                                            long long start, long long end) = 0;

    // Whether a frame of the topmost piece that shows alone at the map's size (no mixing effect
    // then) is given in its own pixel format and colours rather than converted to BGRA. Off
    // until set; an encoder that converts every frame to its own format saves a conversion.
    virtual void SetKeepsPieceFormat(bool keeps) = 0;
};

} // namespace Proc
} // namespace Zanvel
