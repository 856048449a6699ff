// Plays a clip of a generated 10 s 1080p video, cut to 2 s .. 8 s, resized to 1280x720 with a
// 1 s fade at each end, through the source controller's video chain and through an FFmpeg
// filter graph (trim, scale, fade) over libavcodec, and prints the frames per second of both
// and their ratio (the goal is at least 0.9). The graph runs its filters on as many threads as
// it likes, and once more on one thread, which tells the chain's per-frame cost apart from
// the filters' threading. The graph stops decoding once its output has ended, and both sides
// print how many frames they decoded. Prints, asserts nothing.

#include "support/BenchMedia.h"

#include "Media/SourceController.h"
#include "Media/StreamBuilder.h"
#include "Media/Video.h"

#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/SettingsResizer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <glog/logging.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using Bench::Timing;

// Runs alternate between the two pipelines, and each keeps its best time, so that both meet
// the same load of the machine.
int constexpr kRuns = 5;
int constexpr kFrameRate = 30;
int constexpr kFrameCount = 10 * kFrameRate;
int constexpr kFromMs = 2000;
int constexpr kToMs = 8000;
int constexpr kFadeMs = 1000;
int constexpr kOutputWidth = 1280;
int constexpr kOutputHeight = 720;

// The frames each way of playing decoded in its last run.
struct DecodedFrames
{
    long long chain = 0;
    long long graph = 0;
    long long oneThreadGraph = 0;
};

DecodedFrames decodedFrames;

long long framesDecodedBy(Zanvel::Proc::DecodingStreamVideo const& stream)
{
    Zanvel::Core::Property const statistic = stream.GetStatistic();
    for (std::size_t index = 0; index < statistic.Count(); ++index) {
        if (statistic[index].GetName() == "framesDecoded")
            return statistic[index].GetInt();
    }
    return -1;
}

int playThroughChain(std::string const& path)
{
    Media::Video track;
    track.width = 1920;
    track.height = 1080;
    Media::Source<Media::Video> clip;
    clip.source = &track;
    clip.from = kFromMs;
    clip.to = kToMs;
    clip.fadeIn = kFadeMs;
    clip.fadeOut = kFadeMs;

    Media::Video output;
    output.width = kOutputWidth;
    output.height = kOutputHeight;
    output.frameRateN = kFrameRate;
    output.frameRateD = 1;

    // What the composition hands over for a letterboxed clip.
    Zanvel::Proc::SettingsResizer resize;
    resize.SetAlignment(4);
    resize.SetResizeMode(3);
    resize.SetOutputWidth(kOutputWidth);
    resize.SetOutputHeight(kOutputHeight);

    boost::intrusive_ptr<Zanvel::Proc::DecodingStreamVideo> const decoding = Zanvel::Proc::DecodingStreamVideo::Open(path, 0);
    Media::StreamBuilder<Media::Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer> const builder(
        &clip, decoding, resize, (kToMs - kFromMs) * 1000LL, &output);
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const stream = builder.stream();
    int frames = 0;
    while (stream && stream->Read())
        ++frames;
    decodedFrames.chain = framesDecodedBy(*decoding);
    return frames;
}

