/*
 * Writes small media files with FFmpeg for tests to read back. A writing method opens its encoders
 * as streams of an OutputFile, writes the header, feeds painted pictures and rendered sound,
 * drains the encoders with a null frame and ends with the trailer. The streams have to exist
 * before the header, which describes them and may change their time bases. Video pictures carry
 * their frame number as black and white blocks, and ReadFrameCounter turns decoded pixels back
 * into that number. A failing FFmpeg call throws std::runtime_error, and the owning pointers then
 * release what was open.
 */
#include "MediaGenerator.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

int constexpr kCounterColumns = 8;
int constexpr kCounterRows = 2;
// Sixteen bits tell frames 0 to 65535 apart; frame 65536 would be painted with the same blocks as
// frame 0.
int constexpr kCounterBits = kCounterColumns * kCounterRows;

// --- FFmpeg ownership -------------------------------------------------------------------------

struct CodecContextDeleter
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct OutputDeleter
{
    void operator()(AVFormatContext* context) const
    {
        // Formats with AVFMT_NOFILE do their own input and output, so only the others have a file
        // to close here. avio_closep accepts a null pb, which is what a file that was never begun
        // still has.
        if (!(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using OutputPtr = std::unique_ptr<AVFormatContext, OutputDeleter>;

void check(int result, std::string const& what)
{
    // FFmpeg reports errors as negative numbers. Zero and positive results both mean success;
    // avformat_write_header, for one, may return either.
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof(text));
        throw std::runtime_error("media generator: " + what + ": " + text);
    }
}

template <typename T>
T* checkNotNull(T* pointer, std::string const& what)
{
    if (!pointer)
        throw std::runtime_error("media generator: " + what);
    return pointer;
}

AVCodec const* findEncoder(std::string const& name)
{
    return checkNotNull(avcodec_find_encoder_by_name(name.c_str()), "no encoder " + name);
}

CodecContextPtr newCodecContext(AVCodec const* codec)
{
    return CodecContextPtr(checkNotNull(avcodec_alloc_context3(codec), "out of memory"));
}

FramePtr newFrame()
{
    return FramePtr(checkNotNull(av_frame_alloc(), "out of memory"));
}

PacketPtr newPacket()
{
    return PacketPtr(checkNotNull(av_packet_alloc(), "out of memory"));
}

// --- Pictures ---------------------------------------------------------------------------------

// Writes one value to each of the `bytesPerPixel` channels of every pixel: the frame counter
// in the upper half, a gradient moving with the frame below it.
void paintPicture(std::uint8_t* data, int linesize, int width, int height, int bytesPerPixel,
                  int frameNumber)
{
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * linesize;
        // Splits the height into four bands, of which the first two hold the counter. With a
        // height of 48, rows 0 to 11 give 0, rows 12 to 23 give 1, and the rows below give 2 or 3
        // and take the gradient.
        int const cellRow = y * 2 * kCounterRows / height;
        for (int x = 0; x < width; ++x) {
            std::uint8_t value = 0;
            if (cellRow < kCounterRows) {
                int const bit = cellRow * kCounterColumns + x * kCounterColumns / width;
                // The highest bit is at the upper left and the lowest at the right end of the
                // second row. Frame 5 is binary 101, so bits 13 and 15 are white: columns 5 and 7
                // of the second row. ReadFrameCounter depends on this order.
                value = (frameNumber >> (kCounterBits - 1 - bit)) & 1 ? 255 : 0;
            } else {
                // Stays within 64 to 191. The pattern moves four pixels to the left with each
                // frame and therefore repeats after 32 frames.
                value = static_cast<std::uint8_t>(64 + (x + 4 * frameNumber) % 128);
            }
            std::fill_n(row + x * bytesPerPixel, bytesPerPixel, value);
        }
    }
}

// Paints a grey picture of a planar YUV frame: the luma plane as above, neutral chroma.
void paintYuvFrame(AVFrame* frame, int frameNumber)
{
    // The encoder may still hold a reference to the buffer of the frame sent before. This call
    // then gives the frame a copy of its own; without it, painting would change a picture that is
    // still waiting to be encoded.
    check(av_frame_make_writable(frame), "frame not writable");
    paintPicture(frame->data[0], frame->linesize[0], frame->width, frame->height, 1, frameNumber);
    // Chroma has half the height of the luma in 4:2:0, rounded up so that an odd last row is
    // covered: 48 rows give 24, and 49 give 25.
    int const chromaHeight = (frame->height + 1) / 2;
    for (int plane = 1; plane <= 2; ++plane) {
        for (int y = 0; y < chromaHeight; ++y)
            std::memset(frame->data[plane] + static_cast<std::ptrdiff_t>(y) * frame->linesize[plane], 128,
                        static_cast<std::size_t>(frame->linesize[plane]));
    }
}

FramePtr newVideoFrame(AVPixelFormat format, int width, int height)
{
    FramePtr frame = newFrame();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    // Format and size have to be set by now, since FFmpeg works out the planes from them. The 0
    // lets it choose the alignment, so a line can be longer than the picture is wide.
    check(av_frame_get_buffer(frame.get(), 0), "video frame buffer");
    return frame;
}

// --- Sound ------------------------------------------------------------------------------------

std::vector<float> renderTone(ToneSpec const& tone, std::int64_t sampleCount)
{
    double constexpr kTwoPi = 6.283185307179586;
    // Whole samples, rounded down: 96 at 48000 Hz and 88 at 44100 Hz.
    std::int64_t const clickLength = tone.sampleRate / 500; // 2 ms
    std::vector<float> samples(static_cast<std::size_t>(sampleCount));
    for (std::int64_t i = 0; i < sampleCount; ++i)
        samples[i] = static_cast<float>(0.1 * std::sin(kTwoPi * tone.toneHz * i / tone.sampleRate));
    // A click replaces the quiet tone instead of being added to it, so the signal stays below full
    // scale. At 44100 Hz a click at 0.5 s fills samples 22050 to 22137. The bounds cut off what
    // lies before the start or past the end of the signal.
    for (double const seconds : tone.clickSeconds) {
        std::int64_t const start = std::llround(seconds * tone.sampleRate);
        for (std::int64_t i = std::max<std::int64_t>(start, 0); i < std::min(start + clickLength, sampleCount); ++i)
            samples[i] = 0.9f;
    }
    return samples;
}

// Copies samples [first, first + frame->nb_samples) of a mono signal into every channel.
void fillAudioFrame(AVFrame* frame, std::vector<float> const& signal, std::int64_t first)
{
    check(av_frame_make_writable(frame), "frame not writable");
    int const channels = frame->ch_layout.nb_channels;
    for (int i = 0; i < frame->nb_samples; ++i) {
        float const value = signal[static_cast<std::size_t>(first + i)];
        for (int channel = 0; channel < channels; ++channel) {
            // Planar float has one buffer per channel, while the 16-bit format interleaves the
            // channels in the first buffer: in stereo, sample 3 of channel 1 is at index 7. Every
            // format but planar float is written as 16-bit here, so a new sample format needs a
            // branch of its own. A click of 0.9 becomes 29490.
            if (frame->format == AV_SAMPLE_FMT_FLTP)
                reinterpret_cast<float*>(frame->data[channel])[i] = value;
            else
                reinterpret_cast<std::int16_t*>(frame->data[0])[i * channels + channel] =
                    static_cast<std::int16_t>(std::lround(value * 32767.0f));
        }
    }
}

// --- Writing ----------------------------------------------------------------------------------

class OutputFile
{
public:
    OutputFile(std::string const& path, std::string const& muxer)
    {
        AVFormatContext* context = nullptr;
        check(avformat_alloc_output_context2(&context, nullptr, muxer.c_str(), path.c_str()),
              "no muxer " + muxer);
        // Takes ownership as soon as the context exists, so that it is freed if a later step
        // throws.
        context_.reset(context);
        path_ = path;
    }

    AVFormatContext* get() const { return context_.get(); }

    // Muxers such as MP4 keep the codec's setup data in the file header and not in the packets,
    // and the encoder has to be told so before it is opened.
    bool needsGlobalHeader() const { return context_->oformat->flags & AVFMT_GLOBALHEADER; }

    AVStream* addStream(AVCodecContext const* codec)
    {
        AVStream* stream = checkNotNull(avformat_new_stream(context_.get(), nullptr), "new stream");
        // Copies the codec's setup data too, which an encoder may produce only on opening; hence
        // open() adds the stream after avcodec_open2. The returned stream belongs to the format
        // context and must not be freed or used after it.
        check(avcodec_parameters_from_context(stream->codecpar, codec), "stream parameters");
        stream->time_base = codec->time_base;
        stream->sample_aspect_ratio = codec->sample_aspect_ratio;
        return stream;
    }

    void begin(AVDictionary** options)
    {
        check(avio_open(&context_->pb, path_.c_str(), AVIO_FLAG_WRITE), "cannot create " + path_);
        // The muxer may replace the time base asked for in addStream, so timestamps can be
        // converted only after this call. It takes the options it knows out of the dictionary and
        // leaves the rest for the caller to free.
        check(avformat_write_header(context_.get(), options), "header");
    }

    // Takes over the packet's data and leaves the packet blank, which lets encode() use one packet
    // for its whole loop. The muxer may hold packets back to order them by time across the
    // streams.
    void write(AVPacket* packet) { check(av_interleaved_write_frame(context_.get(), packet), "write packet"); }

    // Writes out the packets still held back and finishes the file. The destructor does not do
    // this, so a file abandoned by an exception stays incomplete.
    void end() { check(av_write_trailer(context_.get()), "trailer"); }

private:
    OutputPtr context_;
    std::string path_;
};

// An encoder feeding one stream of an output file.
struct EncodedStream
{
    CodecContextPtr codec;
    AVStream* stream = nullptr;

    void open(OutputFile& output, AVDictionary** options = nullptr)
    {
        if (output.needsGlobalHeader())
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(codec.get(), codec->codec, options), std::string("open encoder ") + codec->codec->name);
        stream = output.addStream(codec.get());
    }

    // Sends a frame, or null to drain the encoder, and writes what comes out.
    void encode(OutputFile& output, AVFrame const* frame)
    {
        // The encoder has room for the frame because each earlier call took out every packet that
        // was ready. After a null frame it accepts no more frames.
        check(avcodec_send_frame(codec.get(), frame), "encode");
        PacketPtr packet = newPacket();
        for (;;) {
            int const result = avcodec_receive_packet(codec.get(), packet.get());
            // One frame may yield no packet or several. EAGAIN means that the encoder wants more
            // input, AVERROR_EOF that it is fully drained.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return;
            check(result, "encode");
            // Without a duration the MP4 muxer ends the track at the start of the last frame.
            if (packet->duration == 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO)
                packet->duration = 1;
            // Encoder and stream may count time differently. If the encoder counts in 1/25 s and
            // the muxer chose 1/12800 s, frame 3 becomes 1536.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            output.write(packet.get());
        }
    }
};

