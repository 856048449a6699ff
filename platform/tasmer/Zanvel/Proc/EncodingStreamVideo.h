#pragma once

#include "Zanvel/Proc/EncodingStreamBase.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/exception_ptr.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct SwsContext;

namespace Zanvel {
namespace Proc {

// Encodes the frames of a video stream at its size, pixel aspect and frame rate, converted to
// the encoder's pixel format (4:2:0 where it has it). A render thread of its own reads and
// converts the next few frames while the encoder works on the current one; it starts with the
// first frame the encoder asks for. A frame showing the pixels of the frame before (a still
// picture held on screen) shares that one's converted picture instead of being converted again.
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
    static std::size_t constexpr kFramesAhead = 3;

    struct Rendered
    {
        AVFrame* frame;
        long long end; // microseconds
    };

    EncodingStreamVideo(boost::intrusive_ptr<IStreamVideo> source, Core::Property const& settings,
                        std::string const& encoderName);
    AVFrame* nextFrame() override;
    void renderAhead();
    // The source's next frame in the encoder's format; null at the source's end.
    AVFrame* renderNext(long long& end);
    // `picture` in the encoder's format: a new frame sharing the last converted one's pixels when
    // it shows the same picture.
    AVFrame* convert(boost::intrusive_ptr<IDataVideo> const& picture);
    void stopRendering();

    boost::intrusive_ptr<IStreamVideo> const source_;
    // Owned by the encoding thread: the frame being encoded.
    AVFrame* current_ = nullptr;
    // Owned by the render thread once it runs.
    SwsContext* scaler_ = nullptr;
    long long lastPts_ = -1;
    boost::intrusive_ptr<IDataVideo> lastPicture_;
    AVFrame* lastConverted_ = nullptr;

    // Guarded by renderMutex_: the rendered frames ahead, the end of the source, a failure of
    // the render thread and the request to stop it.
    std::mutex renderMutex_;
    std::condition_variable renderChanged_;
    std::deque<Rendered> ahead_;
    bool sourceEnded_ = false;
    bool stopping_ = false;
    boost::exception_ptr failure_;
    std::thread renderThread_; // started and joined by the encoding thread
};

} // namespace Proc
} // namespace Zanvel
