/*
 * Keeps a video picture in a reference-counted AVFrame, with its time and duration held beside it.
 * A frame is either newly allocated, where Create checks the format and the limits and hands over
 * to Allocate, or adopted from an AVFrame that already has pixels. Duplicates share pixel buffers,
 * so Fill makes the buffers its own before it writes. Failures throw ProcException, and a
 * half-built frame is then released by its intrusive_ptr.
 */
#include "Zanvel/Proc/DataVideoFF.h"

#include "Zanvel/Proc/PixFmtFF.h"
#include "Zanvel/Proc/ProcException.h"

#include <climits>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace Zanvel {
namespace Proc {
namespace {

// Byte offsets of red, green, blue and alpha within a pixel of a packed RGB format, and the
// pixel's size; alpha is -1 where the format has none.
struct PackedLayout
{
    int offsets[4];
    int pixelBytes;
};

// Accepts only packed RGB with at least three components of 8 whole bits, since Fill writes one
// byte per component. FFmpeg lists the components as red, green, blue, alpha whatever their byte
// order, so bgra gives offsets 2, 1, 0, 3 and rgb0 gives 0, 1, 2, -1, both with 4 bytes a pixel.
bool describePacked(AVPixelFormat format, PackedLayout& layout)
{
    AVPixFmtDescriptor const* const descriptor = av_pix_fmt_desc_get(format);
    if (!descriptor || !(descriptor->flags & AV_PIX_FMT_FLAG_RGB) || (descriptor->flags & AV_PIX_FMT_FLAG_PLANAR)
        || descriptor->nb_components < 3)
        return false;
    for (int component = 0; component < descriptor->nb_components; ++component) {
        if (descriptor->comp[component].depth != 8 || descriptor->comp[component].shift != 0)
            return false;
    }
    for (int component = 0; component < 4; ++component)
        layout.offsets[component] = component < descriptor->nb_components ? descriptor->comp[component].offset : -1;
    layout.pixelBytes = descriptor->comp[0].step;
    return true;
}

// The part [first, first + count) of a side of `size`; a count of 0 runs to the edge.
unsigned checkedCount(unsigned first, unsigned count, unsigned size, char const* what)
{
    // The first test keeps size - first from wrapping, and comparing count with that rest avoids a
    // sum that could wrap. With size 100 and first 90, a count of 10 passes, 11 throws and 0
    // yields 10.
    if (first >= size || (count != 0 && count > size - first))
        ZANVEL_THROW(ProcException, std::string("Fill reaches outside the frame's ") + what);
    return count == 0 ? size - first : count;
}

} // namespace

boost::intrusive_ptr<DataVideoFF> DataVideoFF::Create(PixFmt format, unsigned width, unsigned height,
                                                      unsigned aspectNum, unsigned aspectDen)
{
    AVPixelFormat const avFormat = ToAVPixelFormat(format);
    if (avFormat == AV_PIX_FMT_NONE)
        ZANVEL_THROW(ProcException, "Cannot create a frame of pixel format " + std::to_string(format));
    // The limits are checked while the values are still unsigned, so the casts below cannot turn a
    // huge value negative. Zeros pass here and are refused by Allocate.
    if (width > kMaxSide || height > kMaxSide || aspectNum > INT_MAX || aspectDen > INT_MAX)
        ZANVEL_THROW(ProcException,
                     "Cannot create a frame of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
    return Allocate(avFormat, static_cast<int>(width), static_cast<int>(height),
                    AVRational{static_cast<int>(aspectNum), static_cast<int>(aspectDen)},
                    FrameColour::Default(avFormat, static_cast<int>(height)));
}

boost::intrusive_ptr<DataVideoFF> DataVideoFF::Allocate(AVPixelFormat format, int width, int height, AVRational aspect,
                                                        FrameColour const& colour)
{
    if (width <= 0 || height <= 0 || width > static_cast<int>(kMaxSide) || height > static_cast<int>(kMaxSide))
        ZANVEL_THROW(ProcException,
                     "Cannot create a frame of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
    if (aspect.num <= 0 || aspect.den <= 0)
        ZANVEL_THROW(ProcException, "A frame's pixel aspect needs two positive terms");

    boost::intrusive_ptr<DataVideoFF> created(new DataVideoFF);
    AVFrame& frame = *created->frame_;
    frame.format = format;
    frame.width = width;
    frame.height = height;
    frame.sample_aspect_ratio = aspect;
    colour.Tag(frame);
    // av_frame_get_buffer reads the format and size, so they must be set before it. An alignment
    // of 0 lets FFmpeg choose, so a row may be longer than its pixels and has to be stepped by
    // linesize.
    if (av_frame_get_buffer(&frame, 0) < 0)
        ZANVEL_THROW(ProcException, "Cannot allocate the pixels of a frame");
    return created;
}

boost::intrusive_ptr<DataVideoFF> DataVideoFF::Adopt(AVFrame& frame, long long time, long long duration)
{
    if (!frame.data[0] || frame.width <= 0 || frame.height <= 0)
        ZANVEL_THROW(ProcException, "Cannot adopt an empty frame");
    // The new object is built before the buffers move, so if that throws, the caller's frame still
    // has them.
    boost::intrusive_ptr<DataVideoFF> adopted(new DataVideoFF);
    av_frame_move_ref(adopted->frame_.get(), &frame);
    adopted->time_ = time;
    adopted->duration_ = duration;
    return adopted;
}

DataVideoFF const& DataVideoFF::From(IDataVideo const* frame)
{
    // A null pointer casts to null, so one test covers both failures. The returned reference owns
    // nothing: the caller must keep the frame alive.
    auto const* ffmpegFrame = dynamic_cast<DataVideoFF const*>(frame);
    if (!ffmpegFrame)
        ZANVEL_THROW(ProcException, frame ? "The frame is not in main memory" : "No frame");
    return *ffmpegFrame;
}

DataVideoFF::DataVideoFF()
    : frame_(NewAVFrame())
{
}

long long DataVideoFF::GetTime() const
{
    return time_;
}

void DataVideoFF::SetTime(long long time)
{
    time_ = time;
}

long long DataVideoFF::GetDuration() const
{
    return duration_;
}

void DataVideoFF::SetDuration(long long duration)
{
    duration_ = duration;
}

PixFmt DataVideoFF::GetPixFmt() const
{
    return FromAVPixelFormat(static_cast<AVPixelFormat>(frame_->format));
}

Conf::FrameInfo DataVideoFF::GetFrameInfo() const
{
    Conf::FrameInfo info;
    info.width = static_cast<std::uint32_t>(frame_->width);
    info.height = static_cast<std::uint32_t>(frame_->height);
    AVRational const aspect = frame_->sample_aspect_ratio;
    // FFmpeg writes an unknown aspect as 0/1; info then keeps the aspect it was constructed with.
    if (aspect.num > 0 && aspect.den > 0) {
        info.aspectX = static_cast<std::uint32_t>(aspect.num);
        info.aspectY = static_cast<std::uint32_t>(aspect.den);
    }
    return info;
}

// Planes are taken up to the first null pointer: one for rgba, three for yuv420p. The pointers are
// borrowed, and a later Fill may replace the buffers behind them.
VideoPlanes DataVideoFF::GetPlanes() const
{
    VideoPlanes planes;
    for (int plane = 0; plane < VideoPlanes::kMaxPlanes && frame_->data[plane]; ++plane) {
        planes.data[plane] = frame_->data[plane];
        planes.lineSize[plane] = frame_->linesize[plane];
        planes.count = plane + 1;
    }
    return planes;
}

void DataVideoFF::Fill(unsigned rowCount, unsigned firstRow, unsigned firstColumn, unsigned columnCount,
                       std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    PackedLayout layout;
    if (!describePacked(static_cast<AVPixelFormat>(frame_->format), layout))
        ZANVEL_THROW(ProcException, std::string("Cannot fill a frame of pixel format ")
                                        + av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame_->format)));
    unsigned const rows = checkedCount(firstRow, rowCount, static_cast<unsigned>(frame_->height), "height");
    unsigned const columns = checkedCount(firstColumn, columnCount, static_cast<unsigned>(frame_->width), "width");
    // Copies the pixels if a duplicate shares them, so the duplicate keeps its picture. It has to
    // come before data[0] and linesize are read, since both may change, and it follows the checks
    // so that a refused call changes nothing.
    if (av_frame_make_writable(frame_.get()) < 0)
        ZANVEL_THROW(ProcException, "Cannot make a frame writable");

    std::uint8_t const colour[4] = {red, green, blue, alpha};
    for (unsigned row = firstRow; row < firstRow + rows; ++row) {
        std::uint8_t* pixel = frame_->data[0] + static_cast<std::ptrdiff_t>(row) * frame_->linesize[0]
                              + static_cast<std::ptrdiff_t>(firstColumn) * layout.pixelBytes;
        for (unsigned column = 0; column < columns; ++column, pixel += layout.pixelBytes) {
            for (int component = 0; component < 4; ++component) {
                if (layout.offsets[component] >= 0)
                    pixel[layout.offsets[component]] = colour[component];
            }
        }
    }
}

boost::intrusive_ptr<IDataVideo> DataVideoFF::Duplicate() const
{
    boost::intrusive_ptr<DataVideoFF> copy(new DataVideoFF);
    // av_frame_ref carries over the size, aspect and colour tags with the pixels; time and
    // duration lie outside the AVFrame and are copied by hand.
    if (av_frame_ref(copy->frame_.get(), frame_.get()) < 0)
        ZANVEL_THROW(ProcException, "Cannot share a frame");
    copy->time_ = time_;
    copy->duration_ = duration_;
    return copy;
}

AVFrame const& DataVideoFF::GetAVFrame() const
{
    return *frame_;
}

// Unlike Fill, this does not separate shared buffers, so pixels written through it would also
// change in duplicates that share them.
AVFrame& DataVideoFF::GetAVFrame()
{
    return *frame_;
}

} // namespace Proc
} // namespace Zanvel
