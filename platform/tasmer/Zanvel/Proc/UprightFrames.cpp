#include "Zanvel/Proc/UprightFrames.h"

#include "Zanvel/Proc/ProcException.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace Zanvel {
namespace Proc {

UprightFrames::~UprightFrames() = default;

void UprightFrames::Apply(AVFrame& frame, ClientAPI::Orientation orientation)
{
    if (orientation == ClientAPI::Orientation::Upright)
        return;
    VideoFilterGraph::Input const input{frame.width, frame.height, frame.format, frame.sample_aspect_ratio};
    if (!graph_ || graph_->GetInput() != input || builtFor_ != orientation) {
        graph_.reset();
        // One decoder's frames at a time: threads of its own would only add to every open stream.
        graph_ = std::make_unique<VideoFilterGraph>(input, ClientAPI::UprightFilters(orientation), 1,
                                                    "to turn a frame upright");
        builtFor_ = orientation;
    }
    graph_->Push(&frame);
    if (!graph_->Pull(frame))
        ZANVEL_THROW(FilterException, "Cannot take the turned frame");
    av_frame_remove_side_data(&frame, AV_FRAME_DATA_DISPLAYMATRIX);
}

void UprightFrames::Release()
{
    graph_.reset();
}

} // namespace Proc
} // namespace Zanvel
