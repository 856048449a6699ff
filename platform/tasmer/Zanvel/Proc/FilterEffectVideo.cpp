/*
 * Passes each source frame through a chain of effects and returns the result. The first Read lets
 * the effects look at the source before any frame is taken, so effects have to be added before
 * then to be prepared. Timing calls go straight to the source.
 */
#include "Zanvel/Proc/FilterEffectVideo.h"

namespace Zanvel {
namespace Proc {

FilterEffectVideo::FilterEffectVideo(boost::intrusive_ptr<IStreamVideo> source)
    : FilterBase(std::move(source))
{
}

void FilterEffectVideo::AddEffect(boost::intrusive_ptr<IEffect> const& effect)
{
    if (!effect)
        ZANVEL_THROW(FilterException, "An effect filter cannot take a null effect");
    effects_.push_back(effect);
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

void FilterEffectVideo::ReleaseInternalData()
{
    for (auto const& effect : effects_)
        effect->ReleaseInternalData();
    FilterBase::ReleaseInternalData();
}

boost::intrusive_ptr<IDataVideo> FilterEffectVideo::Read()
{
    if (!prepared_) {
        prepared_ = true;
        for (auto const& effect : effects_)
            effect->Prepare(source());
    }
    boost::intrusive_ptr<IDataVideo> frame = source().Read();
    // The test before each effect means that a null frame at the source's end reaches none of
    // them, and a null left by one effect stops the rest.
    for (auto const& effect : effects_) {
        if (!frame)
            break;
        effect->Apply(frame);
    }
    return frame;
}

boost::intrusive_ptr<Conf::IFormatCodecVideo const> FilterEffectVideo::GetFormatCodec() const
{
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> format = source().GetFormatCodec();
    // Each effect describes its output from the previous one's, in the order Read applies them.
    for (auto const& effect : effects_)
        format = effect->DescribeOutput(format);
    return format;
}

} // namespace Proc
} // namespace Zanvel
