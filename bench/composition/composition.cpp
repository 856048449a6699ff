// Plays a 1080p composition of five clips of a generated video, each 4 s long and overlapping
// the next by 1 s (four cross-dissolves), with one overlay clip above them from 6 s to 8 s,
// through the composition's video engine and through an FFmpeg filter graph over libavcodec
// (xfade, overlay), and prints the frames per second of both and their ratio (the goal is at
// least 1). The engine delivers BGRA frames; the graph runs once ending in BGRA, which is the
// same work, and once in the decoder's YUV throughout.
//
// Before that, it plays long timelines of 10, 100 and 300 one-second clips of the video through
// the engine and prints the peak memory and threads of the process and the frame rate of each,
// beside those of 10 clips (the goal: flat, and the frame rate unchanged). Prints, asserts
// nothing.

#include "support/BenchMedia.h"

#include "ProcessUsage.h"

#include "Composition/EngineVideo.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Composition/VideoAssembly.h"
#include "Media/SourceController.h"
#include "Media/Source.h"
#include "Media/Video.h"
#include "Stream/Object.h"
#include "Transition/Object.h"

#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Util/ScopedFunctionCall.h"

#include <malloc.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <glog/logging.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bench::Clock;
using Bench::secondsSince;
using Bench::Timing;

// Runs alternate between the pipelines, and each keeps its best time, so that all meet the
// same load of the machine.
int constexpr kRuns = 5;
int constexpr kFrameRate = 25;
int constexpr kSourceSeconds = 5;
int constexpr kWidth = 1920;
int constexpr kHeight = 1080;
int constexpr kClips = 5;
long long constexpr kClipMs = 4000;
long long constexpr kOverlapMs = 1000;
long long constexpr kLengthMs = kClips * kClipMs - (kClips - 1) * kOverlapMs; // 16 s
long long constexpr kOverlayFromMs = 6000;
long long constexpr kOverlayToMs = 8000;
// The overlay clip plays this part of the source.
long long constexpr kOverlaySourceMs = 1000;
int constexpr kVideoLevel = 16;
int constexpr kOverlayLevel = 32;
// The long timelines: one-second clips, this many of them, and how often the process is sampled
// while they play (in frames). Their frame rate is the best of kRuns plays of the first
// kLongTimedFrames frames, the same work whatever the length.
long long constexpr kLongClipMs = 1000;
std::array<int, 3> constexpr kLongClipCounts = {10, 100, 300};
int constexpr kLongSampleFrames = 5;
int constexpr kLongTimedFrames = 250;

long long clipStart(int clip)
{
    return clip * (kClipMs - kOverlapMs);
}

// One composition as the stream provider holds it for a video engine: clips are added, then it
// is rebuilt once and played.
class EngineComposition
{
public:
    EngineComposition(std::string path, long long lengthMs)
        : path_(std::move(path))
    {
        track.width = kWidth;
        track.height = kHeight;
        output.width = kWidth;
        output.height = kHeight;
        output.frameRateN = kFrameRate;
        output.frameRateD = 1;
        outputRecord.source = &output;
        root.to = lengthMs;
        composition.range = &root;
        composition.ranges.insert(&root);

        engine = std::make_unique<Composition::EngineVideo>(&outputRecord);
        engine->composition = &composition;
    }

    // A clip of the source from `sourceFrom` on, on its own decoded stream, from `from` to `to`
    // ms; with `dissolveIntoNext` its overlap with the next clip of its level is a dissolve.
    void addClip(long long from, long long to, int level, long long sourceFrom, bool dissolveIntoNext = false)
    {
        Composition::Range& range = ranges.emplace_back();
        range.parent = &composition;
        range.from = from;
        range.to = to;
        range.level = level;
        composition.ranges.insert(&range);
        if (dissolveIntoNext)
            transitions.insert(&range, &transition);

        Media::Source<Media::Video>& source = sources.emplace_back();
        source.source = &track;
        source.from = sourceFrom;
        source.to = sourceFrom + to - from;
        sourceOf.insert(&range, &source);

        Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>& record = records.emplace_back();
        record.source = &track;
        record.impl = Zanvel::Proc::DecodingStreamVideo::Open(path_, 0);
        record.isAvailable = true;
        engine->slaves.insert(from, Composition::VideoSlave{&record, &range});
    }

