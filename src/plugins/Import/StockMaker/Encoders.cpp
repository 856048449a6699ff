/*
 * Wraps FFmpeg's encoders and muxers so that raw samples and pictures become finished media files.
 * An Output ties one encoder to one stream; its user fills in the encoder's settings, calls
 * open(), passes frames to encode() and ends with close(). Both writeMp3 and VideoWriter follow
 * that order, the first in one call and the second across its constructor, write() and finish().
 * FFmpeg failures turn into exceptions in check and checked, and destructors then release what an
 * Output or State holds.
 */
#include "Encoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <stdexcept>

namespace StockMaker {

namespace {

// FFmpeg reports errors as negative numbers; zero and positive results pass, so the call can be
// wrapped directly.
void check(int result, char const* what)
{
    if (result < 0)
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
}

// Hands the pointer back so that an allocation or lookup can be tested and assigned in one
// expression.
template <class T>
T* checked(T* pointer, char const* what)
{
    if (pointer == nullptr)
        throw std::runtime_error(std::string("cannot ") + what);
    return pointer;
}

// One encoder feeding one stream of an output file.
struct Output
{
    Output(std::string const& path, char const* encoderName)
    {
        // The muxer is guessed from the path's extension, so ".avi" and ".mov" give different
        // containers for the same encoder.
        check(avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str()), "choose a muxer");
        AVCodec const* const codec = checked(avcodec_find_encoder_by_name(encoderName), "find the encoder");
        encoder = checked(avcodec_alloc_context3(codec), "allocate the encoder");
        stream = checked(avformat_new_stream(format, nullptr), "add a stream");
        this->path = path;
    }

    // The free functions accept null members, so this also works when open() was never reached.
    // The file has to be closed while the format context still exists, because freeing the context
    // does not close it.
    ~Output()
    {
        avcodec_free_context(&encoder);
        if (format != nullptr && format->pb != nullptr)
            avio_closep(&format->pb);
        avformat_free_context(format);
        av_packet_free(&packet);
    }

    // Expects the encoder's settings to be complete, as they are fixed once the codec is opened.
    void open()
    {
        // Some containers keep codec headers once in the file header instead of in the packets;
        // the encoder must know this before it is opened.
        if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        encoder->thread_count = 1;
        check(avcodec_open2(encoder, encoder->codec, nullptr), "open the encoder");
        // Copied after opening, since only then does the encoder hold its final parameters and any
        // global header.
        check(avcodec_parameters_from_context(stream->codecpar, encoder), "describe the stream");
        // Only a request: writing the header may replace it with a unit the muxer prefers, which
        // is why encode() rescales timestamps.
        stream->time_base = encoder->time_base;
        check(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), "create the file");
        check(avformat_write_header(format, nullptr), "write the header");
        packet = checked(av_packet_alloc(), "allocate a packet");
    }

    // Sends a frame, or null to drain, and writes what comes out.
    void encode(AVFrame const* frame)
    {
        check(avcodec_send_frame(encoder, frame), "encode");
        for (;;)
        {
            // One frame may yield no packet or several. EAGAIN means the encoder wants more input,
            // and EOF that draining is complete; both end the loop normally.
            int const result = avcodec_receive_packet(encoder, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return;
            check(result, "encode");
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, so it can be
            // received into again without an unref here.
            check(av_interleaved_write_frame(format, packet), "write a packet");
        }
    }

    // Must be the last call after open(): a drained encoder takes no more frames. The file handle
    // itself stays open until the destructor.
    void close()
    {
        encode(nullptr);
        check(av_write_trailer(format), "write the trailer");
    }

    std::string path;
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
};

} // namespace