// The same work without the media core: seek, decode with the same threading, and trim, scale
// and fade in one filter graph.
class FilterGraphPlayer
{
public:
    // `filterThreads` 0 lets the graph choose.
    FilterGraphPlayer(std::string const& path, int filterThreads)
        : filterThreads_(filterThreads)
    {
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0
            || avformat_find_stream_info(format_, nullptr) < 0)
            return;
        AVCodec const* decoder = nullptr;
        index_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            if (static_cast<int>(i) != index_)
                format_->streams[i]->discard = AVDISCARD_ALL;
        }
        codec_ = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec_, format_->streams[index_]->codecpar);
        codec_->thread_count = 0;
        codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        avcodec_open2(codec_, decoder, nullptr);
        opened_ = buildGraph();
    }

    ~FilterGraphPlayer()
    {
        avfilter_graph_free(&graph_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    // The frames out of the graph; `decoded` counts the frames the decoder gave it.
    int play(long long& decoded)
    {
        if (!opened_)
            return -1;
        AVStream const* stream = format_->streams[index_];
        av_seek_frame(format_, index_, av_rescale_q(kFromMs * 1000LL, AVRational{1, 1000000}, stream->time_base),
                      AVSEEK_FLAG_BACKWARD);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        AVFrame* filtered = av_frame_alloc();
        int frames = 0;
        decoded = 0;
        bool draining = false;
        bool outputEnded = false;
        // Past the cut the graph's output ends: nothing more is read or decoded then.
        while (!outputEnded) {
            int const received = avcodec_receive_frame(codec_, frame);
            if (received == 0) {
                ++decoded;
                frame->pts = frame->best_effort_timestamp;
                if (av_buffersrc_add_frame(source_, frame) < 0)
                    break;
                frames += drainGraph(filtered, outputEnded);
                continue;
            }
            if (received == AVERROR_EOF || draining)
                break;
            if (av_read_frame(format_, packet) < 0) {
                avcodec_send_packet(codec_, nullptr);
                draining = true;
                continue;
            }
            if (packet->stream_index == index_)
                avcodec_send_packet(codec_, packet);
            av_packet_unref(packet);
        }
        if (!outputEnded && av_buffersrc_add_frame(source_, nullptr) >= 0)
            frames += drainGraph(filtered, outputEnded);
        av_frame_free(&filtered);
        av_frame_free(&frame);
        av_packet_free(&packet);
        return frames;
    }

private:
    bool buildGraph()
    {
        AVStream const* stream = format_->streams[index_];
        graph_ = avfilter_graph_alloc();
        graph_->nb_threads = filterThreads_;
        char arguments[256];
        std::snprintf(arguments, sizeof(arguments), "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=1/1",
                      codec_->width, codec_->height, codec_->pix_fmt, stream->time_base.num, stream->time_base.den);
        if (avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", arguments, nullptr, graph_) < 0
            || avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_) < 0)
            return false;

        char description[512];
        double const length = (kToMs - kFromMs) / 1000.0;
        double const fade = kFadeMs / 1000.0;
        std::snprintf(description, sizeof(description),
                      "trim=start=%g:end=%g,setpts=PTS-STARTPTS,scale=%d:%d:flags=bicubic,"
                      "fade=t=in:st=0:d=%g,fade=t=out:st=%g:d=%g",
                      kFromMs / 1000.0, kToMs / 1000.0, kOutputWidth, kOutputHeight, fade, length - fade, fade);
        AVFilterInOut* outputs = avfilter_inout_alloc();
        AVFilterInOut* inputs = avfilter_inout_alloc();
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source_;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        bool const parsed = avfilter_graph_parse_ptr(graph_, description, &inputs, &outputs, nullptr) >= 0
                            && avfilter_graph_config(graph_, nullptr) >= 0;
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        return parsed;
    }

    // The frames waiting at the sink; `ended` is set once the sink reports the end of its stream.
    int drainGraph(AVFrame* filtered, bool& ended)
    {
        int frames = 0;
        int got = 0;
        while ((got = av_buffersink_get_frame(sink_, filtered)) >= 0) {
            ++frames;
            av_frame_unref(filtered);
        }
        ended = got == AVERROR_EOF;
        return frames;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    int filterThreads_;
    int index_ = -1;
    bool opened_ = false;
};

int playThroughFilterGraph(std::string const& path)
{
    return FilterGraphPlayer(path, 0).play(decodedFrames.graph);
}

int playThroughOneThreadGraph(std::string const& path)
{
    return FilterGraphPlayer(path, 1).play(decodedFrames.oneThreadGraph);
}

} // namespace

int main(int, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    av_log_set_level(AV_LOG_ERROR);
    std::optional<std::filesystem::path> const folder = Bench::makeScratchFolder("clip-chain");
    if (!folder)
        return 1;
    std::string const path = Bench::write1080pVideo(*folder, kFrameRate, kFrameCount);

    Media::SourceController controller;
    playThroughFilterGraph(path); // brings the file into the page cache for both
    Timing graph;
    Timing oneThreadGraph;
    Timing chain;
    for (int run = 0; run < kRuns; ++run) {
        graph.run(playThroughFilterGraph, path);
        oneThreadGraph.run(playThroughOneThreadGraph, path);
        chain.run(playThroughChain, path);
    }
    std::printf("FFmpeg filter graph:        %d frames (%lld decoded) in %.3f s (%.0f fps)\n", graph.frames,
                decodedFrames.graph, graph.best, graph.framesPerSecond());
    std::printf("graph on one filter thread: %d frames (%lld decoded) in %.3f s (%.0f fps)\n", oneThreadGraph.frames,
                decodedFrames.oneThreadGraph, oneThreadGraph.best, oneThreadGraph.framesPerSecond());
    std::printf("clip chain:                 %d frames (%lld decoded) in %.3f s (%.0f fps)\n", chain.frames,
                decodedFrames.chain, chain.best, chain.framesPerSecond());
    std::printf("ratio chain / filter graph (frames per second): %.3f (goal: at least 0.9), best of %d runs each\n",
                chain.framesPerSecond() / graph.framesPerSecond(), kRuns);
    std::printf("ratio chain / graph on one filter thread: %.3f\n",
                chain.framesPerSecond() / oneThreadGraph.framesPerSecond());

    std::filesystem::remove_all(*folder);
    return 0;
}
