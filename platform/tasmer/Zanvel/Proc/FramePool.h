#pragma once

#include "Zanvel/Proc/DataVideoFF.h"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

namespace Zanvel {
namespace Proc {

// Makes frames of one pixel format and size whose pixel memory is reused once every holder of
// a frame has let it go, so that a filter making a frame for each frame it gets does not take
// fresh memory from the system each time. A request for another format or size starts over;
// frames handed out before stay valid. Frames are laid out as DataVideoFF::Allocate lays them.
class FramePool
{
public:
    FramePool() = default;
    FramePool(FramePool const&) = delete;
    FramePool& operator=(FramePool const&) = delete;
    ~FramePool();

    // As DataVideoFF::Allocate: time 0, duration 0, contents undefined, tagged with `colour`;
    // throws ProcException where it does.
    boost::intrusive_ptr<DataVideoFF> Get(AVPixelFormat format, int width, int height, AVRational aspect,
                                          FrameColour const& colour);

    // Frees the pixel memory kept for reuse; the next Get() starts over.
    void Release();

private:
    // Where the planes of a frame lie in its one buffer.
    struct Layout
    {
        AVPixelFormat format = AV_PIX_FMT_NONE;
        int width = 0;
        int height = 0;
        int lineSizes[4] = {};
        std::ptrdiff_t offsets[4] = {};
        bool hasPlane[4] = {};
    };

    // Sets up the pool for frames like `model`, or none when its planes do not share one buffer.
    void startOver(AVFrame const& model);

    Layout layout_;
    AVBufferPool* buffers_ = nullptr;
};

} // namespace Proc
} // namespace Zanvel
