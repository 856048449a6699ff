/*
 * Measures the shake of a whole video with one libavfilter graph, then keeps a second graph that
 * corrects each later frame. SetSettings must come before Prepare, and Prepare before Apply.
 * Prepare throws away the frames that leave the first graph, since the measurements go to a file,
 * then builds the second graph from that file and moves it into the members that Apply uses.
 * Failures that libav reports as codes become FilterException through checkDeshakeStep, and failed
 * allocations become std::bad_alloc.
 */
#include "Zanvel/Proc/EffectDeshake.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/ErrorText.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/ProcException.h"

#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

namespace Zanvel {
namespace Proc {
namespace {

using DeshakeOptions = std::vector<std::pair<char const*, std::string>>;

void checkDeshakeStep(int result, std::string const& what)
{
    // libav calls report failure as a negative code, so zero and positive results both count as
    // success.
    if (result < 0)
        ZANVEL_THROW(FilterException, "Cannot " + what + " of the deshake effect: " + ErrorText(result));
}

struct DeshakeFrameFree
{
    // av_frame_free clears the pointer whose address it gets; here that is just the by-value
    // parameter.
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using DeshakeFrame = std::unique_ptr<AVFrame, DeshakeFrameFree>;

// buffer -> one vid.stab filter with its options -> buffersink giving the input's pixel format.
struct DeshakeGraph
{
    AVFilterGraph* graph = nullptr;
    // source and sink belong to graph and die with it, so they are never freed on their own.
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;

    DeshakeGraph() = default;
    DeshakeGraph(DeshakeGraph const&) = delete;
    DeshakeGraph& operator=(DeshakeGraph const&) = delete;
    ~DeshakeGraph() { avfilter_graph_free(&graph); }

    // Hands the graph over to the caller, who frees it.
    AVFilterGraph* release()
    {
        // The null left behind keeps the destructor from freeing what the caller now owns. source
        // and sink are not cleared and stay valid as long as the caller keeps the graph.
        return std::exchange(graph, nullptr);
    }

