/*
 * Muxes encoded packets into a container with libavformat, whose output goes through a custom I/O
 * context into a DataOutputFF. Create sets both up; then come AddStream for each stream,
 * WriteHeader, the packets, and Finish or Abort. AddStream returns the index under which a
 * stream's encoder time base and start shift are kept. The public calls that change this state
 * take mutex_, which is not recursive, and the private helpers rely on it being held. Finish
 * commits the output, while Abort, which the destructor also runs, discards an output still held.
 */
#include "Zanvel/Proc/MuxerFF.h"

#include "Zanvel/Core/WavSizes.h"
#include "Zanvel/Proc/ProcessingError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cerrno>
#include <cstring>

namespace Zanvel {
namespace Proc {

namespace {

using namespace TranscodingErrors;

int constexpr kMuxerIoBufferSize = 1 << 16;
// How often a WAV file being written gets sizes that cover what it holds.
auto constexpr kWavSizesInterval = std::chrono::seconds(2);

// A failed write gives the system's reason (a full disk, a file too large) to the error text.
int muxerWriteToOutput(void* opaque, std::uint8_t* data, int size)
{
    auto* output = static_cast<Core::DataOutputFF*>(opaque);
    // Cleared first, so that a code left by some earlier call is not taken for this write's
    // reason.
    errno = 0;
    if (output->Write(data, static_cast<std::size_t>(size)))
        return size;
    // A write that fails without setting errno becomes EIO, since AVERROR(0) would be 0 and no
    // error.
    return AVERROR(errno != 0 ? errno : EIO);
}

std::int64_t muxerSeekInOutput(void* opaque, std::int64_t offset, int whence)
{
    auto* output = static_cast<Core::DataOutputFF*>(opaque);
    // AVSEEK_SIZE asks for the size instead of moving; -1 answers that it is not available.
    if (whence & AVSEEK_SIZE)
        return -1;
    std::int64_t const position = output->Seek(offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(EIO) : position;
}

std::string muxedCodecName(AVCodecID id)
{
    return avcodec_get_name(id);
}

} // namespace

boost::intrusive_ptr<IMuxer> MuxerFF::Create(std::string const& container,
                                             boost::intrusive_ptr<Core::DataOutputFF> const& output)
{
    if (!output)
        ThrowTranscodingError(OUTPUT_FAILED, {}, 0, "No output file for the muxer");
    // From here the pointer owns the muxer, so a throw below runs the destructor, which frees what
    // was made and discards the output.
    boost::intrusive_ptr<MuxerFF> muxer(new MuxerFF(container, output));
    int const result = avformat_alloc_output_context2(&muxer->context_, nullptr, container.c_str(), nullptr);
    if (result < 0 || !muxer->context_)
        ThrowTranscodingError(INVALID_PRESET, {}, 0, "No muxer for the container \"" + container + "\"");
    auto* buffer = static_cast<unsigned char*>(av_malloc(kMuxerIoBufferSize));
    // The I/O context holds only a raw pointer to the output; output_ keeps it alive, so close()
    // has to run before output_ is reset.
    muxer->io_ = avio_alloc_context(buffer, kMuxerIoBufferSize, 1, output.get(), nullptr, muxerWriteToOutput, muxerSeekInOutput);
    if (!muxer->io_)
    {
        // With io_ null, close() would not reach the buffer, so it is freed here.
        av_free(buffer);
        ThrowTranscodingError(OUT_OF_MEMORY, {}, AVERROR(ENOMEM), "No output buffer for the muxer");
    }
    muxer->context_->pb = muxer->io_;
    muxer->context_->flags |= AVFMT_FLAG_CUSTOM_IO;
    muxer->keepsWavSizes_ = std::strcmp(muxer->context_->oformat->name, "wav") == 0;
    return muxer;
}

MuxerFF::MuxerFF(std::string container, boost::intrusive_ptr<Core::DataOutputFF> output)
    : container_(std::move(container))
    , output_(std::move(output))
{
}

MuxerFF::~MuxerFF()
{
    Abort();
}

bool MuxerFF::IsGlobalHeaderRequired() const
{
    return (context_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

void MuxerFF::checkStreamFits(AVCodecContext const& encoder) const
{
    AVOutputFormat const* format = context_->oformat;
    std::string const codec = muxedCodecName(encoder.codec_id);
    // The container's default codec for the stream's kind; anything but video is judged as audio.
    AVCodecID const native = encoder.codec_type == AVMEDIA_TYPE_VIDEO ? format->video_codec : format->audio_codec;
    if (native == AV_CODEC_ID_NONE)
        ThrowTranscodingError(STREAM_TYPE_NOT_IN_FORMAT, codec, 0, "The container \"" + container_ + "\" holds no such stream");
    // A container without video, as MP3 or WAV, holds one stream.
    if (format->video_codec == AV_CODEC_ID_NONE && context_->nb_streams > 0)
        ThrowTranscodingError(TOO_MANY_STREAMS, codec, 0, "The container \"" + container_ + "\" holds one stream");
    // A container that cannot say (a negative answer) is left to its header check.
    if (encoder.codec_id != native && avformat_query_codec(format, encoder.codec_id, FF_COMPLIANCE_NORMAL) == 0)
        ThrowTranscodingError(CODEC_NOT_IN_FORMAT, codec, 0, "The container \"" + container_ + "\" does not hold " + codec);
}

int MuxerFF::AddStream(AVCodecContext const& encoder)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked before the stream is made, so a refused encoder adds nothing to the file.
    checkStreamFits(encoder);
    AVStream* stream = avformat_new_stream(context_, nullptr);
    if (!stream)
        ThrowTranscodingError(OUT_OF_MEMORY, {}, AVERROR(ENOMEM), "No stream in the muxer");
    int const result = avcodec_parameters_from_context(stream->codecpar, &encoder);
    if (result < 0)
        ThrowTranscodingError(OUT_OF_MEMORY, muxedCodecName(encoder.codec_id), result, "Can not describe the stream");
    // Only a wish: writing the header may pick another time base, so the encoder's own is kept
    // below for rescaling packets.
    stream->time_base = encoder.time_base;
    if (encoder.codec_type == AVMEDIA_TYPE_VIDEO)
    {
        stream->avg_frame_rate = encoder.framerate;
        stream->sample_aspect_ratio = encoder.sample_aspect_ratio;
    }
    encoderTimeBases_.push_back(encoder.time_base);
    startShifts_.push_back(-1);
    return stream->index;
}

void MuxerFF::WriteHeader()
{
    std::lock_guard<std::mutex> lock(mutex_);
    int const result = avformat_write_header(context_, nullptr);
    if (result < 0)
        ThrowTranscodingError(OUTPUT_FAILED, {}, result, "Can not write the file header");
    headerWritten_ = true;
}

void MuxerFF::WritePacket(int index, AVPacket& packet)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!headerWritten_ || index < 0 || index >= static_cast<int>(encoderTimeBases_.size()))
        ThrowTranscodingError(OUTPUT_FAILED, {}, 0, "A packet for no stream of the file");
    packet.stream_index = index;
    // The shift counts in encoder ticks, so it comes before the rescaling. With bases of 1/48000
    // and 1/1000, 1024 ticks then become 21.
    shiftNegativeStart(index, packet);
    av_packet_rescale_ts(&packet, encoderTimeBases_[index], context_->streams[index]->time_base);
    // Takes over the packet's data and leaves the caller's packet blank; it may hold packets back
    // to interleave the streams by dts.
    int const result = av_interleaved_write_frame(context_, &packet);
    if (result < 0)
        ThrowTranscodingError(OUTPUT_FAILED, {}, result, "Can not write to the file");
    keepWavSizesCurrent();
}

void MuxerFF::keepWavSizesCurrent()
{
    if (!keepsWavSizes_)
        return;
    auto const now = std::chrono::steady_clock::now();
    if (now < nextWavSizes_)
        return;
    nextWavSizes_ = now + kWavSizesInterval;
    // Buffered bytes go out first, so that the sizes are updated with them already written.
    avio_flush(io_);
    if (io_->error >= 0)
        Core::WavSizes::Update(output_->GetDescriptor());
}

void MuxerFF::shiftNegativeStart(int index, AVPacket& packet)
{
    // Encoders start sound before 0 by their priming samples. A container that cannot store
    // that would shift every stream alike, the pictures included; only that stream moves here.
    if (context_->oformat->flags & AVFMT_TS_NEGATIVE)
        return;
    // Settled by the stream's first packet: a dts of -1024 gives 1024, moving -1024 to 0 and a
    // later 0 to 1024. A first dts of 0 or above, or none, gives 0 for good.
    if (startShifts_[index] < 0)
        startShifts_[index] = packet.dts != AV_NOPTS_VALUE && packet.dts < 0 ? -packet.dts : 0;
    if (packet.pts != AV_NOPTS_VALUE)
        packet.pts += startShifts_[index];
    if (packet.dts != AV_NOPTS_VALUE)
        packet.dts += startShifts_[index];
}

void MuxerFF::Finish()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!headerWritten_)
        ThrowTranscodingError(OUTPUT_FAILED, {}, 0, "The file has no header");
    int const result = av_write_trailer(context_);
    // Cleared even when the trailer failed, so a second Finish throws instead of writing another.
    headerWritten_ = false;
    avio_flush(io_);
    // The I/O context remembers a failed write, so one that surfaces only in the flush still
    // prevents the commit.
    if (result < 0 || io_->error < 0)
        ThrowTranscodingError(OUTPUT_FAILED, {}, result < 0 ? result : io_->error, "Can not finish the file");
    close();
    try
    {
        output_->Commit();
    }
    catch (Exception const& failure)
    {
        // output_ is still held here, so a later Abort or the destructor discards it.
        ThrowTranscodingError(OUTPUT_FAILED, {}, 0, failure.description());
    }
    output_.reset();
}

void MuxerFF::Abort()
{
    // May run again or after Finish: each step below then finds nothing left to do.
    std::lock_guard<std::mutex> lock(mutex_);
    // What was muxed reaches the file, which an output written in place keeps.
    if (headerWritten_)
        avio_flush(io_);
    close();
    if (output_)
        output_->Discard();
    output_.reset();
}

void MuxerFF::close()
{
    if (context_)
    {
        context_->pb = nullptr;
        avformat_free_context(context_);
        context_ = nullptr;
    }
    if (io_)
    {
        // Freed through the context, not the pointer from Create, because libavformat may have
        // replaced the buffer; avio_context_free leaves it alone.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    headerWritten_ = false;
}

} // namespace Proc
} // namespace Zanvel
