#pragma once

#include <string>

extern "C" {
#include <libavutil/rational.h>
}

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace Zanvel {
namespace Proc {

// A chain of libavfilter video filters, such as "bwdif" or "transpose=clock", between a source
// of frames of one size, pixel format and pixel aspect, timed in microseconds, and a sink.
class VideoFilterGraph
{
public:
    // What the graph takes.
    struct Input
    {
        int width = 0;
        int height = 0;
        int format = -1;
        AVRational aspect{0, 1}; // an unknown aspect is taken as square pixels

        bool operator==(Input const& other) const;
        bool operator!=(Input const& other) const { return !(*this == other); }
    };

    // Builds the graph on `threads` threads. Throws FilterException, whose text says the
    // graph is `purpose` ("to turn a frame upright"), when the filters cannot be set up.
    VideoFilterGraph(Input const& input, std::string const& filters, int threads, std::string purpose);
    ~VideoFilterGraph();
    VideoFilterGraph(VideoFilterGraph const&) = delete;
    VideoFilterGraph& operator=(VideoFilterGraph const&) = delete;

    Input const& GetInput() const { return input_; }

    // Passes `frame` in, leaving it empty; null tells the filters that no frame follows.
    void Push(AVFrame* frame);
    // Replaces `frame` by the next filtered frame, its time stamp in microseconds; false while
    // the filters wait for more input, and once they have given their last frame.
    bool Pull(AVFrame& frame);

private:
    void check(int result, std::string const& what) const;

    Input const input_;
    std::string const purpose_;
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
};

} // namespace Proc
} // namespace Zanvel
