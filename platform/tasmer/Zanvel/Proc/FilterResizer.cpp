/*
 * Applies a resizer effect to each frame read from the source, and describes the output format
 * through the same effect. Without settings there is no effect, and both frames and format pass
 * unchanged.
 */
#include "Zanvel/Proc/FilterResizer.h"

namespace Zanvel {
namespace Proc {

FilterResizer::FilterResizer(boost::intrusive_ptr<IStreamVideo> source)
    : FilterBase(std::move(source))
{
}

void FilterResizer::SetSettings(SettingsResizer const& settings)
{
    // A fresh effect replaces the old one only after it has accepted the settings, so if
    // SetSettings throws, the previous resizer stays in use.
    boost::intrusive_ptr<EffectResizer> resizer(new EffectResizer);
    resizer->SetSettings(settings);
    resizer_ = resizer;
}

long long FilterResizer::GetDuration() const
{
    return source().GetDuration();
}

long long FilterResizer::GetPosition()
{
    return source().GetPosition();
}

void FilterResizer::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    source().RequestSeek(time, std::move(reference));
}

void FilterResizer::ReleaseInternalData()
{
    if (resizer_)
        resizer_->ReleaseInternalData();
    FilterBase::ReleaseInternalData();
}

boost::intrusive_ptr<IDataVideo> FilterResizer::Read()
{
    boost::intrusive_ptr<IDataVideo> frame = source().Read();
    if (frame && resizer_)
        resizer_->Apply(frame);
    return frame;
}

boost::intrusive_ptr<Conf::IFormatCodecVideo const> FilterResizer::GetFormatCodec() const
{
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> const format = source().GetFormatCodec();
    // Must follow the same condition as Read, so that the format matches the frames.
    return resizer_ ? resizer_->DescribeOutput(format) : format;
}

} // namespace Proc
} // namespace Zanvel
