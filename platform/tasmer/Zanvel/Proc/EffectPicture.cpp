/*
 * Applies one kind of picture effect by handing frames to the renderer that the kind creates from
 * the settings. SetSettings must come before Apply, which throws without a renderer, and
 * SetTimeInterval gives the start from which Apply counts seconds. The renderer gets BGRA frames,
 * and its result takes the time and duration of the frame it replaces.
 */
#include "Zanvel/Proc/EffectPicture.h"

#include "Zanvel/Proc/BgraFrames.h"
#include "Zanvel/Proc/ProcException.h"

namespace Zanvel {
namespace Proc {

EffectPicture::EffectPicture(PictureEffectKind const& kind)
    : kind_(kind)
{
}

void EffectPicture::SetSettings(Settings const& settings)
{
    if (settings.GetClassId() != *kind_.classId)
        ZANVEL_THROW(FilterException,
                     "The effect " + *kind_.classId + " cannot take settings of " + settings.GetClassId());
    renderer_ = kind_.createRenderer(settings);
}

void EffectPicture::SetTimeInterval(long long start, long long end, ProgressFunction const& progress)
{
    EffectBase<IEffect>::SetTimeInterval(start, end, progress);
    start_ = start;
}

void EffectPicture::Apply(boost::intrusive_ptr<IDataVideo>& frame)
{
    if (!renderer_)
        ZANVEL_THROW(FilterException, "The effect " + *kind_.classId + " has no settings");
    long long const time = frame->GetTime();
    // A renderer that changes frames runs even where actsAt says no, because DescribeOutput
    // announces its output size for the whole stream.
    if (!renderer_->ChangesFrames() && !actsAt(time))
        return;
    Conf::FrameInfo const info = frame->GetFrameInfo();
    boost::intrusive_ptr<IDataVideo> const bgra = BgraFrames::Converted(frame, info.width, info.height, scaler_);
    // Times are in microseconds: a start of 2000000 and a time of 3500000 give 1.5.
    double const seconds = static_cast<double>(time - start_) / 1e6;
    renderer_->SetProgress(progressAt(time));
    boost::intrusive_ptr<DataVideoFF> drawn = renderer_->Render(DataVideoFF::From(bgra.get()), seconds);
    drawn->SetTime(time);
    drawn->SetDuration(frame->GetDuration());
    frame = drawn;
}

boost::intrusive_ptr<Conf::IFormatCodecVideo const> EffectPicture::DescribeOutput(
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> const& input) const
{
    if (!input || !renderer_ || !renderer_->ChangesFrames())
        return input;
    Conf::FrameInfo info = input->GetFrameInfo();
    renderer_->OutputSize(info.width, info.height);
    // The input description is const, so the new size goes into a clone.
    boost::intrusive_ptr<Conf::IFormatCodecVideo> described = input->Clone();
    described->SetFrameInfo(info);
    return described;
}

void EffectPicture::ReleaseInternalData()
{
    if (renderer_)
        renderer_->Release();
}

boost::intrusive_ptr<IEffect> CreatePictureEffect(PictureEffectKind const& kind)
{
    return boost::intrusive_ptr<IEffect>(new EffectPicture(kind));
}

} // namespace Proc
} // namespace Zanvel
