/*
 * Scales a part of one picture into a part of another, with Scale() choosing the way the colours
 * take. One libswscale pass serves unless both sides are YUV with different coefficients; then
 * scaleChangingMatrix() or scaleThroughRgb() splits the work into steps and calls Scale() again
 * for those that need a single pass. prepare() must come before run(), as it makes the context
 * that run() uses. The context and the in-between frames are kept from call to call and
 * overwritten, so one object can serve only one call at a time.
 */
#include "Zanvel/Proc/FrameScaler.h"

#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/YuvMatrix.h"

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
    // The view has its own size and plane pointers but shares the pixels, so writing through a
    // view of the target changes the target.
    AVFrameOwner view(av_frame_alloc());
    if (!view || av_frame_ref(view.get(), &frame) < 0)
        ZANVEL_THROW(ProcException, "Cannot share a frame");
    view->crop_left = static_cast<std::size_t>(rect.x);
    view->crop_top = static_cast<std::size_t>(rect.y);
    // The crops count from each edge: for 640x360 at (100, 50) in 1920x1080, right is 1180 and
    // bottom 670.
    view->crop_right = static_cast<std::size_t>(frame.width - rect.x - rect.width);
    view->crop_bottom = static_cast<std::size_t>(frame.height - rect.y - rect.height);
    // Without the flag libavutil may round the left edge to suit alignment, and the view would
    // show other pixels.
    if (av_frame_apply_cropping(view.get(), AV_FRAME_CROP_UNALIGNED) < 0)
        ZANVEL_THROW(FilterException, "Cannot take a part of a frame");
    return view;
}

// The coefficients of libswscale for a matrix; RGB sides take the other side's.
int swsMatrixOf(AVColorSpace matrix, AVColorSpace otherSide)
{
    // Tags that share coefficients give one result, so Scale() sees no change of matrix between
    // them. With RGB on both sides the default is taken twice, which also counts as equal.
    switch (matrix == AVCOL_SPC_RGB ? otherSide : matrix) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        return SWS_CS_ITU601;
    }
}

int fullRangeOf(FrameColour const& colour)
{
    // An unspecified range counts as limited.
    return colour.range == AVCOL_RANGE_JPEG ? 1 : 0;
}

// The colours `target` is to have: what it says, and the source's primaries and transfer
// where it says none.
FrameColour targetColour(AVFrame const& target, FrameColour const& source)
{
    FrameColour colour = FrameColour::Of(target);
    if (colour.primaries == AVCOL_PRI_UNSPECIFIED)
        colour.primaries = source.primaries;
    if (colour.transfer == AVCOL_TRC_UNSPECIFIED)
        colour.transfer = source.transfer;
    return colour;
}

bool isYuv(FrameColour const& colour)
{
    // An unspecified matrix does not count as YUV, so Scale() stays with the single pass for it.
    return colour.matrix != AVCOL_SPC_RGB && colour.matrix != AVCOL_SPC_UNSPECIFIED;
}

PixelRect wholeOf(AVFrame const& frame)
{
    return PixelRect{0, 0, frame.width, frame.height};
}

bool isWhole(PixelRect rect, AVFrame const& frame)
{
    return rect.x == 0 && rect.y == 0 && rect.width == frame.width && rect.height == frame.height;
}

bool inside(PixelRect rect, AVFrame const& frame)
{
    // An empty rectangle counts as outside, while one ending exactly on the frame's edge is
    // inside.
    return rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 && rect.x + rect.width <= frame.width
           && rect.y + rect.height <= frame.height;
}

// The format of `format`'s layout whose range its tags say: the JPEG formats are read full range
// whatever their tags.
AVPixelFormat taggedRangeFormat(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    default:
        return format;
    }
}

int threadsFor(PixelRect from, PixelRect to)
{
    bool const keepsSize = from.width == to.width && from.height == to.height;
    long long const pixelsPerSlice = keepsSize ? kMinPixelsPerSlice * kConversionSliceFactor : kMinPixelsPerSlice;
    // Scaling to 1920x1080 gives 2073600 / 122880 = 16 slices, and converting at that size 2073600
    // / 491520 = 4; the core count is the upper limit and 1 the lower.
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
    // These fields decide what prepare() sets up. One left out here would let a scaler made for
    // other values be used again.
    auto const fields = [](Job const& job) {
        return std::tie(job.sourceWidth, job.sourceHeight, job.sourceFormat, job.targetWidth, job.targetHeight,
                        job.targetFormat, job.flags, job.sourceMatrix, job.sourceFullRange, job.targetMatrix,
                        job.targetFullRange);
    };
    return fields(*this) == fields(other);
}

