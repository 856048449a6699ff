/*
 * Decides what a frame's pixel values mean as colours, from its tags where they are usable and
 * from its format and row count where they are not. Default gives the fallback, Of lays the
 * frame's own tags over it, and In derives the description for a converted frame. Tag writes a
 * description into a frame, where a later Of can read it back.
 */
#include "Zanvel/Proc/FrameColour.h"

#include <cstring>
#include <tuple>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace Zanvel {
namespace Proc {
namespace {

// Video from 720 rows up is HD: BT.709; below it SD: BT.601.
int constexpr kHdRows = 720;

bool isJpegFormat(AVPixelFormat format)
{
    AVPixFmtDescriptor const* const descriptor = av_pix_fmt_desc_get(format);
    return descriptor && std::strncmp(descriptor->name, "yuvj", 4) == 0;
}

bool isGreyFormat(AVPixelFormat format)
{
    AVPixFmtDescriptor const* const descriptor = av_pix_fmt_desc_get(format);
    // Grey formats have one component, or two with alpha (gray, ya8); YUV formats have at least
    // three.
    return descriptor && !IsRgbFormat(format) && descriptor->nb_components <= 2;
}

// The matrices that libswscale converts by; other tags say nothing it can use.
bool isKnownMatrix(AVColorSpace matrix)
{
    switch (matrix) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_FCC:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return true;
    default:
        return false;
    }
}

bool isKnownRange(AVColorRange range)
{
    return range == AVCOL_RANGE_MPEG || range == AVCOL_RANGE_JPEG;
}

} // namespace

bool IsRgbFormat(AVPixelFormat format)
{
    AVPixFmtDescriptor const* const descriptor = av_pix_fmt_desc_get(format);
    // Palette formats count as RGB because their palette entries are RGB colours.
    return descriptor && (descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) != 0;
}

FrameColour FrameColour::Default(AVPixelFormat format, int height)
{
    FrameColour colour;
    if (IsRgbFormat(format)) {
        colour.range = AVCOL_RANGE_JPEG;
        colour.matrix = AVCOL_SPC_RGB;
    } else if (isGreyFormat(format)) {
        colour.range = AVCOL_RANGE_JPEG;
    } else if (isJpegFormat(format)) {
        colour.range = AVCOL_RANGE_JPEG;
        colour.matrix = AVCOL_SPC_BT470BG;
    } else {
        colour.range = AVCOL_RANGE_MPEG;
        // A yuv420p frame of 720 rows gets BT.709, one of 719 rows SMPTE 170M.
        colour.matrix = height >= kHdRows ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    }
    return colour;
}

FrameColour FrameColour::Of(AVFrame const& frame)
{
    auto const format = static_cast<AVPixelFormat>(frame.format);
    FrameColour colour = Default(format, frame.height);
    colour.primaries = frame.color_primaries;
    colour.transfer = frame.color_trc;
    if (IsRgbFormat(format))
        return colour;
    // The range must be settled before the matrix, whose fallback below tests it: a yuv420p frame
    // of 1080 rows without a matrix tag starts as BT.709 and becomes BT.470BG if its range is
    // full.
    if (isKnownRange(frame.color_range) && !isJpegFormat(format))
        colour.range = frame.color_range;
    if (isKnownMatrix(frame.colorspace))
        colour.matrix = frame.colorspace;
    else if (colour.range == AVCOL_RANGE_JPEG && !isGreyFormat(format))
        // Full-range YUV that names no matrix is a JPEG picture's: BT.601.
        colour.matrix = AVCOL_SPC_BT470BG;
    return colour;
}

FrameColour FrameColour::In(AVPixelFormat format, int height) const
{
    bool const fromRgb = matrix == AVCOL_SPC_RGB;
    // YUV scaled to YUV keeps its matrix whatever the new height: BT.709 pixels taken from 1080 to
    // 480 rows stay BT.709. An rgba frame turned into yuv420p of 1080 rows gets limited-range
    // BT.709.
    FrameColour converted = IsRgbFormat(format) || fromRgb || isGreyFormat(format) ? Default(format, height) : *this;
    if (isJpegFormat(format))
        converted.range = AVCOL_RANGE_JPEG;
    converted.primaries = primaries;
    converted.transfer = transfer;
    return converted;
}

FrameColour FrameColour::ForExport(int height)
{
    FrameColour colour;
    colour.range = AVCOL_RANGE_MPEG;
    colour.matrix = height >= kHdRows ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    colour.primaries = AVCOL_PRI_BT709;
    colour.transfer = AVCOL_TRC_BT709;
    return colour;
}

void FrameColour::Tag(AVFrame& frame) const
{
    // All four tags are overwritten, even with unspecified values, so no earlier tag lingers.
    frame.color_range = range;
    frame.colorspace = matrix;
    frame.color_primaries = primaries;
    frame.color_trc = transfer;
}

bool FrameColour::operator==(FrameColour const& other) const
{
    return std::tie(range, matrix, primaries, transfer)
           == std::tie(other.range, other.matrix, other.primaries, other.transfer);
}

} // namespace Proc
} // namespace Zanvel
