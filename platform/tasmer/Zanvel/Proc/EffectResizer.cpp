/*
 * Scales, crops and pads frames in their own pixel format, following the geometry that the stored
 * settings compute for each frame. Apply takes the cheapest of three paths: relabel the pixel
 * aspect when no pixel would move, share the last scaled picture when the pixels repeat, or draw
 * into a pooled frame, background first and picture over it. SetSettings must come before Apply,
 * which throws without settings. The kept background and last picture depend on the settings, so
 * new settings drop both.
 */
#include "Zanvel/Proc/EffectResizer.h"

#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SamePixels.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace Zanvel {
namespace Proc {
namespace {

int scaleFlagsOf(ScaleKernel kernel)
{
    switch (kernel) {
    case ScaleKernel::BILINEAR:
        return SWS_BILINEAR;
    case ScaleKernel::NEAREST:
        return SWS_POINT;
    case ScaleKernel::AREA:
        return SWS_AREA;
    // BICUBIC leaves the switch and shares the final return with any value that has no case here.
    case ScaleKernel::BICUBIC:
        break;
    }
    return SWS_BICUBIC;
}

boost::rational<int> aspectOf(AVFrame const& frame)
{
    // A rational of 0 stands for an unknown aspect. Testing both parts first also keeps a zero
    // denominator away from boost::rational, which throws on one.
    AVRational const aspect = frame.sample_aspect_ratio;
    return aspect.num > 0 && aspect.den > 0 ? boost::rational<int>(aspect.num, aspect.den) : boost::rational<int>(0);
}

// Chroma planes of subsampled formats start on whole chroma samples only.
int alignedToChroma(unsigned position, int log2Subsampling)
{
    // Rounds down by clearing the low bits: position 241 with log2Subsampling 1 becomes 240, and
    // with 0 it stays 241.
    return static_cast<int>(position) & ~((1 << log2Subsampling) - 1);
}

bool sameFrame(AVFrame const& a, AVFrame const& b)
{
    // Compares layout only; paintBackground compares the colour description separately.
    return a.format == b.format && a.width == b.width && a.height == b.height;
}

} // namespace

void EffectResizer::SetSettings(Settings const& settings)
{
    auto const* resizer = dynamic_cast<SettingsResizer const*>(&settings);
    if (!resizer)
        ZANVEL_THROW(FilterException, "The resizer takes resize settings, not " + settings.GetClassId());
    // An empty text means the settings are usable. The members change only after this check, so
    // refused settings leave the earlier ones in force.
    std::string const problem = resizer->Check();
    if (!problem.empty())
        ZANVEL_THROW(FilterException, problem);
    settings_ = *resizer;
    scaleFlags_ = scaleFlagsOf(*resizer->GetScaleKernel());
    // Neither cache could notice new settings by itself: paintBackground does not compare the pad
    // colour, and reusedFor compares pixels but not geometry.
    background_.reset();
    forgetLastPicture();
}

void EffectResizer::Apply(boost::intrusive_ptr<IDataVideo>& frame)
{
    if (!settings_)
        ZANVEL_THROW(FilterException, "The resizer has no settings");
    AVFrame const& source = DataVideoFF::From(frame.get()).GetAVFrame();
    ResizeGeometry const geometry = *settings_->ComputeGeometry(static_cast<unsigned>(source.width),
                                                                static_cast<unsigned>(source.height), aspectOf(source));
    if (isIdentity(source, geometry)) {
        frame = withOutputAspect(frame);
        return;
    }
    if (boost::intrusive_ptr<IDataVideo> reused = reusedFor(*frame)) {
        // The picture was made for an earlier frame, so the output must be given the time and
        // duration of the frame it now replaces.
        reused->SetTime(frame->GetTime());
        reused->SetDuration(frame->GetDuration());
        frame = reused;
        return;
    }

    auto const format = static_cast<AVPixelFormat>(source.format);
    auto const outputHeight = static_cast<int>(geometry.outputHeight);
    boost::intrusive_ptr<DataVideoFF> resized =
        frames_.Get(format, static_cast<int>(geometry.outputWidth), outputHeight, outputAspect(source),
                    FrameColour::Of(source).In(format, outputHeight));
    // A picture of 1440x1080 in an output of 1920x1080 is padded, as 1440 < 1920. The background
    // goes over the whole output before the picture is drawn, so the order of the two steps
    // matters.
    bool const padded = geometry.pictureWidth < geometry.outputWidth || geometry.pictureHeight < geometry.outputHeight;
    if (padded)
        paintBackground(*resized);

    AVPixFmtDescriptor const* const descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(source.format));
    PixelRect const from{static_cast<int>(geometry.cropX), static_cast<int>(geometry.cropY),
                         static_cast<int>(geometry.cropWidth), static_cast<int>(geometry.cropHeight)};
    // Only the position is aligned; the picture keeps the size the geometry gave it.
    PixelRect const to{alignedToChroma(geometry.pictureX, descriptor->log2_chroma_w),
                       alignedToChroma(geometry.pictureY, descriptor->log2_chroma_h),
                       static_cast<int>(geometry.pictureWidth), static_cast<int>(geometry.pictureHeight)};
    scaler_.Scale(source, from, resized->GetAVFrame(), to, scaleFlags_);