EncodedStream openVideoStream(OutputFile& output, VideoSpec const& spec)
{
    std::string const encoderName = MediaGenerator::VideoEncoderName();
    EncodedStream video{newCodecContext(findEncoder(encoderName))};
    AVCodecContext* codec = video.codec.get();
    codec->width = spec.width;
    codec->height = spec.height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so a picture's timestamp is simply its number.
    codec->time_base = AVRational{1, spec.fps};
    codec->framerate = AVRational{spec.fps, 1};
    codec->sample_aspect_ratio = AVRational{spec.sampleAspectNum, spec.sampleAspectDen};
    codec->gop_size = spec.fps;
    AVDictionary* options = nullptr;
    // The preset and the constant quality are options of libx264 itself; the mpeg4 encoder is
    // given a bit rate instead.
    if (encoderName == "libx264") {
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "18", 0);
    } else {
        codec->bit_rate = 4000000;
    }
    video.open(output, &options);
    av_dict_free(&options);
    return video;
}

EncodedStream openAudioStream(OutputFile& output, std::string const& encoderName, AVSampleFormat format,
                              ToneSpec const& tone)
{
    EncodedStream audio{newCodecContext(findEncoder(encoderName))};
    AVCodecContext* codec = audio.codec.get();
    codec->sample_fmt = format;
    codec->sample_rate = tone.sampleRate;
    // One tick is one sample, which is why AudioFeeder can use its sample position as the
    // timestamp.
    codec->time_base = AVRational{1, tone.sampleRate};
    codec->bit_rate = 128000;
    av_channel_layout_default(&codec->ch_layout, tone.channels);
    audio.open(output);
    return audio;
}