    // The provider's rebuild after the slave sync.
    void rebuild()
    {
        engine->lock();
        Zanvel::Util::ScopedFunctionCall const unlock(nullptr, [this] { engine->unlock(); }, false);
        for (Composition::VideoSlave const& slave : engine->slaves) {
            auto const stream = Composition::VideoAssembly::prepareStream(slave, *engine, sourceOf.value(slave.range));
            if (!stream)
                continue;
            auto const placement = engine->level2map(slave.range->level)->PlaceStream(stream);
            placement->SetStart(slave.range->from * 1000);
            placement->SetZValue(slave.range->zValue);
            engine->mappedSlaves.insert(slave.stream, placement);
        }
        Composition::VideoAssembly::fillHoles(*engine);
        Composition::VideoAssembly::fillTransitions(*engine, transitions);
        Composition::VideoAssembly::fillSettings(*engine, {});
        engine->fixup();
        if (!engine->isComplete())
            LOG(FATAL) << "the composition could not be built";
    }

    // Plays from the start, to the end or for `maxFrames`, calling `afterFrame` after each
    // frame; gives the frames.
    int play(int maxFrames = INT_MAX, std::function<void()> const& afterFrame = [] {})
    {
        boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const stream = engine->impl();
        stream->RequestSeek(0, nullptr);
        stream->DoSeek();
        int frames = 0;
        while (frames < maxFrames && stream->Read()) {
            ++frames;
            afterFrame();
        }
        return frames;
    }

private:
    std::string const path_;
    Media::Video track;
    Media::Video output;
    Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo> outputRecord;
    Composition::Object composition;
    Composition::Range root;
    std::deque<Composition::Range> ranges;
    std::deque<Media::Source<Media::Video>> sources;
    std::deque<Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>> records;
    Composition::VideoAssembly::Sources sourceOf;
    Composition::VideoAssembly::Transitions transitions;
    Transition::Object transition;
    std::unique_ptr<Composition::EngineVideo> engine;
};

int playThroughEngine(std::string const& path)
{
    EngineComposition composition(path, kLengthMs);
    for (int clip = 0; clip < kClips; ++clip)
        composition.addClip(clipStart(clip), clipStart(clip) + kClipMs, kVideoLevel, 0, clip + 1 < kClips);
    composition.addClip(kOverlayFromMs, kOverlayToMs, kOverlayLevel, kOverlaySourceMs);
    composition.rebuild();
    return composition.play();
}

// The memory that the allocator has handed out and not got back, in megabytes: unlike the
// resident memory, it leaves out what the allocator keeps for reuse.
double heapInUseMegabytes()
{
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// What a long timeline cost: the process's peak memory and threads once it was built and while
// it played through, and the frame rate of its first frames.
struct LongPlay
{
    int clips = 0;
    ProcessUsage::Peak built;
    ProcessUsage::Peak playing;
    double heapInUse = 0; // the peak while playing
    int frames = 0;
    Timing timed;
};

// `clips` one-second clips one after the other, each on a decoded stream of its own.
LongPlay playLongTimeline(std::string const& path, int clips)
{
    // What an earlier case gave back stays with the allocator, and would hide how much this one
    // takes.
    malloc_trim(0);
    LongPlay play;
    play.clips = clips;
    EngineComposition composition(path, clips * kLongClipMs);
    for (int clip = 0; clip < clips; ++clip)
        composition.addClip(clip * kLongClipMs, (clip + 1) * kLongClipMs, kVideoLevel, 0);
    composition.rebuild();
    play.built.sample();
    int sampled = 0;
    play.frames = composition.play(INT_MAX, [&] {
        if (++sampled % kLongSampleFrames != 0)
            return;
        play.playing.sample();
        play.heapInUse = std::max(play.heapInUse, heapInUseMegabytes());
    });
    play.playing.sample();
    for (int run = 0; run < kRuns; ++run)
        play.timed.run([&](std::string const&) { return composition.play(kLongTimedFrames); }, path);
    return play;
}

void printLongPlays(std::string const& path)
{
    std::vector<LongPlay> plays;
    for (int const clips : kLongClipCounts)
        plays.push_back(playLongTimeline(path, clips));
    std::printf("long timeline of one-second clips back to back, each on a decoded stream of its own:\n");
    for (LongPlay const& play : plays) {
        std::printf("  %3d clips, %5d frames: built %.0f MB, %d threads; peak while playing %.0f MB (heap in use "
                    "%.0f MB), %d threads; first %d frames at %.1f fps\n",
                    play.clips, play.frames, play.built.megabytes, play.built.threads, play.playing.megabytes,
                    play.heapInUse, play.playing.threads, play.timed.frames, play.timed.framesPerSecond());
    }
    LongPlay const& fewest = plays.front();
    LongPlay const& most = plays.back();
    std::printf("ratio %d / %d clips, peak memory while playing: %.2f (goal: flat, 1)\n", most.clips, fewest.clips,
                most.playing.megabytes / fewest.playing.megabytes);
    std::printf("ratio %d / %d clips, peak heap in use while playing: %.2f (goal: flat, 1)\n", most.clips,
                fewest.clips, most.heapInUse / fewest.heapInUse);
    std::printf("ratio %d / %d clips, peak threads while playing: %.2f (goal: flat, 1)\n", most.clips, fewest.clips,
                static_cast<double>(most.playing.threads) / fewest.playing.threads);
    std::printf("ratio %d / %d clips, frames per second: %.2f (goal: unchanged, 1), best of %d runs each\n",
                most.clips, fewest.clips, most.timed.framesPerSecond() / fewest.timed.framesPerSecond(), kRuns);
}

// One clip's decoder, feeding one source of the filter graph.
class ClipDecoder
{
public:
    explicit ClipDecoder(std::string const& path)
    {
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0
            || avformat_find_stream_info(format_, nullptr) < 0)
            return;
        AVCodec const* decoder = nullptr;
        index_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (index_ < 0)
            return;
        codec_ = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec_, format_->streams[index_]->codecpar);
        codec_->thread_count = 0;
        codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        opened_ = avcodec_open2(codec_, decoder, nullptr) >= 0;
        packet_ = av_packet_alloc();
    }

    ~ClipDecoder()
    {
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    ClipDecoder(ClipDecoder const&) = delete;
    ClipDecoder& operator=(ClipDecoder const&) = delete;

    bool opened() const { return opened_; }
    AVCodecContext const* codec() const { return codec_; }
    AVRational timeBase() const { return format_->streams[index_]->time_base; }

    void seek(long long ms)
    {
        av_seek_frame(format_, index_, av_rescale_q(ms * 1000, AVRational{1, 1000000}, timeBase()), AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec_);
    }

    // The next frame into `frame`; false at the end.
    bool next(AVFrame* frame)
    {
        while (true) {
            int const received = avcodec_receive_frame(codec_, frame);
            if (received == 0) {
                frame->pts = frame->best_effort_timestamp;
                return true;
            }
            if (received == AVERROR_EOF || draining_)
                return false;
            if (av_read_frame(format_, packet_) < 0) {
                avcodec_send_packet(codec_, nullptr);
                draining_ = true;
                continue;
            }
            if (packet_->stream_index == index_)
                avcodec_send_packet(codec_, packet_);
            av_packet_unref(packet_);
        }
    }

private:
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    int index_ = -1;
    bool opened_ = false;
    bool draining_ = false;
};

