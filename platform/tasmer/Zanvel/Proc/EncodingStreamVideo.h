#pragma once

#include "Zanvel/Proc/EncodingStreamBase.h"
#include "Zanvel/Proc/FrameColour.h"
#include "Zanvel/Proc/FramePool.h"
#include "Zanvel/Proc/FrameScaler.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/exception_ptr.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Zanvel {
namespace Proc {

// Encodes the frames of a video stream at its size, pixel aspect and frame rate, converted to
// the encoder's pixel format (4:2:0 where it has it) in the colours of FrameColour::ForExport,
// which the stream is tagged with. A render thread of its own reads and
// converts the next frames while the encoder works on the current one; it starts with the first
// frame the encoder asks for. A frame showing the pixels of the frame before (a still picture
// held on screen) shares that one's converted picture instead of being converted again, so it
// costs the queue no memory: the render thread runs far ahead through a still picture and has
// the next costly frames (a dissolve) ready before the encoder needs them.
class EncodingStreamVideo final : public EncodingStreamBase
{
public:
    // Throws TranscodingException when the encoder is missing or refuses the format.
    static boost::intrusive_ptr<IStreamEncoded> Create(boost::intrusive_ptr<IStreamVideo> const& source,
                                                       Core::Property const& settings, std::string const& encoderName);
    ~EncodingStreamVideo() override;

    long long GetDuration() const override { return source_->GetDuration(); }
    boost::intrusive_ptr<Conf::IFormatCodec const> GetFormatCodecBase() const override { return source_->GetFormatCodec(); }
    void Terminate() override;

private:
    // The queue ahead of the encoder holds at most this many frames, and pictures of their own
    // (not shared with the frame before) of at most kBytesAhead; one frame is always let in.
    static std::size_t constexpr kFramesAhead = 120;
    static std::size_t constexpr kBytesAhead = 128 * 1024 * 1024;

    struct Rendered
    {
        AVFrame* frame;
        long long end;         // microseconds
        std::size_t ownBytes;  // 0 when it shares the pixels of the frame before
    };

    EncodingStreamVideo(boost::intrusive_ptr<IStreamVideo> source, Core::Property const& settings,
                        std::string const& encoderName);
    AVFrame* nextFrame() override;
    void renderAhead();
    // The source's next frame in the encoder's format; null at the source's end.
    AVFrame* renderNext(long long& end, std::size_t& ownBytes);
    // `picture` in the encoder's format: a new frame sharing the last converted one's pixels when
    // it shows the same picture (`ownBytes` 0), else the size of its new pixels.
    AVFrame* convert(boost::intrusive_ptr<IDataVideo> const& picture, std::size_t& ownBytes);
    // Gives `frame` pixels of the encoder's format and size, from memory that earlier converted
    // frames have let go; an FFmpeg error code when there is none.
    int takePixels(AVFrame& frame);
    void stopRendering();

    boost::intrusive_ptr<IStreamVideo> const source_;
    // Owned by the encoding thread: the frame being encoded.
    AVFrame* current_ = nullptr;
    FrameColour colour_; // set before the render thread starts, then only read
    // Owned by the render thread once it runs.
    FrameScaler scaler_;
    FramePool frames_; // its pixel memory may come back from any thread: FFmpeg's pools allow it
    long long lastPts_ = -1;
    boost::intrusive_ptr<IDataVideo> lastPicture_;
    AVFrame* lastConverted_ = nullptr;

    // Guarded by renderMutex_: the rendered frames ahead and the bytes of their own pixels, the
    // end of the source, a failure of the render thread and the request to stop it.
    std::mutex renderMutex_;
    std::condition_variable renderChanged_;
    std::deque<Rendered> ahead_;
    std::size_t bytesAhead_ = 0;
    bool sourceEnded_ = false;
    bool stopping_ = false;
    boost::exception_ptr failure_;
    std::thread renderThread_; // started and joined by the encoding thread
};

} // namespace Proc
} // namespace Zanvel
