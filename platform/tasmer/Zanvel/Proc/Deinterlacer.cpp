/*
 * Runs frames through a libavfilter graph that is built on the first Put and rebuilt when the
 * input's size, format or aspect changes. The caller drains Take before each Put, and calls Finish
 * at the end so that Take can give out the frames still held back. Frames of a replaced graph wait
 * in done_ and leave before those of the new one, which keeps the output in order.
 */
#include "Zanvel/Proc/Deinterlacer.h"

#include <algorithm>
#include <string>

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/frame.h>
}

namespace Zanvel {
namespace Proc {
namespace {

// bwdif works on slices of rows: a 1080-line frame at a few threads keeps up with playback.
int constexpr kMaxThreads = 4;

bool isInterlaced(AVFieldOrder order)
{
    return order == AV_FIELD_TT || order == AV_FIELD_BB || order == AV_FIELD_TB || order == AV_FIELD_BT;
}

// The field shown first, as the stream says; else each frame's own flag tells.
char const* parityOf(AVFieldOrder order)
{
    // The first letter is the field coded first, the second the one displayed first, so TB is
    // bottom field first and BT top field first.
    switch (order) {
    case AV_FIELD_TT:
    case AV_FIELD_BT:
        return "tff";
    case AV_FIELD_BB:
    case AV_FIELD_TB:
        return "bff";
    default:
        return "auto";
    }
}

} // namespace

Deinterlacer::Deinterlacer(AVFieldOrder fieldOrder)
    : streamInterlaced_(isInterlaced(fieldOrder))
    , parity_(parityOf(fieldOrder))
{
}

bool Deinterlacer::Takes(AVFrame const& frame) const
{
    return streamInterlaced_ || frame.interlaced_frame || inside_ > 0 || !done_.empty();
}

void Deinterlacer::Put(AVFrame& frame, long long time)
{
    VideoFilterGraph::Input const input{frame.width, frame.height, frame.format, frame.sample_aspect_ratio};
    // A graph that was told its input has ended takes no more frames, so a frame put in after
    // Finish needs a new one too.
    if (!graph_ || finished_ || graph_->GetInput() != input)
        startOver(input);
    frame.pts = time;
    graph_->Push(&frame);
    ++inside_;
}

void Deinterlacer::Finish()
{
    if (graph_ && !finished_)
        graph_->Push(nullptr);
    finished_ = true;
}

bool Deinterlacer::Take(AVFrame& frame, long long& time)
{
    if (!done_.empty()) {
        av_frame_unref(&frame);
        av_frame_move_ref(&frame, done_.front().first.get());
        time = done_.front().second;
        done_.pop_front();
        return true;
    }
    if (!graph_ || !graph_->Pull(frame))
        return false;
    inside_ = std::max(inside_ - 1, 0);
    time = frame.pts;
    return true;
}

void Deinterlacer::Reset()
{
    graph_.reset();
    finished_ = false;
    inside_ = 0;
    done_.clear();
}

void Deinterlacer::startOver(VideoFilterGraph::Input const& input)
{
    // The old graph is flushed before it goes, or the frames it still holds would be lost.
    if (graph_) {
        Finish();
        for (AVFrameOwner out = NewAVFrame(); graph_->Pull(*out); out = NewAVFrame()) {
            long long const time = out->pts;
            done_.emplace_back(std::move(out), time);
        }
    }
    graph_.reset();
    inside_ = 0;
    finished_ = false;
    std::string const filters = std::string("bwdif=mode=send_frame:parity=") + parity_
                                + ":deint=" + (streamInterlaced_ ? "all" : "interlaced");
    graph_ = std::make_unique<VideoFilterGraph>(input, filters, std::clamp(av_cpu_count(), 1, kMaxThreads),
                                                "to deinterlace a frame");
}

} // namespace Proc
} // namespace Zanvel