// The same composition without the media core: a decoder per clip, each clip trimmed in the
// graph, the clips joined by xfade and the overlay clip laid over them from 6 s to 8 s.
class FilterGraphPlayer
{
public:
    FilterGraphPlayer(std::string const& path, bool toBgra)
    {
        for (int clip = 0; clip <= kClips; ++clip)
            decoders_.push_back(std::make_unique<ClipDecoder>(path));
        for (auto const& decoder : decoders_) {
            if (!decoder->opened())
                return;
        }
        decoders_.back()->seek(kOverlaySourceMs);
        opened_ = buildGraph(toBgra);
    }

    ~FilterGraphPlayer() { avfilter_graph_free(&graph_); }

    int play()
    {
        if (!opened_)
            return -1;
        AVFrame* decoded = av_frame_alloc();
        AVFrame* filtered = av_frame_alloc();
        std::vector<bool> ended(sources_.size(), false);
        int frames = 0;
        while (true) {
            int const got = av_buffersink_get_frame(sink_, filtered);
            if (got >= 0) {
                ++frames;
                av_frame_unref(filtered);
                continue;
            }
            if (got != AVERROR(EAGAIN))
                break;
            // Feed the source the graph has asked most for.
            std::size_t wanted = sources_.size();
            unsigned mostRequests = 0;
            for (std::size_t source = 0; source < sources_.size(); ++source) {
                unsigned const requests = av_buffersrc_get_nb_failed_requests(sources_[source]);
                if (!ended[source] && requests >= mostRequests) {
                    mostRequests = requests;
                    wanted = source;
                }
            }
            if (wanted == sources_.size())
                break;
            bool const decodedOne = decoders_[wanted]->next(decoded);
            if (av_buffersrc_add_frame(sources_[wanted], decodedOne ? decoded : nullptr) < 0)
                break;
            ended[wanted] = !decodedOne;
        }
        av_frame_free(&filtered);
        av_frame_free(&decoded);
        return frames;
    }

private:
    bool buildGraph(bool toBgra)
    {
        graph_ = avfilter_graph_alloc();
        std::string description;
        for (std::size_t clip = 0; clip < decoders_.size(); ++clip) {
            AVCodecContext const* codec = decoders_[clip]->codec();
            AVRational const timeBase = decoders_[clip]->timeBase();
            char arguments[256];
            std::snprintf(arguments, sizeof(arguments),
                          "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=1/1:frame_rate=%d/1", codec->width,
                          codec->height, codec->pix_fmt, timeBase.num, timeBase.den, kFrameRate);
            AVFilterContext* source = nullptr;
            std::string const name = "in" + std::to_string(clip);
            if (avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), name.c_str(), arguments, nullptr,
                                             graph_)
                < 0)
                return false;
            sources_.push_back(source);
        }
        if (avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_) < 0)
            return false;

        char line[512];
        for (int clip = 0; clip < kClips; ++clip) {
            std::snprintf(line, sizeof(line),
                          "[in%d]trim=duration=%g,setpts=PTS-STARTPTS,scale=%d:%d:flags=bicubic,fps=%d,settb=AVTB[c%d];",
                          clip, kClipMs / 1000.0, kWidth, kHeight, kFrameRate, clip);
            description += line;
        }
        std::string joined = "c0";
        for (int clip = 1; clip < kClips; ++clip) {
            double const offset = clipStart(clip) / 1000.0;
            std::string const out = "x" + std::to_string(clip);
            std::snprintf(line, sizeof(line), "[%s][c%d]xfade=transition=fade:duration=%g:offset=%g[%s];", joined.c_str(),
                          clip, kOverlapMs / 1000.0, offset, out.c_str());
            description += line;
            joined = out;
        }
        std::snprintf(line, sizeof(line),
                      "[in%d]trim=start=%g:duration=%g,setpts=PTS-STARTPTS+%g/TB,scale=%d:%d:flags=bicubic,fps=%d,"
                      "settb=AVTB[ov];[%s][ov]overlay=eof_action=pass%s",
                      kClips, kOverlaySourceMs / 1000.0, (kOverlayToMs - kOverlayFromMs) / 1000.0, kOverlayFromMs / 1000.0,
                      kWidth, kHeight, kFrameRate, joined.c_str(), toBgra ? ",format=bgra" : "");
        description += line;

        AVFilterInOut* inputs = avfilter_inout_alloc();
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        AVFilterInOut* outputs = nullptr;
        for (int clip = kClips; clip >= 0; --clip) {
            AVFilterInOut* output = avfilter_inout_alloc();
            output->name = av_strdup(("in" + std::to_string(clip)).c_str());
            output->filter_ctx = sources_[static_cast<std::size_t>(clip)];
            output->next = outputs;
            outputs = output;
        }
        bool const parsed = avfilter_graph_parse_ptr(graph_, description.c_str(), &inputs, &outputs, nullptr) >= 0
                            && avfilter_graph_config(graph_, nullptr) >= 0;
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        return parsed;
    }

    std::vector<std::unique_ptr<ClipDecoder>> decoders_;
    std::vector<AVFilterContext*> sources_;
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    bool opened_ = false;
};

