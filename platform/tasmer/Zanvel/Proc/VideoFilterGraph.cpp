/*
 * Runs video frames through a libavfilter graph whose filters are given as text, between one
 * buffer source and one buffer sink. The constructor builds and connects the whole graph or
 * throws. After that the caller pushes a frame and pulls until false, since filters may give no
 * frame or several for one. Negative results of the library become FilterException in check().
 */
#include "Zanvel/Proc/VideoFilterGraph.h"

#include "Zanvel/Proc/ErrorText.h"
#include "Zanvel/Proc/ProcException.h"

#include <memory>
#include <new>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
}

namespace Zanvel {
namespace Proc {
namespace {

struct FreeInOut
{
    void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};

// Numbers only, so that nothing is parsed under the process's locale.
std::string sourceArguments(VideoFilterGraph::Input const& input)
{
    AVRational const pixels = input.aspect.num > 0 && input.aspect.den > 0 ? input.aspect : AVRational{1, 1};
    return "video_size=" + std::to_string(input.width) + "x" + std::to_string(input.height)
           + ":pix_fmt=" + std::to_string(input.format) + ":time_base=1/1000000:pixel_aspect="
           + std::to_string(pixels.num) + "/" + std::to_string(pixels.den);
}

// The name has to come from av_strdup, because avfilter_inout_free releases it together with the
// entry.
std::unique_ptr<AVFilterInOut, FreeInOut> endOf(char const* name, AVFilterContext* filter)
{
    std::unique_ptr<AVFilterInOut, FreeInOut> end(avfilter_inout_alloc());
    if (!end || !(end->name = av_strdup(name)))
        throw std::bad_alloc();
    end->filter_ctx = filter;
    return end;
}

} // namespace

// Aspects are compared by value, so 2/2 equals 1/1.
bool VideoFilterGraph::Input::operator==(Input const& other) const
{
    return width == other.width && height == other.height && format == other.format
           && av_cmp_q(aspect, other.aspect) == 0;
}

VideoFilterGraph::VideoFilterGraph(Input const& input, std::string const& filters, int threads, std::string purpose)
    : input_(input)
    , purpose_(std::move(purpose))
    , graph_(avfilter_graph_alloc())
{
    if (!graph_)
        throw std::bad_alloc();
    // libavfilter wants the thread count before the first filter is added.
    graph_->nb_threads = threads;
    try {
        check(avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in",
                                           sourceArguments(input).c_str(), nullptr, graph_),
              "set up the input");
        check(avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_),
              "set up the output");
        // Named from the outside of the filter text: the source's output feeds the chain's open
        // input, and the sink's input takes the chain's open output.
        AVFilterInOut* outputs = endOf("in", source_).release();
        AVFilterInOut* inputs = endOf("out", sink_).release();
        int const parsed = avfilter_graph_parse_ptr(graph_, filters.c_str(), &inputs, &outputs, nullptr);
        // Parsing may leave unconnected ends in either list, so both are freed before check() can
        // throw.
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        check(parsed, "set up the filters \"" + filters + "\"");
        check(avfilter_graph_config(graph_, nullptr), "connect the filters");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the graph is
        // freed here.
        avfilter_graph_free(&graph_);
        throw;
    }
}

VideoFilterGraph::~VideoFilterGraph()
{
    avfilter_graph_free(&graph_);
}

void VideoFilterGraph::Push(AVFrame* frame)
{
    check(av_buffersrc_add_frame(source_, frame), frame ? "pass a frame" : "end the frames");
}

// If the sink counts in 1/2000000, a time stamp of 80000 comes out as 40000.
bool VideoFilterGraph::Pull(AVFrame& frame)
{
    int const result = av_buffersink_get_frame(sink_, &frame);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        return false;
    check(result, "take a frame");
    // Filters may count in finer units than they are given (bwdif in half the input's).
    if (frame.pts != AV_NOPTS_VALUE)
        frame.pts = av_rescale_q(frame.pts, av_buffersink_get_time_base(sink_), AVRational{1, 1000000});
    return true;
}

// The parts join into one sentence, such as "Cannot pass a frame to turn a frame upright: " and
// FFmpeg's reason.
void VideoFilterGraph::check(int result, std::string const& what) const
{
    if (result < 0)
        ZANVEL_THROW(FilterException, "Cannot " + what + " " + purpose_ + ": " + ErrorText(result));
}

} // namespace Proc
} // namespace Zanvel