// Feeds a whole signal through an audio encoder in frames of the encoder's size; the last frame
// may be short (AAC and PCM accept that).
class AudioFeeder
{
public:
    // The stream has to be open already, since the encoder sets its frame size on opening, and it
    // must outlive the feeder, which keeps a reference to it.
    AudioFeeder(EncodedStream& stream, std::vector<float> signal)
        : stream_(stream), signal_(std::move(signal)), frame_(newFrame())
    {
        AVCodecContext const* codec = stream.codec.get();
        // PCM encoders report a frame size of 0 because they take any length, so a size is chosen
        // for them.
        frameSize_ = codec->frame_size > 0 ? codec->frame_size : 4096;
        frame_->format = codec->sample_fmt;
        frame_->sample_rate = codec->sample_rate;
        check(av_channel_layout_copy(&frame_->ch_layout, &codec->ch_layout), "channel layout");
        frame_->nb_samples = frameSize_;
        check(av_frame_get_buffer(frame_.get(), 0), "audio frame buffer");
    }

    // Encodes the frames that start before `seconds`.
    void feedUntil(OutputFile& output, double seconds)
    {
        std::int64_t const total = static_cast<std::int64_t>(signal_.size());
        std::int64_t const end = std::min<std::int64_t>(std::llround(seconds * frame_->sample_rate), total);
        // A frame that starts before the end is sent whole, so the sound may run ahead by less
        // than one frame. At 48000 Hz with frames of 1024, feeding until 0.04 s ends at sample
        // 1920 but sends frames 0 and 1024 and stops at 2048; the next call goes on from there.
        while (next_ < end) {
            // Measured against the whole signal and not against `end`, so only the signal's last
            // frame can be short. It has to be set before fillAudioFrame, which reads the count
            // from the frame.
            frame_->nb_samples = static_cast<int>(std::min<std::int64_t>(frameSize_, total - next_));
            fillAudioFrame(frame_.get(), signal_, next_);
            frame_->pts = next_;
            stream_.encode(output, frame_.get());
            next_ += frame_->nb_samples;
        }
    }

private:
    EncodedStream& stream_;
    std::vector<float> const signal_;
    FramePtr frame_;
    int frameSize_ = 0;
    std::int64_t next_ = 0;
};

