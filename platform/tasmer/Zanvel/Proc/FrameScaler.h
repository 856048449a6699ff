#pragma once

#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace Zanvel {
namespace Proc {

// A part of a frame, in pixels.
struct PixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Scales and converts pictures between frames with libswscale, keeping its scaler between
// calls with the same sizes and formats.
class FrameScaler
{
public:
    // Scales the part `from` of `source` into the part `to` of `target`, whose buffers must be
    // allocated. Throws FilterException when libswscale cannot do it.
    void Scale(AVFrame const& source, PixelRect from, AVFrame& target, PixelRect to, int flags);

private:
    struct FreeScaler
    {
        void operator()(SwsContext* context) const { sws_freeContext(context); }
    };

    std::unique_ptr<SwsContext, FreeScaler> context_;
};

} // namespace Proc
} // namespace Zanvel
