#pragma once

#include "Zanvel/Proc/FrameScaler.h"
#include "Zanvel/Proc/IStreamVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <optional>

namespace Zanvel {
namespace Proc {

// Reads one piece of a video map at the piece's own times. Reading goes on from the last call
// as long as the times go forward; the first call after Reset(), and a time before the last
// one, seek the stream instead.
class VideoPieceReader
{
public:
    // The frame of `stream` that shows at `time`: the last one that starts at or before it, or
    // the first one where the stream starts later. Null when the stream has no frame there.
    boost::intrusive_ptr<IDataVideo> FrameAt(IStreamVideo& stream, long long time);

    // The frame last given.
    boost::intrusive_ptr<IDataVideo> const& Current() const { return current_; }

    // When the frame last given makes way for the next; none while no next frame follows.
    std::optional<long long> NextChange() const;

    // The frame last given as BGRA of `width` x `height`; kept while the frames given show the
    // same pixels (a still picture repeated at a frame rate).
    boost::intrusive_ptr<IDataVideo> Converted(unsigned width, unsigned height);

    // Forgets the frames, so that the next call seeks.
    void Reset();
    // Reset(), and frees the scaler as well, while the piece is not read.
    void Release();

private:
    void seek(IStreamVideo& stream, long long time);
    void readOn(IStreamVideo& stream, long long time);

    boost::intrusive_ptr<IDataVideo> current_;
    boost::intrusive_ptr<IDataVideo> following_;
    std::optional<long long> lastTime_;
    bool ended_ = false;
    FrameScaler scaler_;
    boost::intrusive_ptr<IDataVideo> convertedFrom_;
    boost::intrusive_ptr<IDataVideo> converted_;
};

} // namespace Proc
} // namespace Zanvel
