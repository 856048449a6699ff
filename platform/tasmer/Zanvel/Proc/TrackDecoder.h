#pragma once

#include "Zanvel/ClientAPI/IPacketReader.h"
#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/IStreamRaw.h"
#include "Zanvel/ioPath.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace Zanvel {
namespace Proc {

// Stream `index` of the file at `path`; throws ProcException when the file cannot be opened or
// has no such stream.
boost::intrusive_ptr<IStreamRaw> OpenRawStream(ioPath const& path, int index);

// Decodes the packets of one stream of a file into FFmpeg frames with their times, and seeks
// so that the next frame starts at or before a wanted time. Used by the decoding streams.
class TrackDecoder
{
public:
    // Opens the stream's file and its FFmpeg decoder, on at most 4 threads (a still picture's
    // decoder only on threads of slices); throws ProcException. `lowres` asks the decoder for
    // pictures shrunk by 2^lowres a side (the DCT scales of JPEG), as far as the decoder offers.
    explicit TrackDecoder(boost::intrusive_ptr<IStreamRaw> raw, int lowres = 0);

    // Whether FFmpeg has a decoder for the codec of that id (an FFmpeg codec name).
    static bool CanDecode(std::string const& codecId);

    AVCodecContext const& GetCodec() const { return *codec_; }
    AVStream const& GetStream() const { return *reader_->GetStream(); }

    // One frame's length by the stream's frame rate, 0 when the file does not tell.
    long long GetNominalFrameDuration() const;

    // Replaces `frame` by the next decoded frame and gives its time in microseconds from the
    // stream's start; false at the end. Throws ProcException when the file cannot be read.
    bool Receive(AVFrame& frame, long long& time);

    // Makes the next frame start at or before `time` (unless `time` precedes the first frame),
    // from a key frame at least `preroll` microseconds earlier. Decoders need the preroll to
    // settle after a jump; streams whose time stamps or key frames the container got wrong
    // are met by stepping back further until the first frame that decodes is early enough,
    // and at last by reading from the start.
    void SeekBefore(long long time, long long preroll);

private:
    struct FreeCodec
    {
        void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
    };
    struct FreePacket
    {
        void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    };

    void openReader();
    void openCodec();
    bool tryReaderSeek(long long time);
    void readFromStart();
    // Whether the first frame decoded from the reader's position starts at or before `time`.
    bool firstFrameBy(long long time);
    // Forgets what the decoder holds, for packets from another position.
    void restart();
    bool peek();
    bool decode(AVFrame& frame, long long& time);
    bool feed();
    long long timeOf(AVFrame const& frame);

    boost::intrusive_ptr<IStreamRaw> raw_;
    int lowres_;
    boost::intrusive_ptr<ClientAPI::IPacketReader> reader_;
    std::unique_ptr<AVCodecContext, FreeCodec> codec_;
    std::unique_ptr<AVPacket, FreePacket> packet_;
    AVFrameOwner peeked_;
    bool hasPeeked_ = false;
    long long peekedTime_ = 0;
    bool draining_ = false;
    long long lastTime_ = 0;
};

} // namespace Proc
} // namespace Zanvel
