/*
 * Turns a frame into one of the pixel formats its settings allow, at the same size and with the
 * same time and duration. SetSettings must come before Apply, which asks targetFor for the format
 * and leaves the frame untouched when it already has it. Otherwise the picture is scaled into a
 * newly allocated frame; where alpha would be lost, overPadColor first flattens it onto the pad
 * colour, so that transparent areas show that colour. Both scalers are kept between frames until
 * ReleaseInternalData.
 */
#include "Zanvel/Proc/EffectColorspaceConverter.h"

#include "Zanvel/Proc/PixFmtFF.h"
#include "Zanvel/Proc/ProcException.h"

#include <algorithm>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace Zanvel {
namespace Proc {
namespace {

// A format without a descriptor counts as opaque.
bool hasAlpha(AVPixelFormat format)
{
    AVPixFmtDescriptor const* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA);
}

// An unset aspect, such as 0/1, becomes square pixels.
AVRational aspectOf(AVFrame const& frame)
{
    AVRational const aspect = frame.sample_aspect_ratio;
    return aspect.num > 0 && aspect.den > 0 ? aspect : AVRational{1, 1};
}

PixelRect wholeOf(AVFrame const& frame)
{
    return PixelRect{0, 0, frame.width, frame.height};
}

// Adding 127 before the division rounds to the nearest value: colour 200 at alpha 128 over pad 0
// gives 25727 / 255 = 100. The weights add up to 255, so inputs of 0 to 255 give a result in that
// range.
std::uint8_t blend(int colour, int alpha, int pad)
{
    return static_cast<std::uint8_t>((colour * alpha + pad * (255 - alpha) + 127) / 255);
}

int constexpr kConversionFlags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;

} // namespace

void EffectColorspaceConverter::SetSettings(Settings const& settings)
{
    auto const* converter = dynamic_cast<SettingsColorspaceConverter const*>(&settings);
    if (!converter)
        ZANVEL_THROW(FilterException, "The colour-space converter takes converter settings, not " + settings.GetClassId());
    std::vector<PixFmt> const& allowed = converter->GetAllowedFormats();
    if (allowed.empty())
        ZANVEL_THROW(FilterException, "The colour-space converter needs at least one allowed pixel format");
    // Every format is checked before settings_ changes, so a refused call leaves the earlier
    // settings in force.
    for (PixFmt format : allowed) {
        if (ToAVPixelFormat(format) == AV_PIX_FMT_NONE)
            ZANVEL_THROW(FilterException, "The colour-space converter cannot make pixel format " + std::to_string(format));
    }
    settings_ = *converter;
}

void EffectColorspaceConverter::Apply(boost::intrusive_ptr<IDataVideo>& frame)
{
    if (!settings_)
        ZANVEL_THROW(FilterException, "The colour-space converter has no settings");
    DataVideoFF const& source = DataVideoFF::From(frame.get());
    PixFmt const target = targetFor(source);
    if (target == source.GetPixFmt())
        return;

    AVFrame const& input = source.GetAVFrame();
    AVPixelFormat const targetFormat = ToAVPixelFormat(target);
    boost::intrusive_ptr<DataVideoFF> converted =
        DataVideoFF::Allocate(targetFormat, input.width, input.height, aspectOf(input),
                              FrameColour::Of(input).In(targetFormat, input.height));
    if (hasAlpha(static_cast<AVPixelFormat>(input.format)) && !hasAlpha(targetFormat)) {
        boost::intrusive_ptr<DataVideoFF> const opaque = overPadColor(input);
        scaler_.Scale(opaque->GetAVFrame(), wholeOf(input), converted->GetAVFrame(), wholeOf(input), kConversionFlags);
    } else {
        scaler_.Scale(input, wholeOf(input), converted->GetAVFrame(), wholeOf(input), kConversionFlags);
    }
    converted->SetTime(frame->GetTime());
    converted->SetDuration(frame->GetDuration());
    frame = converted;
}

PixFmt EffectColorspaceConverter::targetFor(DataVideoFF const& frame) const
{
    std::vector<PixFmt> const& allowed = settings_->GetAllowedFormats();
    PixFmt const current = frame.GetPixFmt();
    // Without GetKeepAllowed, even a frame in an allowed format can be converted to another one on
    // the list.
    if (settings_->GetKeepAllowed() && std::find(allowed.begin(), allowed.end(), current) != allowed.end())
        return current;
    // A frame with alpha takes the first allowed format that has alpha too, even one listed behind
    // an opaque format. Failing that it gets the front of the list, which exists because
    // SetSettings refuses an empty one.
    if (hasAlpha(static_cast<AVPixelFormat>(frame.GetAVFrame().format))) {
        auto const withAlpha = std::find_if(allowed.begin(), allowed.end(),
                                            [](PixFmt format) { return hasAlpha(ToAVPixelFormat(format)); });
        if (withAlpha != allowed.end())
            return *withAlpha;
    }
    return allowed.front();
}

void EffectColorspaceConverter::ReleaseInternalData()
{
    scaler_ = FrameScaler();
    alphaScaler_ = FrameScaler();
}

boost::intrusive_ptr<DataVideoFF> EffectColorspaceConverter::overPadColor(AVFrame const& source)
{
    boost::intrusive_ptr<DataVideoFF> rgba =
        DataVideoFF::Allocate(AV_PIX_FMT_RGBA, source.width, source.height, aspectOf(source),
                              FrameColour::Of(source).In(AV_PIX_FMT_RGBA, source.height));
    AVFrame& pixels = rgba->GetAVFrame();
    alphaScaler_.Scale(source, wholeOf(source), pixels, wholeOf(source), kConversionFlags);

    SettingsColorspaceConverter::PadColor const pad = settings_->GetPadColor();
    for (int row = 0; row < pixels.height; ++row) {
        // Rows are stepped by linesize, which can be larger than width * 4 because of padding.
        std::uint8_t* pixel = pixels.data[0] + static_cast<std::ptrdiff_t>(row) * pixels.linesize[0];
        for (int column = 0; column < pixels.width; ++column, pixel += 4) {
            int const alpha = pixel[3];
            pixel[0] = blend(pixel[0], alpha, pad.red);
            pixel[1] = blend(pixel[1], alpha, pad.green);
            pixel[2] = blend(pixel[2], alpha, pad.blue);
            pixel[3] = 0xFF;
        }
    }
    return rgba;
}

} // namespace Proc
} // namespace Zanvel