    resized->SetTime(frame->GetTime());
    resized->SetDuration(frame->GetDuration());
    // Both are set together, so a held source implies a held result, which reusedFor relies on.
    // Frames that leave by the identity path do not touch the pair.
    lastSource_ = frame;
    lastResized_ = resized;
    frame = resized;
}

boost::intrusive_ptr<IDataVideo> EffectResizer::reusedFor(IDataVideo const& frame) const
{
    if (!lastSource_ || !SamePixels(*lastSource_, frame))
        return nullptr;
    return lastResized_->Duplicate();
}

void EffectResizer::forgetLastPicture()
{
    lastSource_.reset();
    lastResized_.reset();
}

AVRational EffectResizer::outputAspect(AVFrame const& source) const
{
    // A plain crop does not reshape pixels, so the source's aspect stays valid; an unknown one is
    // taken as 1:1.
    if (settings_->IsPlainCrop())
        return source.sample_aspect_ratio.num > 0 && source.sample_aspect_ratio.den > 0 ? source.sample_aspect_ratio
                                                                                        : AVRational{1, 1};
    return AVRational{static_cast<int>(settings_->GetAspectX()), static_cast<int>(settings_->GetAspectY())};
}

bool EffectResizer::isIdentity(AVFrame const& source, ResizeGeometry const& geometry)
{
    auto const width = static_cast<unsigned>(source.width);
    auto const height = static_cast<unsigned>(source.height);
    // Both halves are needed: a 1280x700 crop stretched back to 1280x720 fills the output, yet
    // fails here because the crop is not the whole picture.
    bool const wholePicture = geometry.cropX == 0 && geometry.cropY == 0 && geometry.cropWidth == width
                              && geometry.cropHeight == height;
    bool const fillsOutput = geometry.pictureX == 0 && geometry.pictureY == 0 && geometry.pictureWidth == width
                             && geometry.pictureHeight == height && geometry.outputWidth == width
                             && geometry.outputHeight == height;
    return wholePicture && fillsOutput;
}

void EffectResizer::ReleaseInternalData()
{
    // The settings and scale flags stay, so Apply can go on afterwards and builds these anew as
    // needed.
    frames_.Release();
    scaler_ = FrameScaler();
    backgroundScaler_ = FrameScaler();
    background_.reset();
    forgetLastPicture();
}

boost::intrusive_ptr<IDataVideo> EffectResizer::withOutputAspect(boost::intrusive_ptr<IDataVideo> const& frame) const
{
    AVFrame const& source = DataVideoFF::From(frame.get()).GetAVFrame();
    AVRational const aspect = source.sample_aspect_ratio;
    // av_cmp_q compares by value, so 2:2 matches 1:1 and the frame is returned as it is. An
    // unknown aspect is relabelled.
    if (aspect.num > 0 && aspect.den > 0 && av_cmp_q(aspect, outputAspect(source)) == 0)
        return frame;
    boost::intrusive_ptr<DataVideoFF> const relabelled = boost::dynamic_pointer_cast<DataVideoFF>(frame->Duplicate());
    if (!relabelled)
        ZANVEL_THROW(FilterException, "Cannot share a frame");
    // Written to the duplicate, so other holders of the incoming frame still see its own aspect.
    relabelled->GetAVFrame().sample_aspect_ratio = outputAspect(source);
    return relabelled;
}

boost::intrusive_ptr<Conf::IFormatCodecVideo const> EffectResizer::DescribeOutput(
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> const& input) const
{
    if (!input || !settings_)
        return input;
    // The input description is const and shared, so the new size goes into a clone.
    boost::intrusive_ptr<Conf::IFormatCodecVideo> resized = input->Clone();
    resized->SetFrameInfo(settings_->GetOutputFrameSize(input->GetFrameInfo()));
    return resized;
}

void EffectResizer::paintBackground(DataVideoFF& target)
{
    AVFrame& output = target.GetAVFrame();
    FrameColour const outputColour = FrameColour::Of(output);
    // Painted again only when the format, size or colour description changes; otherwise each
    // padded frame costs just the copy below.
    if (!background_ || !sameFrame(background_->GetAVFrame(), output)
        || FrameColour::Of(background_->GetAVFrame()) != outputColour) {
        unsigned const rgb = settings_->GetPadColor();
        // A small RGB patch is stretched over the background, so the scaler does the conversion of
        // the pad colour to the output's pixel format.
        boost::intrusive_ptr<DataVideoFF> colour = DataVideoFF::Create(PIX_FMT_RGB24, 2, 2, 1, 1);
        // Splits the colour into bytes: 0x3366CC gives 0x33, 0x66 and 0xCC.
        colour->Fill(0, 0, 0, 0, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF);
        background_ = DataVideoFF::Allocate(static_cast<AVPixelFormat>(output.format), output.width, output.height,
                                            output.sample_aspect_ratio, outputColour);
        backgroundScaler_.Scale(colour->GetAVFrame(), PixelRect{0, 0, 2, 2}, background_->GetAVFrame(),
                                PixelRect{0, 0, output.width, output.height}, SWS_POINT);
    }
    // av_frame_copy needs equal format and size, which the test above ensures, and it copies
    // pixels without other properties.
    if (av_frame_copy(&output, &background_->GetAVFrame()) < 0)
        ZANVEL_THROW(FilterException, "Cannot paint the pad colour");
}

} // namespace Proc
} // namespace Zanvel
