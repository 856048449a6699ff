#include "Zanvel/Proc/EffectFilterGraph.h"

#include "Zanvel/Proc/ErrorText.h"
#include "Zanvel/Proc/ProcException.h"

#include <memory>
#include <new>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

namespace Zanvel {
namespace Proc {
namespace {

void checkGraphStep(int result, std::string const& what)
{
    if (result < 0)
        ZANVEL_THROW(FilterException, "Cannot " + what + " of a picture effect: " + ErrorText(result));
}

struct FreeGraphEnds
{
    void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};

struct FreeFrame
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

} // namespace

FilterGraphRenderer::FilterGraphRenderer(std::string filters)
    : filters_(std::move(filters))
{
}

FilterGraphRenderer::~FilterGraphRenderer()
{
    Release();
}

void FilterGraphRenderer::Release()
{
    avfilter_graph_free(&graph_);
    source_ = nullptr;
    sink_ = nullptr;
    builtWidth_ = 0;
    builtHeight_ = 0;
}

void FilterGraphRenderer::build(int width, int height)
{
    Release();
    graph_ = avfilter_graph_alloc();
    if (!graph_)
        throw std::bad_alloc();
    graph_->nb_threads = 1;
    try {
        std::string const arguments = "video_size=" + std::to_string(width) + "x" + std::to_string(height)
            + ":pix_fmt=" + std::to_string(AV_PIX_FMT_BGRA) + ":time_base=1/1000000:pixel_aspect=1/1";
        checkGraphStep(avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", arguments.c_str(),
                                                    nullptr, graph_),
                       "set up the input");
        checkGraphStep(
            avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_),
            "set up the output");
        std::unique_ptr<AVFilterInOut, FreeGraphEnds> sourceEnd(avfilter_inout_alloc());
        std::unique_ptr<AVFilterInOut, FreeGraphEnds> sinkEnd(avfilter_inout_alloc());
        if (!sourceEnd || !sinkEnd)
            throw std::bad_alloc();
        sourceEnd->name = av_strdup("in");
        sourceEnd->filter_ctx = source_;
        sinkEnd->name = av_strdup("out");
        sinkEnd->filter_ctx = sink_;
        AVFilterInOut* outputs = sourceEnd.release();
        AVFilterInOut* inputs = sinkEnd.release();
        std::string const chain = filters_ + ",format=bgra";
        int const parsed = avfilter_graph_parse_ptr(graph_, chain.c_str(), &inputs, &outputs, nullptr);
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        checkGraphStep(parsed, "set up the filters \"" + filters_ + "\"");
        checkGraphStep(avfilter_graph_config(graph_, nullptr), "connect the filters");
    } catch (...) {
        Release();
        throw;
    }
    builtWidth_ = width;
    builtHeight_ = height;
}

boost::intrusive_ptr<DataVideoFF> FilterGraphRenderer::Render(DataVideoFF const& input, double)
{
    AVFrame const& frame = input.GetAVFrame();
    if (!graph_ || frame.width != builtWidth_ || frame.height != builtHeight_)
        build(frame.width, frame.height);
    std::unique_ptr<AVFrame, FreeFrame> passed(av_frame_clone(&frame));
    if (!passed)
        throw std::bad_alloc();
    passed->sample_aspect_ratio = AVRational{1, 1};
    checkGraphStep(av_buffersrc_add_frame(source_, passed.get()), "pass a frame");
    std::unique_ptr<AVFrame, FreeFrame> drawn(av_frame_alloc());
    if (!drawn)
        throw std::bad_alloc();
    checkGraphStep(av_buffersink_get_frame(sink_, drawn.get()), "take a frame");
    return DataVideoFF::Adopt(*drawn, input.GetTime(), input.GetDuration());
}

} // namespace Proc
} // namespace Zanvel
