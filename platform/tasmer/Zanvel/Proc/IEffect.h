#pragma once

#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/Proc/IEffectBase.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Proc {

class IStreamVideo;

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

    // Effects that must see the whole stream before its first frame (a two-pass stabilizer)
    // read the input stream here from its start to its end and leave it at 0; the others do
    // nothing.
    // The effect filter calls it once, before its first frame, with its own source.
    virtual void Prepare(IStreamVideo& /*input*/) {}

    // How much of that reading is done, 0 .. 1; 1 for effects that read nothing ahead. Safe
    // from any thread.
    virtual double GetPreparedFraction() const { return 1.0; }
};

} // namespace Proc
} // namespace Zanvel
