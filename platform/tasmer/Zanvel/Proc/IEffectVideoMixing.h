#pragma once

#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/Proc/IEffect.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace Zanvel {
namespace Proc {

// One piece of a video smart map at one time: its frame and where the piece starts on the map.
struct VideoLayer
{
    boost::intrusive_ptr<IDataVideo> frame;
    long long start = 0;
};

// A video effect that makes one picture of the pieces of a smart map that cover a time (a
// blender, a transition). Applied to a single stream it has one piece only, which it leaves
// unchanged.
class IEffectVideoMixing : public IEffect
{
public:
    // The picture at `time` of a map on which the effect is placed from `windowStart` to
    // `windowEnd`. `layers` are bottom first, BGRA and of one size, at least one; the effect
    // makes a new frame or hands one of them back, and changes none.
    virtual boost::intrusive_ptr<IDataVideo> Mix(std::vector<VideoLayer> const& layers, long long time,
                                                 long long windowStart, long long windowEnd) = 0;
};

} // namespace Proc
} // namespace Zanvel