AVStream* addSubtitleStream(OutputFile& output)
{
    // No encoder is involved: a SubRip packet holds the plain text itself, so describing the
    // stream is enough.
    AVStream* stream = checkNotNull(avformat_new_stream(output.get(), nullptr), "new stream");
    stream->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
    stream->codecpar->codec_id = AV_CODEC_ID_SUBRIP;
    stream->time_base = AVRational{1, 1000};
    return stream;
}

// One cue of plain text per second.
void writeSubtitles(OutputFile& output, AVStream* stream, double seconds)
{
    // A started second gets a cue as well: 2.5 seconds give cues 0, 1 and 2. Each lasts 900 ms,
    // which leaves a gap of 100 ms before the next.
    for (int second = 0; second < seconds; ++second) {
        std::string const text = "Second " + std::to_string(second);
        PacketPtr packet = newPacket();
        check(av_new_packet(packet.get(), static_cast<int>(text.size())), "subtitle packet");
        std::memcpy(packet->data, text.data(), text.size());
        // Converted from milliseconds because the header may have changed the stream's time base;
        // the header therefore has to be written first.
        packet->pts = packet->dts = av_rescale_q(second * 1000, AVRational{1, 1000}, stream->time_base);
        packet->duration = av_rescale_q(900, AVRational{1, 1000}, stream->time_base);
        packet->flags |= AV_PKT_FLAG_KEY;
        packet->stream_index = stream->index;
        output.write(packet.get());
    }
}

