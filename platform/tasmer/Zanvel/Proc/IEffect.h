#pragma once

#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/Proc/IEffectBase.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

// Works on one video frame at a time.
class IEffect : public IEffectBase
{
public:
    // Applies the effect; `frame` may be replaced by a new frame, the old one stays unchanged.
    // Throws FilterException before an effect that needs settings has them.
    virtual void Apply(boost::intrusive_ptr<IDataVideo>& frame) = 0;

    // What the frames are after the effect, for frames described by `input`. Effects that keep
    // the frame size describe their output as their input.
    virtual boost::intrusive_ptr<Conf::IFormatCodecVideo const> DescribeOutput(
        boost::intrusive_ptr<Conf::IFormatCodecVideo const> const& input) const
    {
        return input;
    }

    // Frees what the effect keeps from frame to frame (scalers, pictures) while its stream is
    // not read; the effect makes them again when next applied.
    virtual void ReleaseInternalData() {}
};

} // namespace Proc
} // namespace Zanvel
