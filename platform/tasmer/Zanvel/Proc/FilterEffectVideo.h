#pragma once

#include "Zanvel/Proc/IEffect.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/StreamBase.h"

namespace Zanvel {
namespace Proc {

// Runs an effect on every frame of its source.
class FilterEffectVideo : public FilterBase<IStreamVideo>
{
public:
    // `format` describes the frames the effect makes. Throws FilterException for a null source
    // or effect.
    FilterEffectVideo(boost::intrusive_ptr<IStreamVideo> source, boost::intrusive_ptr<IEffect> effect,
                      boost::intrusive_ptr<Conf::IFormatCodecVideo const> format);

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;

    boost::intrusive_ptr<IDataVideo> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> GetFormatCodec() const override;

private:
    boost::intrusive_ptr<IEffect> effect_;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> format_;
};

} // namespace Proc
} // namespace Zanvel
