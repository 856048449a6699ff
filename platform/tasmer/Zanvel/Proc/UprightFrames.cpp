#include "Zanvel/Proc/UprightFrames.h"

#include "Zanvel/Proc/ErrorText.h"
#include "Zanvel/Proc/ProcException.h"

#include <memory>
#include <new>
#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

namespace Zanvel {
namespace Proc {
namespace {

void check(int result, std::string const& what)
{
    if (result < 0)
        ZANVEL_THROW(ProcException, "Cannot " + what + " to turn a frame upright: " + ErrorText(result));
}

struct FreeInOut
{
    void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};

// Numbers only, so that nothing is parsed under the process's locale.
std::string sourceArguments(int width, int height, int format, AVRational aspect)
{
    AVRational const pixels = aspect.num > 0 && aspect.den > 0 ? aspect : AVRational{1, 1};
    return "video_size=" + std::to_string(width) + "x" + std::to_string(height) + ":pix_fmt=" + std::to_string(format)
           + ":time_base=1/1000000:pixel_aspect=" + std::to_string(pixels.num) + "/" + std::to_string(pixels.den);
}

} // namespace

bool UprightFrames::Input::operator==(Input const& other) const
{
    return orientation == other.orientation && width == other.width && height == other.height
           && format == other.format && av_cmp_q(aspect, other.aspect) == 0;
}

UprightFrames::~UprightFrames()
{
    Release();
}

void UprightFrames::Apply(AVFrame& frame, ClientAPI::Orientation orientation)
{
    if (orientation == ClientAPI::Orientation::Upright)
        return;
    Input const input{orientation, frame.width, frame.height, frame.format, frame.sample_aspect_ratio};
    if (!graph_ || !(input == built_))
        build(input);
    turn(frame);
    av_frame_remove_side_data(&frame, AV_FRAME_DATA_DISPLAYMATRIX);
}

void UprightFrames::Release()
{
    avfilter_graph_free(&graph_);
    source_ = nullptr;
    sink_ = nullptr;
}

void UprightFrames::build(Input const& input)
{
    Release();
    graph_ = avfilter_graph_alloc();
    if (!graph_)
        throw std::bad_alloc();
    // One decoder's frames at a time: threads of its own would only add to every open stream.
    graph_->nb_threads = 1;
    try {
        std::string const arguments = sourceArguments(input.width, input.height, input.format, input.aspect);
        check(avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", arguments.c_str(), nullptr,
                                           graph_),
              "set up the input");
        check(avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_),
              "set up the output");
        std::unique_ptr<AVFilterInOut, FreeInOut> sourceEnd(avfilter_inout_alloc());
        std::unique_ptr<AVFilterInOut, FreeInOut> sinkEnd(avfilter_inout_alloc());
        if (!sourceEnd || !sinkEnd)
            throw std::bad_alloc();
        sourceEnd->name = av_strdup("in");
        sourceEnd->filter_ctx = source_;
        sinkEnd->name = av_strdup("out");
        sinkEnd->filter_ctx = sink_;
        AVFilterInOut* outputs = sourceEnd.release();
        AVFilterInOut* inputs = sinkEnd.release();
        int const parsed = avfilter_graph_parse_ptr(graph_, ClientAPI::UprightFilters(input.orientation), &inputs,
                                                    &outputs, nullptr);
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        check(parsed, "set up the filters");
        check(avfilter_graph_config(graph_, nullptr), "connect the filters");
    } catch (...) {
        Release();
        throw;
    }
    built_ = input;
}

void UprightFrames::turn(AVFrame& frame)
{
    check(av_buffersrc_add_frame(source_, &frame), "pass a frame");
    check(av_buffersink_get_frame(sink_, &frame), "take the turned frame");
}

} // namespace Proc
} // namespace Zanvel
