#pragma once

#include <memory>
#include <new>

extern "C" {
#include <libavutil/frame.h>
}

namespace Zanvel {
namespace Proc {

// Frees an FFmpeg frame together with the buffers it still refers to.
struct AVFrameFree
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Sole owner of an FFmpeg frame made by av_frame_alloc.
using AVFrameOwner = std::unique_ptr<AVFrame, AVFrameFree>;

// A new empty frame. Throws std::bad_alloc when FFmpeg cannot make one.
inline AVFrameOwner NewAVFrame()
{
    AVFrameOwner frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

} // namespace Proc
} // namespace Zanvel
