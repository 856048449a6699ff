#pragma once

#include "Zanvel/ClientAPI/Orientation.h"
#include "Zanvel/Proc/VideoFilterGraph.h"

#include <memory>

struct AVFrame;

namespace Zanvel {
namespace Proc {

// Turns decoded frames upright with FFmpeg's flip and transpose filters, as their stream's
// display matrix or their picture's EXIF orientation asks. The filters are set up for the
// first frame and again whenever the frames or their orientation change.
class UprightFrames
{
public:
    UprightFrames() = default;
    ~UprightFrames();
    UprightFrames(UprightFrames const&) = delete;
    UprightFrames& operator=(UprightFrames const&) = delete;

    // Replaces `frame`, stored as `orientation` says, by its upright form, without the display
    // matrix that asked for it. Throws ProcException when the filters fail.
    void Apply(AVFrame& frame, ClientAPI::Orientation orientation);

    // Frees the filters; the next frame sets them up again.
    void Release();

private:
    std::unique_ptr<VideoFilterGraph> graph_;
    ClientAPI::Orientation builtFor_ = ClientAPI::Orientation::Upright;
};

} // namespace Proc
} // namespace Zanvel
