#pragma once

// The export benchmarks' peer: libx264 alone, with an export's settings (medium, crf 23), on the
// very frames that export encodes, held in memory so that its threads never wait for a picture.
// The frames come from a lossless export of the same project, decoded in parts as large as the
// caller allows; only the encoding is timed.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Bench {

// The export preset "BenchExact" under the tag "Bench": lossless libx264 at 30 frames per
// second, whose frames are the ones the peer encodes.
char const* const kExactPreset = R"({"name":"","children":[
{"name":"id","value":"BenchExact"},{"name":"tags","array":true,"children":[{"name":"","value":"Bench"}]},
{"name":"Format","children":[{"name":"container","value":"mp4"}]},
{"name":"streams","array":true,"children":[
 {"name":"","children":[{"name":"type","value":"video"},
  {"name":"FilterVideoCodec","children":[{"name":"codecId","value":"h264"},{"name":"bitrateMode","value":"vbr"},
   {"name":"encoderOptions","children":[{"name":"preset","value":"ultrafast"},{"name":"qp","value":"0"}]}]},
  {"name":"FilterResize","children":[{"name":"type","value":0}]},
  {"name":"FilterFrameRate","children":[{"name":"fps","children":[{"name":"num","value":30},{"name":"den","value":1}]}]}]}
]}]})";

// Whether two yuv420p frames of one size show the same pixels.
inline bool samePicture(AVFrame const& a, AVFrame const& b)
{
    for (int plane = 0; plane < 3; ++plane)
    {
        int const rows = plane == 0 ? a.height : (a.height + 1) / 2;
        int const columns = plane == 0 ? a.width : (a.width + 1) / 2;
        for (int row = 0; row < rows; ++row)
        {
            if (std::memcmp(a.data[plane] + row * a.linesize[plane], b.data[plane] + row * b.linesize[plane], columns) != 0)
                return false;
        }
    }
    return true;
}

inline void freeFrames(std::vector<AVFrame*>& frames)
{
    for (AVFrame*& frame : frames)
        av_frame_free(&frame);
    frames.clear();
}

// The video frames of a file, decoded in parts. A frame showing the same pixels as the one
// before shares its buffer, as an export's still frames do.
class LosslessFrames
{
public:
    explicit LosslessFrames(std::string const& path)
    {
        if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(input, nullptr) < 0)
            return;
        index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index < 0)
            return;
        decoder = avcodec_alloc_context3(avcodec_find_decoder(input->streams[index]->codecpar->codec_id));
        avcodec_parameters_to_context(decoder, input->streams[index]->codecpar);
        if (avcodec_open2(decoder, decoder->codec, nullptr) < 0)
            avcodec_free_context(&decoder);
    }

    ~LosslessFrames()
    {
        av_frame_free(&last);
        av_frame_free(&decoded);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    }

    LosslessFrames(LosslessFrames const&) = delete;
    LosslessFrames& operator=(LosslessFrames const&) = delete;

    // Up to `limit` further frames; none at the end.
    std::vector<AVFrame*> next(std::size_t limit = std::numeric_limits<std::size_t>::max())
    {
        std::vector<AVFrame*> frames;
        if (decoder == nullptr)
            return frames;
        while (frames.size() < limit)
        {
            keepDecoded(frames, limit);
            if (frames.size() >= limit || (ended && drained))
                break;
            if (ended)
            {
                drained = true;
                continue;
            }
            if (av_read_frame(input, packet) >= 0)
            {
                if (packet->stream_index == index)
                    avcodec_send_packet(decoder, packet);
                av_packet_unref(packet);
            }
            else
            {
                ended = true;
                avcodec_send_packet(decoder, nullptr);
            }
        }
        return frames;
    }

private:
    // Moves the frames the decoder has ready into `frames`, up to `limit`.
    void keepDecoded(std::vector<AVFrame*>& frames, std::size_t limit)
    {
        while (frames.size() < limit && avcodec_receive_frame(decoder, decoded) == 0)
        {
            AVFrame* kept = av_frame_alloc();
            if (last != nullptr && samePicture(*last, *decoded))
                av_frame_ref(kept, last);
            else
                av_frame_ref(kept, decoded);
            kept->pts = count++;
            kept->pict_type = AV_PICTURE_TYPE_NONE;
            av_frame_unref(decoded);
            if (last == nullptr)
                last = av_frame_alloc();
            av_frame_unref(last);
            av_frame_ref(last, kept);
            frames.push_back(kept);
        }
    }

    AVFormatContext* input = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* decoded = av_frame_alloc();
    AVFrame* last = nullptr;
    int index = -1;
    int64_t count = 0;
    bool ended = false;
    bool drained = false;
};

// All the frames of `path` in memory.
inline std::vector<AVFrame*> decodeIntoMemory(std::string const& path)
{
    return LosslessFrames(path).next();
}

// libx264 with the export's settings; each call of encode is timed, and the time adds up.
class X264Alone
{
public:
    X264Alone(int width, int height, int rate)
    {
        AVCodec const* x264 = avcodec_find_encoder_by_name("libx264");
        encoder = avcodec_alloc_context3(x264);
        encoder->width = width;
        encoder->height = height;
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->time_base = {1, rate};
        encoder->framerate = {rate, 1};
        av_opt_set(encoder->priv_data, "preset", "medium", 0);
        av_opt_set(encoder->priv_data, "crf", "23", 0);
        avcodec_open2(encoder, x264, nullptr);
    }

    ~X264Alone()
    {
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
    }

    X264Alone(X264Alone const&) = delete;
    X264Alone& operator=(X264Alone const&) = delete;

    void encode(std::vector<AVFrame*> const& frames)
    {
        auto const start = std::chrono::steady_clock::now();
        for (AVFrame* frame : frames)
            send(frame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Drains the encoder; the seconds of all the encoding.
    double finish()
    {
        auto const start = std::chrono::steady_clock::now();
        send(nullptr);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return seconds;
    }

private:
    void send(AVFrame* picture)
    {
        avcodec_send_frame(encoder, picture);
        while (avcodec_receive_packet(encoder, packet) == 0)
            av_packet_unref(packet);
    }

    AVCodecContext* encoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    double seconds = 0;
};

// libx264 alone on `frames` held in memory: the wall time of the encoding.
inline double encodeFromMemory(std::vector<AVFrame*> const& frames, int rate)
{
    X264Alone encoder(frames.front()->width, frames.front()->height, rate);
    encoder.encode(frames);
    return encoder.finish();
}

} // namespace Bench
