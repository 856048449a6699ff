#pragma once

#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/FrameColour.h"
#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/RefCountImpl.h"

#include <boost/intrusive_ptr.hpp>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

namespace Zanvel {
namespace Proc {

// A video frame in main memory over an FFmpeg frame.
class DataVideoFF : public RefCounted<IDataVideo>
{
public:
    // Frames larger than this on either side are refused: they come only from broken input.
    static unsigned constexpr kMaxSide = 16384;

    // A new frame of `width` x `height` pixels whose pixels are `aspectNum`:`aspectDen` wide,
    // time 0, duration 0, contents undefined, with the colours frames of its format and size
    // have by default (FrameColour::Default). Throws ProcException for PIX_FMT_NONE, a side of 0
    // or above kMaxSide, or an aspect with a 0 term.
    static boost::intrusive_ptr<DataVideoFF> Create(PixFmt format, unsigned width, unsigned height,
                                                    unsigned aspectNum, unsigned aspectDen);

    // The same for any FFmpeg format, for filters that keep a frame's format, tagged with the
    // colours its pixels will have.
    static boost::intrusive_ptr<DataVideoFF> Allocate(AVPixelFormat format, int width, int height, AVRational aspect,
                                                      FrameColour const& colour);

    // Takes over the buffers of `frame` (a decoder's or a scaler's output), which is left empty.
    // Its format may be one we have no name for; GetPixFmt() then gives PIX_FMT_NONE.
    static boost::intrusive_ptr<DataVideoFF> Adopt(AVFrame& frame, long long time, long long duration);

    // The FFmpeg-backed frame that `frame` is; throws ProcException for null or a frame of
    // another implementation.
    static DataVideoFF const& From(IDataVideo const* frame);

    long long GetTime() const override;
    void SetTime(long long time) override;
    long long GetDuration() const override;
    void SetDuration(long long duration) override;

    PixFmt GetPixFmt() const override;
    Conf::FrameInfo GetFrameInfo() const override;
    VideoPlanes GetPlanes() const override;
    void Fill(unsigned rowCount, unsigned firstRow, unsigned firstColumn, unsigned columnCount,
              std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) override;
    boost::intrusive_ptr<IDataVideo> Duplicate() const override;

    // The FFmpeg frame, for filters that hand it to FFmpeg. Only a frame that was just made,
    // and is not shared yet, may be written through the second form.
    AVFrame const& GetAVFrame() const;
    AVFrame& GetAVFrame();

private:
    DataVideoFF();

    AVFrameOwner frame_;
    long long time_ = 0;
    long long duration_ = 0;
};

} // namespace Proc
} // namespace Zanvel
