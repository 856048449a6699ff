/*
 * Turns the packets of one stream into frames timed in microseconds, reading a packet only when
 * the decoder asks for input. A seek decodes one frame ahead to learn where it landed and keeps
 * it, and the next Receive() hands it out before decoding goes on. The reader's position, the
 * decoder's state and the kept frame belong together, so a move of the reader has to be followed
 * by restart(). A reader's SourceError leaves as ProcException, except for a refused seek, which
 * leads to reading from the start.
 */
#include "Zanvel/Proc/TrackDecoder.h"

#include "Zanvel/ClientAPI/OpenSource.h"
#include "Zanvel/ClientAPI/SourceError.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Proc/ErrorText.h"
#include "Zanvel/Proc/ProcException.h"

#include <algorithm>
#include <new>
#include <string>

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/error.h>
}

namespace Zanvel {
namespace Proc {
namespace {

AVRational constexpr kMicroseconds{1, 1000000};
// How far a seek steps back first when the container put the key frame after the wanted time.
long long constexpr kFirstStepBack = 1000000;
// Each frame thread keeps a decoding context and pictures of its own, and a timeline decodes
// several clips at once: beyond a few threads a decoder gains little speed for the memory.
int constexpr kMaxThreads = 4;

long long startOf(AVStream const& stream)
{
    return stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
}

bool isStillPicture(IStreamRaw const& raw)
{
    auto const video = boost::dynamic_pointer_cast<Conf::IFormatCodecVideo const>(raw.GetFormatCodecBase());
    return video && Conf::GetChild(video->GetProperties(), Conf::IFormatCodecVideo::TAG_IMAGE_FLAG).GetBool();
}

} // namespace

boost::intrusive_ptr<IStreamRaw> OpenRawStream(ioPath const& path, int index)
{
    try {
        return ClientAPI::OpenSource(path)->GetStream(index);
    } catch (ClientAPI::SourceError const& error) {
        ZANVEL_THROW(ProcException, "Cannot open stream " + std::to_string(index) + " of \"" + path.utf8string()
                                        + "\": " + error.description());
    }
}

TrackDecoder::TrackDecoder(boost::intrusive_ptr<IStreamRaw> raw, int lowres)
    : raw_(std::move(raw))
    , lowres_(lowres)
    , packet_(av_packet_alloc())
    , peeked_(NewAVFrame())
{
    if (!packet_)
        throw std::bad_alloc();
    if (!raw_)
        ZANVEL_THROW(ProcException, "No stream to decode");
    openReader();
    openCodec();
}

// FFmpeg can know a codec by name without having a decoder for it built in, so both lookups have
// to succeed.
bool TrackDecoder::CanDecode(std::string const& codecId)
{
    AVCodecDescriptor const* const descriptor = avcodec_descriptor_get_by_name(codecId.c_str());
    return descriptor && avcodec_find_decoder(descriptor->id);
}

void TrackDecoder::openCodec()
{
    AVStream const& stream = *reader_->GetStream();
    AVCodec const* const decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!decoder)
        ZANVEL_THROW(ProcException, "No decoder for the codec of stream " + std::to_string(raw_->GetIndex()));
    codec_.reset(avcodec_alloc_context3(decoder));
    if (!codec_)
        throw std::bad_alloc();
    // Tells the decoder the unit of the packets' time stamps. This, the thread settings and lowres
    // have to be in place before avcodec_open2.
    codec_->pkt_timebase = stream.time_base;
    codec_->thread_count = std::clamp(av_cpu_count(), 1, kMaxThreads);
    // A still picture is a single frame: threads for further frames would only be started.
    codec_->thread_type = isStillPicture(*raw_) ? FF_THREAD_SLICE : FF_THREAD_FRAME | FF_THREAD_SLICE;
    int result = avcodec_parameters_to_context(codec_.get(), stream.codecpar);
    // A request beyond what the decoder offers is cut down: 3 becomes 0 for a decoder without
    // reduced sizes.
    codec_->lowres = std::clamp(lowres_, 0, static_cast<int>(decoder->max_lowres));
    if (result >= 0)
        result = avcodec_open2(codec_.get(), decoder, nullptr);
    if (result < 0)
        ZANVEL_THROW(ProcException, "Cannot open the decoder of stream " + std::to_string(raw_->GetIndex()) + ": "
                                        + ErrorText(result));
}

// The average rate goes first and r_frame_rate stands in when it is unset. A rate of 25/1 gives
// 40000 microseconds, 30000/1001 gives 33367.
long long TrackDecoder::GetNominalFrameDuration() const
{
    AVStream const& stream = *reader_->GetStream();
    AVRational const rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return 0;
    return av_rescale_q(1, av_inv_q(rate), kMicroseconds);
}

bool TrackDecoder::Receive(AVFrame& frame, long long& time)
{
    if (hasPeeked_) {
        av_frame_move_ref(&frame, peeked_.get());
        time = peekedTime_;
        hasPeeked_ = false;
        return true;
    }
    return decode(frame, time);
}

// With `time` 5000000 and no preroll the tries go to 5, 4, 3, 1 and 0 seconds, as the step back
// grows from 0 to 1, 2, 4 and 8 seconds. The doubling makes sure that the start is reached, which
// ends the loop.
void TrackDecoder::SeekBefore(long long time, long long preroll)
{
    long long stepBack = std::max(preroll, 0LL);
    while (true) {
        long long const seekPoint = std::max(time - stepBack, 0LL);
        // Files that cannot seek are read again from their start.
        if (!tryReaderSeek(seekPoint)) {
            readFromStart();
            return;
        }
        if (firstFrameBy(time))
            return;
        // Containers that do not mark their key frames (MPEG-TS) can land after the first
        // frame that decodes even when asked for the start; reading from the first byte cannot.
        if (seekPoint == 0) {
            readFromStart();
            return;
        }
        stepBack = std::max(stepBack * 2, kFirstStepBack);
    }
}

void TrackDecoder::readFromStart()
{
    openReader();
    restart();
    peek();
}

// Finding no frame up to the end of the stream counts as too late as well, so the caller steps
// back further.
bool TrackDecoder::firstFrameBy(long long time)
{
    restart();
    return peek() && peekedTime_ <= time;
}

void TrackDecoder::restart()
{
    // Drops the packets and pictures of the old position, and lets a decoder that was already
    // drained take packets again.
    avcodec_flush_buffers(codec_.get());
    // Left set after a seek from the end of the stream, this would make feed() refuse and no frame
    // would come out.
    draining_ = false;
    av_frame_unref(peeked_.get());
    hasPeeked_ = false;
    lastTime_ = 0;
}

void TrackDecoder::openReader()
{
    try {
        reader_ = raw_->CreatePacketReader();
    } catch (ClientAPI::SourceError const& error) {
        ZANVEL_THROW(ProcException, "Cannot read stream " + std::to_string(raw_->GetIndex()) + ": " + error.description());
    }
}

bool TrackDecoder::tryReaderSeek(long long time)
{
    try {
        reader_->Seek(time);
        return true;
    } catch (ClientAPI::SourceError const&) {
        return false;
    }
}

bool TrackDecoder::peek()
{
    hasPeeked_ = decode(*peeked_, peekedTime_);
    return hasPeeked_;
}

// Asks the decoder first and feeds it only on EAGAIN, because one packet may give no frame or
// several. After damaged data it asks again without feeding, as the decoder may still hold frames.
bool TrackDecoder::decode(AVFrame& frame, long long& time)
{
    while (true) {
        int const result = avcodec_receive_frame(codec_.get(), &frame);
        if (result == 0) {
            time = timeOf(frame);
            return true;
        }
        if (result == AVERROR_EOF)
            return false;
        // A damaged packet loses its frames only; the decoder goes on with the next.
        if (result != AVERROR(EAGAIN) && result != AVERROR_INVALIDDATA)
            ZANVEL_THROW(ProcException, "Cannot decode stream " + std::to_string(raw_->GetIndex()) + ": "
                                            + ErrorText(result));
        if (result == AVERROR(EAGAIN) && !feed())
            return false;
    }
}

// Gives the decoder one packet, or the signal that none follows; false once that signal has been
// sent. decode() calls it only after EAGAIN, when the decoder has room for input.
bool TrackDecoder::feed()
{
    if (draining_)
        return false;
    bool gotPacket = false;
    try {
        gotPacket = reader_->ReadPacket(packet_.get());
    } catch (ClientAPI::SourceError const& error) {
        ZANVEL_THROW(ProcException, "Cannot read stream " + std::to_string(raw_->GetIndex()) + ": " + error.description());
    }
    // The null packet at the end starts the drain, which brings out frames still held back for
    // reordering or by frame threads.
    int const result = avcodec_send_packet(codec_.get(), gotPacket ? packet_.get() : nullptr);
    // The decoder keeps its own reference to the data, so the one packet can be emptied and used
    // for the next read, also when the send failed.
    av_packet_unref(packet_.get());
    draining_ = !gotPacket;
    if (result < 0 && result != AVERROR_INVALIDDATA && result != AVERROR_EOF)
        ZANVEL_THROW(ProcException, "Cannot decode stream " + std::to_string(raw_->GetIndex()) + ": " + ErrorText(result));
    return true;
}

// With a time base of 1/90000 and a start of 90000, time stamp 135000 gives 500000. A next frame
// without a time stamp gets 540000 at 25 frames a second, or 500000 again when the rate is
// unknown.
long long TrackDecoder::timeOf(AVFrame const& frame)
{
    AVStream const& stream = *reader_->GetStream();
    if (frame.best_effort_timestamp != AV_NOPTS_VALUE)
        lastTime_ = av_rescale_q(frame.best_effort_timestamp - startOf(stream), stream.time_base, kMicroseconds);
    else
        lastTime_ += GetNominalFrameDuration();
    return lastTime_;
}

} // namespace Proc
} // namespace Zanvel