void FrameScaler::Scale(AVFrame const& source, PixelRect from, AVFrame& target, PixelRect to, int flags)
{
    if (!inside(from, source) || !inside(to, target))
        ZANVEL_THROW(FilterException, "A scaled part lies outside its frame");
    FrameColour const in = FrameColour::Of(source);
    FrameColour const out = targetColour(target, in);
    int const inMatrix = swsMatrixOf(in.matrix, out.matrix);
    int const outMatrix = swsMatrixOf(out.matrix, in.matrix);
    // BT.709 into BT.601 comes in here; BT.709 into RGB does not, since the RGB side took the YUV
    // side's matrix above.
    if (isYuv(in) && isYuv(out) && inMatrix != outMatrix) {
        if (YuvMatrix::Converts(static_cast<AVPixelFormat>(target.format)))
            scaleChangingMatrix(source, from, target, to, flags);
        else
            scaleThroughRgb(source, from, target, to, flags);
        return;
    }
    prepare(Job{from.width, from.height, source.format, to.width, to.height, target.format, flags, inMatrix,
                fullRangeOf(in), outMatrix, fullRangeOf(out)});

    AVFrameOwner const sourceView = viewOf(source, from);
    if (isWhole(to, target)) {
        out.Tag(target);
        run(*sourceView, target);
    } else {
        scaleIntoPart(*sourceView, target, to, out);
    }
}

void FrameScaler::scaleThroughRgb(AVFrame const& source, PixelRect from, AVFrame& target, PixelRect to, int flags)
{
    AVPixelFormat constexpr kDeepRgb = AV_PIX_FMT_RGB48;
    FrameColour const colour = FrameColour::Of(source).In(kDeepRgb, to.height);
    AVFrame const* const rgb = rgb_ ? &rgb_->GetAVFrame() : nullptr;
    // Only the size is compared, as the format is fixed; the colours are tagged anew below,
    // because a kept frame may carry those of an earlier source.
    if (!rgb || rgb->width != to.width || rgb->height != to.height)
        rgb_ = DataVideoFF::Allocate(kDeepRgb, to.width, to.height, AVRational{1, 1}, colour);
    // A scaler of its own for the first step lets both steps keep their contexts. With one for
    // both, each step would replace the other's on every picture.
    if (!toRgb_)
        toRgb_ = std::make_unique<FrameScaler>();
    AVFrame& between = rgb_->GetAVFrame();
    colour.Tag(between);
    toRgb_->Scale(source, from, between, wholeOf(between), flags);
    Scale(between, wholeOf(between), target, to, flags);
}

void FrameScaler::scaleChangingMatrix(AVFrame const& source, PixelRect from, AVFrame& target, PixelRect to, int flags)
{
    // Scaled in the source's colours, in the target's layout.
    auto const format = taggedRangeFormat(static_cast<AVPixelFormat>(target.format));
    FrameColour const in = FrameColour::Of(source);
    // For a target in a JPEG format the in-between frame has the plain format, so its tag can say
    // limited range while a limited-range source is scaled into it.
    FrameColour const kept = in.In(format, to.height);
    FrameColour const out = targetColour(target, in);
    AVFrame const* const scaled = sameMatrix_ ? &sameMatrix_->GetAVFrame() : nullptr;
    if (!scaled || scaled->format != format || scaled->width != to.width || scaled->height != to.height)
        sameMatrix_ = DataVideoFF::Allocate(format, to.width, to.height, AVRational{1, 1}, kept);
    AVFrame& between = sameMatrix_->GetAVFrame();
    kept.Tag(between);
    // Source and in-between frame share a matrix, so this call takes the single pass and does not
    // come back here. It also fills a whole frame, so it leaves part_ alone.
    Scale(source, from, between, wholeOf(between), flags);

    AVFrame* converted = &target;
    // Convert() takes no rectangle, so a target that is only partly covered needs a frame of the
    // part's size, copied into place afterwards.
    if (!isWhole(to, target)) {
        auto const targetFormat = static_cast<AVPixelFormat>(target.format);
        AVFrame const* const part = part_ ? &part_->GetAVFrame() : nullptr;
        if (!part || part->format != targetFormat || part->width != to.width || part->height != to.height)
            part_ = DataVideoFF::Allocate(targetFormat, to.width, to.height, AVRational{1, 1}, out);
        converted = &part_->GetAVFrame();
    }
    YuvMatrix::Convert(between, swsMatrixOf(in.matrix, out.matrix), fullRangeOf(in) != 0, *converted,
                       swsMatrixOf(out.matrix, in.matrix), fullRangeOf(out) != 0);
    out.Tag(*converted);
    if (converted != &target) {
        AVFrameOwner const targetView = viewOf(target, to);
        if (av_frame_copy(targetView.get(), converted) < 0)
            ZANVEL_THROW(FilterException, "Cannot copy a converted picture into its frame");
        // The copy moves pixels only, and the view's tags are not the target's, so the target is
        // tagged itself.
        out.Tag(target);
    }
}

