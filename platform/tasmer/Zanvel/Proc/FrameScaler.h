#pragma once

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/PixelRect.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace Zanvel {
namespace Proc {

// Scales and converts pictures between frames with libswscale, keeping its scaler between
// calls with the same sizes, formats, colours and flags. The colours are converted exactly from
// what the source's pixels mean to what the target is tagged with (FrameColour::Of); primaries
// and transfer the target leaves open are the source's. Large pictures are scaled in horizontal slices
// on up to as many threads as the machine has cores, one per 64 rows' worth of full HD pixels
// (four times that for a conversion that keeps the size); the result is the same as on one
// thread.
class FrameScaler
{
public:
    // Scales the part `from` of `source` into the part `to` of `target`, whose buffers must be
    // allocated and reference counted, and tags `target` with the colours it then has. Pixels
    // of `target` outside `to` stay as they are. Throws FilterException when libswscale cannot
    // do it.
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
        int sourceMatrix = 0;
        int sourceFullRange = 0;
        int targetMatrix = 0;
        int targetFullRange = 0;

        bool operator==(Job const& other) const;
    };

    struct FreeScaler
    {
        void operator()(SwsContext* context) const { sws_freeContext(context); }
    };

    void prepare(Job const& job);
    // libswscale writes rows in blocks past the width it is given: a part of a larger picture is
    // scaled into a frame of its own size and copied into place.
    void scaleIntoPart(AVFrame const& source, AVFrame& target, PixelRect to, FrameColour const& colour);
    void run(AVFrame const& source, AVFrame& target);
    // libswscale turns one YUV matrix into another coarsely. Into 8-bit planar YUV the picture
    // is scaled in its own colours and then takes the target's matrix and range (YuvMatrix);
    // into other formats it goes through RGB of 16 bits a channel, scaled on the way there.
    void scaleChangingMatrix(AVFrame const& source, PixelRect from, AVFrame& target, PixelRect to, int flags);
    void scaleThroughRgb(AVFrame const& source, PixelRect from, AVFrame& target, PixelRect to, int flags);

    std::unique_ptr<SwsContext, FreeScaler> context_;
    Job job_;
    // Never handed out: only this scaler writes them.
    boost::intrusive_ptr<DataVideoFF> part_;
    boost::intrusive_ptr<DataVideoFF> rgb_;
    std::unique_ptr<FrameScaler> toRgb_;
    boost::intrusive_ptr<DataVideoFF> sameMatrix_;

};

} // namespace Proc
} // namespace Zanvel
