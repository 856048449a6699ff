#pragma once

#include "Zanvel/Proc/AVFrameOwner.h"
#include "Zanvel/Proc/VideoFilterGraph.h"

#include <deque>
#include <memory>
#include <utility>

extern "C" {
#include <libavcodec/codec_par.h>
}

namespace Zanvel {
namespace Proc {

// Makes interlaced video progressive with libavfilter's bwdif, before anything scales it and
// blends its fields: frames flagged interlaced, or every frame of a stream whose field order
// says it is interlaced, get the lines of their second field anew from the first field and the
// frames around it; one frame comes out for each frame put in, at its time. bwdif finishes a
// frame once it has the next, so frames come out one behind, and the last ones once the
// deinterlacer hears that no frame follows. Frames of a progressive stream never enter it.
class Deinterlacer
{
public:
    // For the frames of a stream with that field order.
    explicit Deinterlacer(AVFieldOrder fieldOrder);

    // Whether `frame` has to pass through the deinterlacer: it is interlaced, or frames before
    // it are still inside and must come out first.
    bool Takes(AVFrame const& frame) const;

    // Puts `frame` in, shown at `time` (microseconds), leaving it empty. Throws FilterException.
    void Put(AVFrame& frame, long long time);
    // No frame follows: what is inside comes out.
    void Finish();
    // Replaces `frame` by the next progressive frame and gives its time; false when none is
    // ready.
    bool Take(AVFrame& frame, long long& time);

    // Forgets the frames inside, for frames from another place in the stream.
    void Reset();

private:
    void startOver(VideoFilterGraph::Input const& input);

    bool const streamInterlaced_;
    char const* const parity_;
    std::unique_ptr<VideoFilterGraph> graph_;
    bool finished_ = false;
    int inside_ = 0; // frames put in and not yet taken out of graph_
    // Frames of an earlier graph, which the frames of another size or format ended.
    std::deque<std::pair<AVFrameOwner, long long>> done_;
};

} // namespace Proc
} // namespace Zanvel
