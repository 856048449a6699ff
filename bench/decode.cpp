// Decodes a generated 10 s 1080p video end to end through the media core's video stream and
// with libavcodec driven directly, and prints the ratio of the two times (the goal is at most
// 1.1); then times how long a random seek takes to give its frame. Prints, asserts nothing.

#include "MediaGenerator.h"

#include "support/BenchMedia.h"

#include "Zanvel/Proc/DecodingStreamVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bench::Clock;
using Bench::secondsSince;
using Bench::Timing;

// Runs alternate between the two decoders, and each keeps its best time, so that both meet the
// same load of the machine.
int constexpr kRuns = 5;
int constexpr kSeeks = 30;
int constexpr kFrameRate = 30;
int constexpr kFrameCount = 10 * kFrameRate;

// The same work as the media core's stream, without it: open, demux, decode every frame with
// the same threading.
int decodeWithLibavcodec(std::string const& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0)
        return -1;
    AVCodec const* decoder = nullptr;
    int const index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != index)
            format->streams[i]->discard = AVDISCARD_ALL;
    }
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, format->streams[index]->codecpar);
    codec->thread_count = 0;
    codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    avcodec_open2(codec, decoder, nullptr);

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    bool draining = false;
    while (true) {
        int const received = avcodec_receive_frame(codec, frame);
        if (received == 0) {
            ++frames;
            continue;
        }
        if (received == AVERROR_EOF || draining)
            break;
        if (av_read_frame(format, packet) < 0) {
            avcodec_send_packet(codec, nullptr);
            draining = true;
            continue;
        }
        if (packet->stream_index == index)
            avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return frames;
}

int decodeWithStream(std::string const& path)
{
    auto stream = Zanvel::Proc::DecodingStreamVideo::Open(path, 0);
    int frames = 0;
    while (stream->Read())
        ++frames;
    return frames;
}

void timeRandomSeeks(std::string const& path)
{
    auto stream = Zanvel::Proc::DecodingStreamVideo::Open(path, 0);
    long long const frameDuration = 1000000 / kFrameRate;
    std::mt19937 random(42);
    std::uniform_int_distribution<int> frames(0, kFrameCount - 1);
    std::vector<double> times;
    int wrong = 0;
    for (int seek = 0; seek < kSeeks; ++seek) {
        int const number = frames(random);
        Clock::time_point const start = Clock::now();
        stream->RequestSeek(number * frameDuration + frameDuration / 2, nullptr);
        stream->DoSeek();
        boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame = stream->Read();
        times.push_back(secondsSince(start) * 1000);
        Zanvel::Proc::VideoPlanes const planes = frame ? frame->GetPlanes() : Zanvel::Proc::VideoPlanes();
        if (!frame || ReadFrameCounter(planes.data[0], static_cast<int>(frame->GetFrameInfo().width),
                                       static_cast<int>(frame->GetFrameInfo().height), planes.lineSize[0], 1)
                          != number)
            ++wrong;
    }
    std::sort(times.begin(), times.end());
    double total = 0;
    for (double time : times)
        total += time;
    std::printf("random seek to frame (%d seeks): mean %.1f ms, median %.1f ms, max %.1f ms, wrong frames %d\n",
                kSeeks, total / kSeeks, times[kSeeks / 2], times.back(), wrong);
}

} // namespace

int main()
{
    av_log_set_level(AV_LOG_ERROR);
    std::optional<std::filesystem::path> const folder = Bench::makeScratchFolder("decode");
    if (!folder)
        return 1;
    std::string const path = Bench::write1080pVideo(*folder, kFrameRate, kFrameCount);

    decodeWithLibavcodec(path); // brings the file into the page cache for both
    Timing direct;
    Timing stream;
    for (int run = 0; run < kRuns; ++run) {
        direct.run(decodeWithLibavcodec, path);
        stream.run(decodeWithStream, path);
    }
    std::printf("libavcodec directly: %d frames in %.3f s (%.0f fps)\n", direct.frames, direct.best,
                direct.framesPerSecond());
    std::printf("IStreamVideo:        %d frames in %.3f s (%.0f fps)\n", stream.frames, stream.best,
                stream.framesPerSecond());
    std::printf("ratio stream / direct: %.3f (goal: at most 1.1), best of %d runs each\n", stream.best / direct.best,
                kRuns);

    timeRandomSeeks(path);
    std::filesystem::remove_all(*folder);
    return 0;
}
