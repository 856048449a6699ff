#pragma once

#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/Deinterlacer.h"
#include "Zanvel/Proc/IStreamRaw.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/StreamBase.h"
#include "Zanvel/Proc/UprightFrames.h"
#include "Zanvel/ioPath.h"

#include <boost/intrusive_ptr.hpp>

#include <deque>
#include <memory>
#include <optional>

namespace Zanvel {
namespace Proc {

class DataVideoFF;
class TrackDecoder;

// The decoded frames of a video stream of a file, with exact seeking: after a seek to t the
// first frame read is the one shown at t, whatever the distance to the previous key frame.
// Each frame lasts until the next one starts, and none beyond the stream's end; the last one
// until that end. Frame times only grow, also where a damaged file gives one frame a time
// before the frame ahead of it. Frames come out progressive (interlaced video is deinterlaced)
// and upright, as the stream is described. The file and its decoder are open only while the
// stream is read: from the first read or seek until ReleaseInternalData(). A still picture
// can be decoded at a reduced DCT scale for a reader that needs only a small picture.
class DecodingStreamVideo : public StreamBase<IStreamVideo>
{
public:
    // Decodes `raw`, which must be a video stream. Throws ProcException.
    static boost::intrusive_ptr<DecodingStreamVideo> Create(boost::intrusive_ptr<IStreamRaw> const& raw);

    // Decodes stream `index` of the file at `path`. Throws ProcException.
    static boost::intrusive_ptr<DecodingStreamVideo> Open(ioPath const& path, int index);

    ~DecodingStreamVideo() override;

    long long GetDuration() const override;
    long long GetPosition() override;
    void RequestSeek(long long time, boost::intrusive_ptr<IStream> reference) override;
    void DoSeek() override;
    Core::Property GetStatistic() const override;
    void ReleaseInternalData() override;

    boost::intrusive_ptr<IDataVideo> Read() override;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> GetFormatCodec() const override;
    // The largest scale 1/2, 1/4 or 1/8 whose upright picture still covers the size, where the
    // picture's decoder offers it. A change of scale starts the stream again.
    void SetDecodingCover(unsigned width, unsigned height) override;

private:
    explicit DecodingStreamVideo(boost::intrusive_ptr<IStreamRaw> raw);

    TrackDecoder& decoder();
    // Decodes the next frame into the look-ahead; false at the end.
    bool decodeAhead();
    // The next decoded frame, deinterlaced, into scratch_; false at the end.
    bool decodeNext(long long& time);
    // Appends `frame` to the look-ahead with a time after the frame before it.
    void queue(boost::intrusive_ptr<DataVideoFF> frame);
    ClientAPI::Orientation orientationOf(AVFrame const& frame);
    long long durationOf(long long time, long long nextTime) const;

    boost::intrusive_ptr<IStreamRaw> raw_;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> format_;
    long long duration_;
    long long nominalFrameDuration_;
    bool isPicture_;
    std::unique_ptr<TrackDecoder> decoder_; // null until read, and once released
    AVFrameOwner scratch_;
    std::optional<Deinterlacer> deinterlacer_; // made with the decoder, for its stream's field order
    UprightFrames upright_;
    // Decoded frames not yet read; a frame's duration needs its successor's time, which is
    // final once the successor's own successor has been seen.
    std::deque<boost::intrusive_ptr<DataVideoFF>> ahead_;
    bool decoderAtEnd_ = false;
    long long position_ = 0;
    std::optional<long long> requestedSeek_;
    long long framesDecoded_ = 0;
    long long pixelsDecoded_ = 0;
    // The shrink exponent the decoder opens with; 0 for full size. Like every field, it belongs
    // to the one thread that reads the stream at a time: SetDecodingCover is called only while
    // nobody reads, and the stream is handed on from there.
    int lowres_ = 0;
};

} // namespace Proc
} // namespace Zanvel
