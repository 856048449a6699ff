/*
 * Sends each frame through a cached VideoFilterGraph and takes one frame back, building the graph
 * anew when the frame size changes or after Release.
 */
#include "Zanvel/Proc/EffectFilterGraph.h"

#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/ProcException.h"

#include <new>

extern "C" {
#include <libavutil/frame.h>
}

namespace Zanvel {
namespace Proc {

FilterGraphRenderer::FilterGraphRenderer(std::string filters)
    : filters_(std::move(filters))
{
}

FilterGraphRenderer::~FilterGraphRenderer() = default;

void FilterGraphRenderer::Release()
{
    graph_.reset();
}

boost::intrusive_ptr<DataVideoFF> FilterGraphRenderer::Render(DataVideoFF const& input, double)
{
    AVFrame const& frame = input.GetAVFrame();
    VideoFilterGraph::Input const size{frame.width, frame.height, AV_PIX_FMT_BGRA, AVRational{1, 1}};
    if (!graph_ || graph_->GetInput() != size) {
        // Frees the old graph before the new one is built, so the two never exist together.
        graph_.reset();
        graph_ = std::make_unique<VideoFilterGraph>(size, filters_ + ",format=bgra", 1, "of a picture effect");
    }
    AVFrameOwner const passed(av_frame_clone(&frame));
    if (!passed)
        throw std::bad_alloc();
    // The graph was set up for square pixels, so the frame must say the same; the clone keeps the
    // input's own ratio unchanged.
    passed->sample_aspect_ratio = AVRational{1, 1};
    graph_->Push(passed.get());
    AVFrameOwner const drawn = NewAVFrame();
    if (!graph_->Pull(*drawn))
        ZANVEL_THROW(FilterException, "Cannot take a frame of a picture effect");
    return DataVideoFF::Adopt(*drawn, input.GetTime(), input.GetDuration());
}

} // namespace Proc
} // namespace Zanvel