PacketPtr encodePicture(ImageFormat format, int width, int height, int frameNumber)
{
    bool const png = format == ImageFormat::Png;
    CodecContextPtr codec = newCodecContext(findEncoder(png ? "png" : "mjpeg"));
    codec->width = width;
    codec->height = height;
    codec->time_base = AVRational{1, 25};
    codec->pix_fmt = png ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUVJ420P;
    if (!png) {
        codec->flags |= AV_CODEC_FLAG_QSCALE;
        // Asks for a fixed quantiser of 2 instead of a bit rate. FFmpeg expects the value in its
        // lambda units, hence the factor.
        codec->global_quality = FF_QP2LAMBDA * 2;
    }
    check(avcodec_open2(codec.get(), codec->codec, nullptr), "open image encoder");

    FramePtr frame = newVideoFrame(codec->pix_fmt, width, height);
    if (png)
        paintPicture(frame->data[0], frame->linesize[0], width, height, 3, frameNumber);
    else
        paintYuvFrame(frame.get(), frameNumber);
    frame->pts = 0;
    frame->quality = codec->global_quality;
    check(avcodec_send_frame(codec.get(), frame.get()), "encode image");
    // Ends the input right after the only picture, so that an encoder which holds frames back
    // still delivers it and a single receive is enough.
    check(avcodec_send_frame(codec.get(), nullptr), "encode image");
    PacketPtr packet = newPacket();
    check(avcodec_receive_packet(codec.get(), packet.get()), "encode image");
    return packet;
}

// A cover picture stored with the sound, as music files carry album art.
void writeCover(OutputFile& output, AVStream* cover)
{
    // Size and format have to agree with what addCoverStream declared: PNG, 64 by 48.
    PacketPtr const packet = encodePicture(ImageFormat::Png, cover->codecpar->width, cover->codecpar->height, 0);
    packet->stream_index = cover->index;
    packet->flags |= AV_PKT_FLAG_KEY;
    output.write(packet.get());
}

AVStream* addCoverStream(OutputFile& output)
{
    AVStream* stream = checkNotNull(avformat_new_stream(output.get(), nullptr), "new stream");
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_PNG;
    stream->codecpar->width = 64;
    stream->codecpar->height = 48;
    // Makes the muxer store the picture as cover art and not as a video track.
    stream->disposition |= AV_DISPOSITION_ATTACHED_PIC;
    return stream;
}

void writeBytes(std::string const& path, std::uint8_t const* data, std::size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
    // A failed open leaves the stream in an error state and the write then does nothing, so this
    // one test catches both failures.
    if (!file)
        throw std::runtime_error("media generator: cannot write " + path);
}

} // namespace

MediaGenerator::MediaGenerator(std::string folder) : folder_(std::move(folder))
{
    // The level applies to the whole process, not just to this object.
    av_log_set_level(AV_LOG_ERROR);
}

std::string MediaGenerator::pathOf(std::string const& fileName) const
{
    return folder_ + "/" + fileName;
}

std::string MediaGenerator::VideoEncoderName()
{
    return avcodec_find_encoder_by_name("libx264") ? "libx264" : "mpeg4";
}

