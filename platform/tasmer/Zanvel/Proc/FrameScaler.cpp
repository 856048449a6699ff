#include "Zanvel/Proc/FrameScaler.h"

#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/ProcException.h"

#include <algorithm>
#include <string>
#include <tuple>

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace Zanvel {
namespace Proc {
namespace {

// Slices of fewer output pixels than 64 rows of a full HD picture cost more in starting and
// waking their threads than they save: a preview-sized picture is scaled on one or two. A
// conversion that keeps the size costs far less per pixel, so its slices are four times larger.
int constexpr kMinPixelsPerSlice = 64 * 1920;
int constexpr kConversionSliceFactor = 4;

// A frame that shows the part `rect` of `frame`'s pixels, sharing them.
AVFrameOwner viewOf(AVFrame const& frame, PixelRect rect)
{
    AVFrameOwner view(av_frame_alloc());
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

int threadsFor(PixelRect from, PixelRect to)
{
    bool const keepsSize = from.width == to.width && from.height == to.height;
    long long const pixelsPerSlice = keepsSize ? kMinPixelsPerSlice * kConversionSliceFactor : kMinPixelsPerSlice;
    long long const slices = static_cast<long long>(to.width) * to.height / pixelsPerSlice;
    return static_cast<int>(std::clamp<long long>(slices, 1, std::max(av_cpu_count(), 1)));
}

std::string formatName(int format)
{
    char const* const name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(format));
    return name ? name : "an unknown format";
}

} // namespace

bool FrameScaler::Job::operator==(Job const& other) const
{
    auto const fields = [](Job const& job) {
        return std::tie(job.sourceWidth, job.sourceHeight, job.sourceFormat, job.targetWidth, job.targetHeight,
                        job.targetFormat, job.flags, job.colourMatrix, job.sourceFullRange, job.targetFullRange);
    };
    return fields(*this) == fields(other);
}

void FrameScaler::Scale(AVFrame const& source, PixelRect from, AVFrame& target, PixelRect to, int flags)
{
    if (!inside(from, source) || !inside(to, target))
        ZANVEL_THROW(FilterException, "A scaled part lies outside its frame");
    // YUV pictures keep their matrix and range into YUV; RGB is always full range.
    int const sourceFullRange = source.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    int const targetFullRange = isRgb(static_cast<AVPixelFormat>(target.format)) ? 1 : sourceFullRange;
    prepare(Job{from.width, from.height, source.format, to.width, to.height, target.format, flags,
                colourMatrixOf(source), sourceFullRange, targetFullRange});

    AVFrameOwner const sourceView = viewOf(source, from);
    AVFrameOwner const targetView = viewOf(target, to);
    if (sws_scale_frame(context_.get(), targetView.get(), sourceView.get()) < 0)
        ZANVEL_THROW(FilterException, "Cannot scale a picture of " + formatName(source.format));
}

void FrameScaler::prepare(Job const& job)
{
    if (context_ && job == job_)
        return;
    int const threads = threadsFor(PixelRect{0, 0, job.sourceWidth, job.sourceHeight},
                                   PixelRect{0, 0, job.targetWidth, job.targetHeight});
    context_.reset(sws_alloc_context());
    SwsContext* const context = context_.get();
    bool const made = context && av_opt_set_int(context, "srcw", job.sourceWidth, 0) >= 0
                      && av_opt_set_int(context, "srch", job.sourceHeight, 0) >= 0
                      && av_opt_set_int(context, "src_format", job.sourceFormat, 0) >= 0
                      && av_opt_set_int(context, "dstw", job.targetWidth, 0) >= 0
                      && av_opt_set_int(context, "dsth", job.targetHeight, 0) >= 0
                      && av_opt_set_int(context, "dst_format", job.targetFormat, 0) >= 0
                      && av_opt_set_int(context, "sws_flags", job.flags, 0) >= 0
                      && av_opt_set_int(context, "threads", threads, 0) >= 0
                      && sws_init_context(context, nullptr, nullptr) >= 0;
    if (!made) {
        context_.reset();
        ZANVEL_THROW(FilterException,
                     "Cannot convert " + formatName(job.sourceFormat) + " to " + formatName(job.targetFormat));
    }
    int const* const coefficients = sws_getCoefficients(job.colourMatrix);
    sws_setColorspaceDetails(context, coefficients, job.sourceFullRange, coefficients, job.targetFullRange, 0, 1 << 16,
                             1 << 16);
    job_ = job;
}

} // namespace Proc
} // namespace Zanvel