int playThroughBgraGraph(std::string const& path)
{
    return FilterGraphPlayer(path, true).play();
}

int playThroughYuvGraph(std::string const& path)
{
    return FilterGraphPlayer(path, false).play();
}

} // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    av_log_set_level(AV_LOG_ERROR);
    // The title overlay's render thread is a Qt thread.
    QCoreApplication const application(argc, argv);
    std::optional<std::filesystem::path> const folder = Bench::makeScratchFolder("composition");
    if (!folder)
        return 1;
    std::string const path = Bench::write1080pVideo(*folder, kFrameRate, kSourceSeconds * kFrameRate);

    Media::SourceController controller;
    // First, while the process holds nothing else that could hide how its memory grows.
    printLongPlays(path);
    playThroughYuvGraph(path); // brings the file into the page cache for all
    Timing bgraGraph;
    Timing yuvGraph;
    Timing engine;
    for (int run = 0; run < kRuns; ++run) {
        bgraGraph.run(playThroughBgraGraph, path);
        yuvGraph.run(playThroughYuvGraph, path);
        engine.run(playThroughEngine, path);
    }
    std::printf("FFmpeg filter graph, BGRA out: %d frames in %.3f s (%.1f fps)\n", bgraGraph.frames, bgraGraph.best,
                bgraGraph.framesPerSecond());
    std::printf("FFmpeg filter graph, YUV:      %d frames in %.3f s (%.1f fps)\n", yuvGraph.frames, yuvGraph.best,
                yuvGraph.framesPerSecond());
    std::printf("composition engine:            %d frames in %.3f s (%.1f fps)\n", engine.frames, engine.best,
                engine.framesPerSecond());
    std::printf("ratio engine / filter graph with BGRA out (frames per second): %.3f (goal: at least 1), best of %d "
                "runs each\n",
                engine.framesPerSecond() / bgraGraph.framesPerSecond(), kRuns);
    std::printf("ratio engine / filter graph in YUV: %.3f\n", engine.framesPerSecond() / yuvGraph.framesPerSecond());

    std::filesystem::remove_all(*folder);
    return 0;
}