std::string MediaGenerator::WriteVideo(std::string const& fileName, VideoSpec const& spec) const
{
    // Also keeps the division by the frame rate below from dividing by zero.
    if (spec.fps <= 0 || spec.frameCount <= 0 || spec.width <= 0 || spec.height <= 0)
        throw std::runtime_error("media generator: empty video");
    std::string const path = pathOf(fileName);
    OutputFile output(path, spec.container);
    EncodedStream video = openVideoStream(output, spec);
    AVStream* subtitles = spec.withSubtitle ? addSubtitleStream(output) : nullptr;
    EncodedStream audio;
    double const seconds = static_cast<double>(spec.frameCount) / spec.fps;
    // Declared after `audio` and so destroyed before it, as the feeder refers to that stream. The
    // output is declared before them all and outlives them, since it owns the streams they write
    // to.
    std::unique_ptr<AudioFeeder> feeder;
    if (spec.withAudio) {
        audio = openAudioStream(output, "aac", AV_SAMPLE_FMT_FLTP, spec.audio);
        feeder = std::make_unique<AudioFeeder>(
            audio, renderTone(spec.audio, std::llround(seconds * spec.audio.sampleRate)));
    }

    AVDictionary* options = nullptr;
    if (spec.fastStart)
        av_dict_set(&options, "movflags", "+faststart", 0);
    if (!spec.encryptionKey.empty()) {
        // The muxer wants a key id beside the key, and the same hexadecimal string serves as both.
        av_dict_set(&options, "encryption_scheme", "cenc-aes-ctr", 0);
        av_dict_set(&options, "encryption_key", spec.encryptionKey.c_str(), 0);
        av_dict_set(&options, "encryption_kid", spec.encryptionKey.c_str(), 0);
    }
    output.begin(&options);
    av_dict_free(&options);

    if (subtitles)
        writeSubtitles(output, subtitles, seconds);
    FramePtr frame = newVideoFrame(AV_PIX_FMT_YUV420P, spec.width, spec.height);
    // Sound is fed up to the end of each picture, so the two streams advance together and the
    // muxer has few packets to hold back.
    for (int number = 0; number < spec.frameCount; ++number) {
        paintYuvFrame(frame.get(), number);
        frame->pts = number;
        video.encode(output, frame.get());
        if (feeder)
            feeder->feedUntil(output, static_cast<double>(number + 1) / spec.fps);
    }
    // Video encoders may keep pictures back for reordering or looking ahead; without this the last
    // ones would be missing from the file.
    video.encode(output, nullptr);
    if (feeder) {
        feeder->feedUntil(output, seconds);
        audio.encode(output, nullptr);
    }
    output.end();
    return path;
}

std::string MediaGenerator::WriteWav(std::string const& fileName, double seconds, ToneSpec const& tone) const
{
    std::string const path = pathOf(fileName);
    OutputFile output(path, "wav");
    EncodedStream audio = openAudioStream(output, "pcm_s16le", AV_SAMPLE_FMT_S16, tone);
    // Three seconds at 44100 Hz are 132300 samples, which go out as 32 frames of 4096 and a last
    // one of 1228.
    AudioFeeder feeder(audio, renderTone(tone, std::llround(seconds * tone.sampleRate)));
    output.begin(nullptr);
    feeder.feedUntil(output, seconds);
    audio.encode(output, nullptr);
    output.end();
    return path;
}

std::string MediaGenerator::WriteImage(std::string const& fileName, ImageFormat format, int width, int height,
                                       int frameNumber) const
{
    // A PNG or JPEG packet is a complete picture file.
    PacketPtr const packet = encodePicture(format, width, height, frameNumber);
    std::string const path = pathOf(fileName);
    writeBytes(path, packet->data, static_cast<std::size_t>(packet->size));
    return path;
}

std::string MediaGenerator::WriteTruncatedCopy(std::string const& sourcePath, std::string const& fileName,
                                               double keptFraction) const
{
    std::ifstream source(sourcePath, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the position is its size. It is -1 when the open failed;
    // that becomes 0 here, and the read below then throws. An empty source throws as well.
    std::vector<char> bytes(static_cast<std::size_t>(std::max<std::streamoff>(source.tellg(), 0)));
    source.seekg(0);
    if (!source.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) || bytes.empty())
        throw std::runtime_error("media generator: cannot read " + sourcePath);
    std::size_t const kept = static_cast<std::size_t>(static_cast<double>(bytes.size()) * keptFraction);
    std::string const path = pathOf(fileName);
    // A fraction above 1 copies the whole file. A fraction that falls inside a byte is rounded
    // down: half of 1001 bytes is 500.
    writeBytes(path, reinterpret_cast<std::uint8_t const*>(bytes.data()), std::min(kept, bytes.size()));
    return path;
}

std::string MediaGenerator::Mp4WithAudio() const
{
    return WriteVideo("video_audio.mp4", VideoSpec());
}

std::string MediaGenerator::VideoOnlyMp4() const
{
    VideoSpec spec;
    spec.withAudio = false;
    return WriteVideo("video_only.mp4", spec);
}

