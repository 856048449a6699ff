#include "Zanvel/Proc/FilterEffectVideo.h"

namespace Zanvel {
namespace Proc {

FilterEffectVideo::FilterEffectVideo(boost::intrusive_ptr<IStreamVideo> source, boost::intrusive_ptr<IEffect> effect,
                                     boost::intrusive_ptr<Conf::IFormatCodecVideo const> format)
    : FilterBase(std::move(source))
    , effect_(std::move(effect))
    , format_(std::move(format))
{
    if (!effect_)
        ZANVEL_THROW(FilterException, "An effect filter needs an effect");
}

long long FilterEffectVideo::GetDuration() const
{
    return source().GetDuration();
}

long long FilterEffectVideo::GetPosition()
{
    return source().GetPosition();
}

void FilterEffectVideo::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    source().RequestSeek(time, std::move(reference));
}

boost::intrusive_ptr<IDataVideo> FilterEffectVideo::Read()
{
    boost::intrusive_ptr<IDataVideo> frame = source().Read();
    if (frame)
        effect_->Apply(frame);
    return frame;
}

boost::intrusive_ptr<Conf::IFormatCodecVideo const> FilterEffectVideo::GetFormatCodec() const
{
    return format_;
}

} // namespace Proc
} // namespace Zanvel