    void build(AVFrame const& like, char const* filterName, DeshakeOptions const& options)
    {
        graph = avfilter_graph_alloc();
        if (!graph)
            throw std::bad_alloc();
        // A frame with an unknown aspect ratio carries 0/1; such a ratio is replaced by square
        // pixels.
        AVRational const aspect = like.sample_aspect_ratio.num > 0 && like.sample_aspect_ratio.den > 0
                                      ? like.sample_aspect_ratio
                                      : AVRational{1, 1};
        // A 1920x1080 frame of format 0 with square pixels gives
        // "video_size=1920x1080:pix_fmt=0:time_base=1/1000000:pixel_aspect=1/1". The time base
        // lets pushDeshakeFrame pass times in microseconds unscaled.
        std::string const arguments = "video_size=" + std::to_string(like.width) + "x" + std::to_string(like.height)
                                      + ":pix_fmt=" + std::to_string(like.format) + ":time_base=1/1000000:pixel_aspect="
                                      + std::to_string(aspect.num) + "/" + std::to_string(aspect.den);
        checkDeshakeStep(avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", arguments.c_str(),
                                                      nullptr, graph),
                         "set up the input");
        // The vid.stab filters are an optional part of libavfilter, so the lookup can give null.
        AVFilter const* const kind = avfilter_get_by_name(filterName);
        if (!kind)
            ZANVEL_THROW(FilterException, std::string("The deshake effect needs libavfilter's ") + filterName);
        AVFilterContext* const stabilizer = avfilter_graph_alloc_filter(graph, kind, filterName);
        if (!stabilizer)
            throw std::bad_alloc();
        // Options must be set after the filter is allocated and before it is initialised. Setting
        // them one by one also means that a colon or quote in the transforms path needs no
        // escaping.
        for (auto const& option : options)
            checkDeshakeStep(av_opt_set(stabilizer, option.first, option.second.c_str(), AV_OPT_SEARCH_CHILDREN),
                             std::string("set the option ") + option.first);
        checkDeshakeStep(avfilter_init_str(stabilizer, nullptr), std::string("set up ") + filterName);
        sink = avfilter_graph_alloc_filter(graph, avfilter_get_by_name("buffersink"), "out");
        if (!sink)
            throw std::bad_alloc();
        // The list ends at AV_PIX_FMT_NONE. With a single format allowed at the sink, configuring
        // the graph adds a conversion if the filter works in another one.
        AVPixelFormat const formats[] = {static_cast<AVPixelFormat>(like.format), AV_PIX_FMT_NONE};
        checkDeshakeStep(av_opt_set_int_list(sink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN),
                         "keep the pixel format");
        checkDeshakeStep(avfilter_init_str(sink, nullptr), "set up the output");
        checkDeshakeStep(avfilter_link(source, 0, stabilizer, 0), "connect the input");
        checkDeshakeStep(avfilter_link(stabilizer, 0, sink, 0), "connect the output");
        checkDeshakeStep(avfilter_graph_config(graph, nullptr), "connect the filters");
    }
};

// Passes a reference to `frame` into the graph at `source`.
void pushDeshakeFrame(AVFilterContext* source, DataVideoFF const& frame)
{
    // The clone shares the pixels but has its own pts, so the const input frame stays unchanged.
    DeshakeFrame passed(av_frame_clone(&frame.GetAVFrame()));
    if (!passed)
        throw std::bad_alloc();
    passed->pts = frame.GetTime();
    // On success the graph takes over the reference and leaves passed empty; the AVFrame itself is
    // still freed here.
    checkDeshakeStep(av_buffersrc_add_frame(source, passed.get()), "pass a frame");
}

// Takes and drops every frame the graph has ready.
void drainDeshakeGraph(AVFilterContext* sink)
{
    DeshakeFrame frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    int result = 0;
    while ((result = av_buffersink_get_frame(sink, frame.get())) >= 0)
        av_frame_unref(frame.get());
    // EAGAIN means the graph wants more input and EOF that it has been flushed; both end the loop
    // normally.
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        checkDeshakeStep(result, "take a frame");
}

// vid.stab measures with OpenMP teams whose idle workers spin between frames; on a busy
// machine they spin against the decoder, the encoder and each other. Letting the runtime size
// each team by the machine's load avoids that. The setting belongs to the calling thread.
// OpenMP's runtime comes with vid.stab, so it is looked up rather than linked.
void letDeshakeTeamsFollowTheLoad()
{
    using SetDynamic = void (*)(int);
    // The lookup runs once per process and gives null if no OpenMP runtime is loaded; the teams
    // are then left as they are.
    static auto const setDynamic = reinterpret_cast<SetDynamic>(dlsym(RTLD_DEFAULT, "omp_set_dynamic"));
    if (setDynamic)
        setDynamic(1);
}

} // namespace

EffectDeshake::~EffectDeshake()
{
    freeTransform();
}

void EffectDeshake::SetSettings(Settings const& settings)
{
    auto const* const deshake = dynamic_cast<SettingsEffectDeshake const*>(&settings);
    if (!deshake)
        ZANVEL_THROW(FilterException, "The deshake effect takes SettingsEffectDeshake");
    // Only Prepare reads this copy, so new settings do not alter a transform graph that is already
    // built.
    settings_ = *deshake;
}

void EffectDeshake::freeTransform()
{
    // This also sets transform_ to null, which Apply tests. The source and sink were freed with
    // the graph and must not be kept.
    avfilter_graph_free(&transform_);
    transformSource_ = nullptr;
    transformSink_ = nullptr;
    width_ = 0;
    height_ = 0;
}

void EffectDeshake::Prepare(IStreamVideo& input)
{
    if (!settings_)
        ZANVEL_THROW(FilterException, "The deshake effect needs its settings before it reads the stream");
    // Dropping the old graph first means that an early return or an exception below leaves Apply
    // refusing frames, not using the motion of an earlier pass.
    freeTransform();
    prepared_ = 0.0;
    letDeshakeTeamsFollowTheLoad();
    QTemporaryDir folder;
    if (!folder.isValid())
        ZANVEL_THROW(FilterException, "No temporary folder for the transforms of the deshake effect");
    std::string const transforms = folder.filePath(QStringLiteral("transforms.trf")).toUtf8().toStdString();
    DeshakeOptions const detectOptions = {
        {"result", transforms},
        {"shakiness", std::to_string(SettingsEffectDeshake::SHAKINESS)},
        {"accuracy", std::to_string(settings_->exhaustiveSearch ? SettingsEffectDeshake::ACCURACY_EXHAUSTIVE
                                                                : SettingsEffectDeshake::SHAKINESS)},
    };
    // Declared outside the block because the second graph is built to match this frame after the
    // detection graph is gone.
    DeshakeFrame first;
    {
        DeshakeGraph detect;
        long long const duration = input.GetDuration();
        while (boost::intrusive_ptr<IDataVideo> const frame = input.Read()) {
            DataVideoFF const& picture = DataVideoFF::From(frame.get());
            AVFrame const& data = picture.GetAVFrame();
            if (!first) {
                // vid.stab aborts the program on odd sides.
                if (data.width % 2 != 0 || data.height % 2 != 0)
                    ZANVEL_THROW(FilterException, "The deshake effect needs frames of even width and height");
                first.reset(av_frame_clone(&data));
                if (!first)
                    throw std::bad_alloc();
                detect.build(data, "vidstabdetect", detectOptions);
            }
            // The graph's input was set up for the first frame's size and format, so later frames
            // must match it.
            if (data.width != first->width || data.height != first->height || data.format != first->format)
                ZANVEL_THROW(FilterException, "The deshake effect needs frames of one size and format");
            pushDeshakeFrame(detect.source, picture);
            drainDeshakeGraph(detect.sink);
            // The cap keeps 1.0 for the moment when the transform graph is ready: in a 10 s stream
            // a frame ending at 4 s gives 0.4, and the last one 0.999 instead of 1. Without a
            // known duration the value stays 0 until then.
            if (duration > 0)
                prepared_ = std::clamp(double(picture.GetTime() + picture.GetDuration()) / double(duration), 0.0, 0.999);
        }
        // A terminated or empty input is not an error here, but it leaves no transform graph, so
        // Apply still throws.
        if (input.IsTerminated() || !first)
            return;
        // A null frame marks the end of the stream, so the drain below takes what the filter still
        // holds and stops at EOF.
        checkDeshakeStep(av_buffersrc_add_frame(detect.source, nullptr), "end the stream");
        drainDeshakeGraph(detect.sink);
    } // Freeing the detection closes its transforms file.
    input.RequestSeek(0, nullptr);
    input.DoSeek();
    DeshakeGraph transform;
    // The transforms file is read while this graph is being configured, so the folder may vanish
    // when Prepare returns.
    transform.build(*first, "vidstabtransform",
                    {{"input", transforms},
                     {"maxshift", std::to_string(std::clamp(settings_->searchRange, -1, 500))},
                     {"smoothing", std::to_string(SettingsEffectDeshake::SMOOTHING)},
                     {"optzoom", "1"},
                     {"crop", "keep"},
                     {"interpol", "bilinear"}});
    transformSource_ = transform.source;
    transformSink_ = transform.sink;
    transform_ = transform.release();
    width_ = first->width;
    height_ = first->height;
    prepared_ = 1.0;
}

void EffectDeshake::Apply(boost::intrusive_ptr<IDataVideo>& frame)
{
    if (!transform_)
        ZANVEL_THROW(FilterException, "The deshake effect reads its whole stream before the first frame");
    DataVideoFF const& picture = DataVideoFF::From(frame.get());
    if (picture.GetAVFrame().width != width_ || picture.GetAVFrame().height != height_)
        ZANVEL_THROW(FilterException, "The deshake effect needs frames of one size");
    // vidstabtransform uses up the measured motions one after another, so frames must arrive in
    // the order in which Prepare read them.
    pushDeshakeFrame(transformSource_, picture);
    DeshakeFrame steadied(av_frame_alloc());
    if (!steadied)
        throw std::bad_alloc();
    // Each frame pushed must give one back at once, so unlike in drainDeshakeGraph, EAGAIN is an
    // error here.
    checkDeshakeStep(av_buffersink_get_frame(transformSink_, steadied.get()), "take a frame");
    frame = DataVideoFF::Adopt(*steadied, picture.GetTime(), picture.GetDuration());
}

} // namespace Proc
} // namespace Zanvel