std::string MediaGenerator::AudioWav() const
{
    ToneSpec tone;
    tone.sampleRate = 44100;
    tone.clickSeconds = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5};
    return WriteWav("audio.wav", 3.0, tone);
}

std::string MediaGenerator::Png() const
{
    return WriteImage("picture.png", ImageFormat::Png, 64, 48);
}

std::string MediaGenerator::Jpeg() const
{
    return WriteImage("picture.jpg", ImageFormat::Jpeg, 64, 48);
}

std::string MediaGenerator::AnamorphicMp4() const
{
    VideoSpec spec;
    spec.width = 720;
    spec.height = 576;
    // Pixels 16/15 as wide as high show the 720 stored columns as 768, so the picture appears as
    // 4:3.
    spec.sampleAspectNum = 16;
    spec.sampleAspectDen = 15;
    spec.frameCount = 10;
    spec.withAudio = false;
    return WriteVideo("anamorphic.mp4", spec);
}

std::string MediaGenerator::WithSubtitleMkv() const
{
    VideoSpec spec;
    spec.container = "matroska";
    spec.withSubtitle = true;
    return WriteVideo("subtitled.mkv", spec);
}

std::string MediaGenerator::TruncatedMp4() const
{
    // Writes the complete video_audio.mp4 first and leaves it in the folder beside the cut copy.
    return WriteTruncatedCopy(Mp4WithAudio(), "truncated.mp4", 0.5);
}

std::string MediaGenerator::SoundWithCoverMp4() const
{
    std::string const path = pathOf("sound_cover.mp4");
    OutputFile output(path, "mp4");
    ToneSpec const tone;
    EncodedStream audio = openAudioStream(output, "aac", AV_SAMPLE_FMT_FLTP, tone);
    AVStream* cover = addCoverStream(output);
    AudioFeeder feeder(audio, renderTone(tone, 2 * tone.sampleRate));
    output.begin(nullptr);
    writeCover(output, cover);
    feeder.feedUntil(output, 2.0);
    audio.encode(output, nullptr);
    output.end();
    return path;
}

std::string MediaGenerator::EncryptedMp4() const
{
    VideoSpec spec;
    spec.encryptionKey = "00112233445566778899aabbccddeeff";
    return WriteVideo("encrypted.mp4", spec);
}

int ReadFrameCounter(std::uint8_t const* pixels, int width, int height, int stride, int bytesPerPixel)
{
    // The smallest size accepted, 16 by 8, still leaves one pixel in the middle of every block, so
    // the mean below never divides by zero.
    if (!pixels || width < 2 * kCounterColumns || height < 4 * kCounterRows || bytesPerPixel < 1)
        return kFrameCounterUnreadable;
    // A fourth channel, such as alpha, is left out, since it would shift the mean without saying
    // anything about the block.
    int const channels = std::min(bytesPerPixel, 3);
    int value = 0;
    for (int bit = 0; bit < kCounterBits; ++bit) {
        // The middle half of a block, clear of the ringing at its edges.
        int const column = bit % kCounterColumns;
        int const row = bit / kCounterColumns;
        int const left = (4 * column + 1) * width / (4 * kCounterColumns);
        int const right = (4 * column + 3) * width / (4 * kCounterColumns);
        int const top = (4 * row + 1) * height / (8 * kCounterRows);
        int const bottom = (4 * row + 3) * height / (8 * kCounterRows);
        std::int64_t sum = 0;
        for (int y = top; y < bottom; ++y) {
            std::uint8_t const* line = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = left; x < right; ++x) {
                for (int channel = 0; channel < channels; ++channel)
                    sum += line[x * bytesPerPixel + channel];
            }
        }
        std::int64_t const mean = sum / (static_cast<std::int64_t>(right - left) * (bottom - top) * channels);
        // A clear block is near 0 or 255 even after lossy coding. One doubtful block rejects the
        // whole number, because a wrong bit would pass for another frame.
        if (mean > 85 && mean < 170)
            return kFrameCounterUnreadable;
        // Blocks come highest bit first, so each one shifts the earlier bits up, mirroring
        // paintPicture.
        value = value << 1 | (mean >= 170 ? 1 : 0);
    }
    return value;
}
