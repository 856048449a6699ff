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
// calls with the same sizes, formats and flags. Large pictures are scaled in horizontal slices
// on up to as many threads as the machine has cores, one per 64 rows' worth of full HD pixels
// (four times that for a conversion that keeps the size); the result is the same as on one
// thread.
class FrameScaler
{
public:
    // Scales the part `from` of `source` into the part `to` of `target`, whose buffers must be
    // allocated and reference counted. Throws FilterException when libswscale cannot do it.
    void Scale(AVFrame const& source, PixelRect from, AVFrame& target, PixelRect to, int flags);

private:
    // What a scaler is made for.
    struct Job
    {
        int sourceWidth = 0;
        int sourceHeight = 0;
        int sourceFormat = -1;
        int targetWidth = 0;
        int targetHeight = 0;
        int targetFormat = -1;
        int flags = 0;
        int colourMatrix = 0;
        int sourceFullRange = 0;
        int targetFullRange = 0;

        bool operator==(Job const& other) const;
    };

    struct FreeScaler
    {
        void operator()(SwsContext* context) const { sws_freeContext(context); }
    };

    void prepare(Job const& job);

    std::unique_ptr<SwsContext, FreeScaler> context_;
    Job job_;
};

} // namespace Proc
} // namespace Zanvel