void FrameScaler::scaleIntoPart(AVFrame const& source, AVFrame& target, PixelRect to, FrameColour const& colour)
{
    auto const format = static_cast<AVPixelFormat>(target.format);
    AVFrame const* const part = part_ ? &part_->GetAVFrame() : nullptr;
    if (!part || part->format != format || part->width != to.width || part->height != to.height)
        part_ = DataVideoFF::Allocate(format, to.width, to.height, AVRational{1, 1}, colour);
    AVFrame& scaled = part_->GetAVFrame();
    colour.Tag(scaled);
    run(source, scaled);
    AVFrameOwner const targetView = viewOf(target, to);
    if (av_frame_copy(targetView.get(), &scaled) < 0)
        ZANVEL_THROW(FilterException, "Cannot copy a scaled picture into its frame");
    colour.Tag(target);
}

void FrameScaler::run(AVFrame const& source, AVFrame& target)
{
    if (sws_scale_frame(context_.get(), &target, &source) < 0)
        ZANVEL_THROW(FilterException, "Cannot scale a picture of " + formatName(source.format));
}

void FrameScaler::prepare(Job const& job)
{
    // After a failure context_ is empty, so the same job is tried afresh instead of matching an
    // old job_.
    if (context_ && job == job_)
        return;
    // Not a field of Job, as the number follows from the sizes there and the core count.
    int const threads = threadsFor(PixelRect{0, 0, job.sourceWidth, job.sourceHeight},
                                   PixelRect{0, 0, job.targetWidth, job.targetHeight});
    context_.reset(sws_alloc_context());
    SwsContext* const context = context_.get();
    // The chain stops at the first refused option; sws_init_context() has to come last because it
    // builds the scaler from them.
    bool const made = context && av_opt_set_int(context, "srcw", job.sourceWidth, 0) >= 0
                      && av_opt_set_int(context, "srch", job.sourceHeight, 0) >= 0
                      && av_opt_set_int(context, "src_format", job.sourceFormat, 0) >= 0
                      && av_opt_set_int(context, "dstw", job.targetWidth, 0) >= 0
                      && av_opt_set_int(context, "dsth", job.targetHeight, 0) >= 0
                      && av_opt_set_int(context, "dst_format", job.targetFormat, 0) >= 0
                      && av_opt_set_int(context, "sws_flags", job.flags, 0) >= 0
                      // The ranges go in before the scaler is made: conversions that keep the size
                      // pick a plain copy of the planes when the ranges agree.
                      && av_opt_set_int(context, "src_range", job.sourceFullRange, 0) >= 0
                      && av_opt_set_int(context, "dst_range", job.targetFullRange, 0) >= 0
                      && av_opt_set_int(context, "threads", threads, 0) >= 0
                      && sws_init_context(context, nullptr, nullptr) >= 0;
    if (!made) {
        context_.reset();
        ZANVEL_THROW(FilterException,
                     "Cannot convert " + formatName(job.sourceFormat) + " to " + formatName(job.targetFormat));
    }
    // 0 for brightness and 1 << 16, which is 1.0 in 16.16 fixed point, for contrast and saturation
    // leave the picture's levels unadjusted.
    sws_setColorspaceDetails(context, sws_getCoefficients(job.sourceMatrix), job.sourceFullRange,
                             sws_getCoefficients(job.targetMatrix), job.targetFullRange, 0, 1 << 16, 1 << 16);
    job_ = job;
}

} // namespace Proc
} // namespace Zanvel
