#include "Zanvel/Proc/FrameScaler.h"

#include "Zanvel/Proc/ProcException.h"

#include <string>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace Zanvel {
namespace Proc {
namespace {

using FramePointer = std::unique_ptr<AVFrame, void (*)(AVFrame*)>;

void freeFrame(AVFrame* frame)
{
    av_frame_free(&frame);
}

// A frame that shows the part `rect` of `frame`'s pixels, sharing them.
FramePointer viewOf(AVFrame const& frame, PixelRect rect)
{
    FramePointer view(av_frame_alloc(), freeFrame);
    if (!view || av_frame_ref(view.get(), &frame) < 0)
        ZANVEL_THROW(ProcException, "Cannot share a frame");
    view->crop_left = static_cast<std::size_t>(rect.x);
    view->crop_top = static_cast<std::size_t>(rect.y);
    view->crop_right = static_cast<std::size_t>(frame.width - rect.x - rect.width);
    view->crop_bottom = static_cast<std::size_t>(frame.height - rect.y - rect.height);
    if (av_frame_apply_cropping(view.get(), AV_FRAME_CROP_UNALIGNED) < 0)
        ZANVEL_THROW(FilterException, "Cannot take a part of a frame");
    return view;
}

bool isRgb(AVPixelFormat format)
{
    AVPixFmtDescriptor const* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_RGB);
}

// The colour matrix of a YUV frame: what it says, else what its size suggests.
int colourMatrixOf(AVFrame const& frame)
{
    switch (frame.colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return SWS_CS_ITU601;
    default:
        return frame.height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

bool inside(PixelRect rect, AVFrame const& frame)
{
    return rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 && rect.x + rect.width <= frame.width
           && rect.y + rect.height <= frame.height;
}

} // namespace

void FrameScaler::Scale(AVFrame const& source, PixelRect from, AVFrame& target, PixelRect to, int flags)
{
    if (!inside(from, source) || !inside(to, target))
        ZANVEL_THROW(FilterException, "A scaled part lies outside its frame");
    AVPixelFormat const sourceFormat = static_cast<AVPixelFormat>(source.format);
    AVPixelFormat const targetFormat = static_cast<AVPixelFormat>(target.format);
    context_.reset(sws_getCachedContext(context_.release(), from.width, from.height, sourceFormat, to.width,
                                        to.height, targetFormat, flags, nullptr, nullptr, nullptr));
    if (!context_)
        ZANVEL_THROW(FilterException, std::string("Cannot convert ") + av_get_pix_fmt_name(sourceFormat) + " to "
                                          + av_get_pix_fmt_name(targetFormat));

    // YUV pictures keep their matrix and range into YUV; RGB is always full range.
    int const matrix = colourMatrixOf(source);
    int const sourceFullRange = source.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    int const targetFullRange = isRgb(targetFormat) ? 1 : sourceFullRange;
    sws_setColorspaceDetails(context_.get(), sws_getCoefficients(matrix), sourceFullRange, sws_getCoefficients(matrix),
                             targetFullRange, 0, 1 << 16, 1 << 16);

    FramePointer const sourceView = viewOf(source, from);
    FramePointer const targetView = viewOf(target, to);
    sws_scale(context_.get(), sourceView->data, sourceView->linesize, 0, from.height, targetView->data,
              targetView->linesize);
}

} // namespace Proc
} // namespace Zanvel