// Splits the interleaved samples into blocks of the encoder's frame size and encodes them one by
// one through a single reused frame.
void writeMp3(std::string const& path, std::vector<float> const& stereo)
{
    Output output(path, "libmp3lame");
    AVCodecContext* const encoder = output.encoder;
    encoder->sample_rate = kSampleRate;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&encoder->ch_layout, 2);
    encoder->bit_rate = 128000;
    // A tick of one sample lets the index of a block's first sample serve as its timestamp.
    encoder->time_base = AVRational {1, kSampleRate};
    // The fastest of the encoder's quality levels.
    encoder->compression_level = 9;
    output.open();

    AVFrame* frame = checked(av_frame_alloc(), "allocate a frame");
    frame->format = encoder->sample_fmt;
    frame->sample_rate = kSampleRate;
    av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    // The frame size is known only after open(), so the frame cannot be prepared earlier.
    frame->nb_samples = encoder->frame_size;
    check(av_frame_get_buffer(frame, 0), "allocate samples");
    long long const total = static_cast<long long>(stereo.size() / 2);
    for (long long first = 0; first < total; first += encoder->frame_size)
    {
        // The encoder may still hold a reference to the last block; in that case this gives the
        // frame a fresh buffer instead of overwriting it.
        check(av_frame_make_writable(frame), "reuse a frame");
        // The last block may be short and is padded with silence. For 882000 samples and blocks of
        // 1152, 765 blocks are full and the last has 720 samples and 432 zeros.
        int const count = static_cast<int>(std::min<long long>(encoder->frame_size, total - first));
        auto* left = reinterpret_cast<float*>(frame->data[0]);
        auto* right = reinterpret_cast<float*>(frame->data[1]);
        for (int i = 0; i < encoder->frame_size; ++i)
        {
            bool const inside = i < count;
            left[i] = inside ? stereo[2 * (first + i)] : 0.0f;
            right[i] = inside ? stereo[2 * (first + i) + 1] : 0.0f;
        }
        frame->pts = first;
        output.encode(frame);
    }
    av_frame_free(&frame);
    output.close();
}

struct VideoWriter::State
{
    State(std::string const& path)
        : output(path, "mpeg4")
    {
    }

    // Frees only the frame and scaler; the output member is destroyed after this body and closes
    // the file.
    ~State()
    {
        av_frame_free(&frame);
        sws_freeContext(scaler);
    }

    Output output;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    // Timestamp of the next picture, in frames.
    long long next = 0;
};

VideoWriter::VideoWriter(std::string const& path, int width, int height, int framesPerSecond)
    : state(new State(path))
{
    AVCodecContext* const encoder = state->output.encoder;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per frame, so timestamps are plain frame numbers.
    encoder->time_base = AVRational {1, framesPerSecond};
    encoder->framerate = AVRational {framesPerSecond, 1};
    // Allows at most one second between key frames.
    encoder->gop_size = framesPerSecond;
    // Holds the quantiser constant at 4 instead of aiming at a bit rate; the quality field is in
    // lambda units, hence the factor.
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * 4;
    // HD video in limited-range BT.709, as players read HD that (in AVI) cannot say what it is.
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->colorspace = AVCOL_SPC_BT709;
    encoder->color_primaries = AVCOL_PRI_BT709;
    encoder->color_trc = AVCOL_TRC_BT709;
    state->output.open();

    state->frame = checked(av_frame_alloc(), "allocate a frame");
    state->frame->format = encoder->pix_fmt;
    state->frame->width = width;
    state->frame->height = height;
    check(av_frame_get_buffer(state->frame, 0), "allocate a picture");
    state->scaler = checked(sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P,
                                           SWS_POINT, nullptr, nullptr, nullptr),
                            "convert pictures");
    int const* const bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // Full-range RGB in, limited-range BT.709 out, with neutral brightness, contrast and
    // saturation (1 << 16 is 1.0). This must agree with the colour tags set on the encoder above,
    // or players would show shifted colours.
    sws_setColorspaceDetails(state->scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
}

VideoWriter::~VideoWriter()
{
    delete state;
}

// The picture must have the size given to the constructor, as the scaler was built for it.
void VideoWriter::write(QImage const& picture)
{
    // On little-endian machines ARGB32 lies in memory as B, G, R, A, the order the scaler was told
    // to read.
    QImage const frame = picture.convertToFormat(QImage::Format_ARGB32);
    check(av_frame_make_writable(state->frame), "reuse a frame");
    uint8_t const* const source[] = {frame.constBits()};
    int const stride[] = {static_cast<int>(frame.bytesPerLine())};
    sws_scale(state->scaler, source, stride, 0, frame.height(), state->frame->data, state->frame->linesize);
    state->frame->pts = state->next++;
    state->output.encode(state->frame);
}

// Needed once after the last picture; destroying the writer alone neither drains the encoder nor
// writes the trailer.
void VideoWriter::finish()
{
    state->output.close();
}

} // namespace StockMaker
