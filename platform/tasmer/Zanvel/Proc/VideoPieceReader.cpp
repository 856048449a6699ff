/*
 * Finds the frame that shows at a given time, reading on while times grow and seeking on the first
 * call or when time goes back. One frame is read ahead, because only the next frame's time tells
 * how long the current one lasts.
 */
#include "Zanvel/Proc/VideoPieceReader.h"

#include "Zanvel/Proc/BgraFrames.h"
#include "Zanvel/Proc/SamePixels.h"

namespace Zanvel {
namespace Proc {

boost::intrusive_ptr<IDataVideo> VideoPieceReader::FrameAt(IStreamVideo& stream, long long time)
{
    if (!lastTime_ || time < *lastTime_)
        seek(stream, time);
    lastTime_ = time;
    readOn(stream, time);
    return current_;
}

std::optional<long long> VideoPieceReader::NextChange() const
{
    if (!following_)
        return std::nullopt;
    return following_->GetTime();
}

boost::intrusive_ptr<IDataVideo> VideoPieceReader::Converted(unsigned width, unsigned height)
{
    bool const sameSize =
        converted_ && converted_->GetFrameInfo().width == width && converted_->GetFrameInfo().height == height;
    // Compares pixels, so a new frame object with the same picture needs no second conversion.
    bool const samePicture = convertedFrom_ && current_ && SamePixels(*convertedFrom_, *current_);
    if (!samePicture || !sameSize) {
        converted_ = BgraFrames::Converted(current_, width, height, scaler_);
        convertedFrom_ = current_;
    }
    return converted_;
}

void VideoPieceReader::Reset()
{
    current_.reset();
    following_.reset();
    lastTime_.reset();
    ended_ = false;
    convertedFrom_.reset();
    converted_.reset();
}

void VideoPieceReader::Release()
{
    Reset();
    scaler_ = FrameScaler();
}

void VideoPieceReader::seek(IStreamVideo& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    following_.reset();
    current_ = stream.Read();
    ended_ = !current_;
}

// With frames at 0, 40000 and 80000, time 50000 makes 40000 current and keeps 80000 as the
// following one.
void VideoPieceReader::readOn(IStreamVideo& stream, long long time)
{
    while (current_) {
        if (!following_ && !ended_) {
            following_ = stream.Read();
            ended_ = !following_;
        }
        if (!following_ || following_->GetTime() > time)
            return;
        // The move empties following_, so the next round reads another frame.
        current_ = std::move(following_);
    }
}

} // namespace Proc
} // namespace Zanvel
