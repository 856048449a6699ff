#include "Zanvel/Proc/DecodingStreamVideo.h"

#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/TrackDecoder.h"

#include <algorithm>
#include <string>

namespace Zanvel {
namespace Proc {
namespace {

// The DCT scales of JPEG go down to 1/8 a side.
int constexpr kMaxLowres = 3;
// A frame is read once the two after it are decoded: the time of the next can still change
// when the one after it comes (see queue()).
std::size_t constexpr kLookAhead = 3;

// A side shrunk by 2^lowres, rounded up as the decoders round it.
unsigned shrunkSide(unsigned side, int lowres)
{
    unsigned const factor = 1u << lowres;
    return side / factor + (side % factor != 0 ? 1 : 0);
}

// The largest shrink exponent, at most kMaxLowres, whose picture of `width` x `height` shrunk
// by 2^exponent a side still covers `coverWidth` x `coverHeight`; 0 when a cover side is 0.
int coveringLowres(unsigned width, unsigned height, unsigned coverWidth, unsigned coverHeight)
{
    if (coverWidth == 0 || coverHeight == 0)
        return 0;
    int lowres = 0;
    while (lowres < kMaxLowres && shrunkSide(width, lowres + 1) >= coverWidth
           && shrunkSide(height, lowres + 1) >= coverHeight)
        ++lowres;
    return lowres;
}

} // namespace

boost::intrusive_ptr<DecodingStreamVideo> DecodingStreamVideo::Create(boost::intrusive_ptr<IStreamRaw> const& raw)
{
    if (!raw || raw->GetMediaType() != IStreamRaw::MEDIA_TYPE_VIDEO)
        ZANVEL_THROW(ProcException, "Not a video stream: " + std::to_string(raw ? raw->GetIndex() : -1));
    return new DecodingStreamVideo(raw);
}

boost::intrusive_ptr<DecodingStreamVideo> DecodingStreamVideo::Open(ioPath const& path, int index)
{
    return Create(OpenRawStream(path, index));
}

DecodingStreamVideo::DecodingStreamVideo(boost::intrusive_ptr<IStreamRaw> raw)
    : raw_(std::move(raw))
    , format_(boost::dynamic_pointer_cast<Conf::IFormatCodecVideo const>(raw_->GetFormatCodecBase()))
    , duration_(std::max(raw_->GetDuration(), 0LL))
    , decoder_(std::make_unique<TrackDecoder>(raw_))
    , scratch_(NewAVFrame())
{
    if (!format_)
        ZANVEL_THROW(ProcException, "Video stream " + std::to_string(raw_->GetIndex()) + " has no description");
    nominalFrameDuration_ = decoder_->GetNominalFrameDuration();
    isPicture_ = Conf::GetChild(format_->GetProperties(), Conf::IFormatCodecVideo::TAG_IMAGE_FLAG).GetBool();
    // The decoder was opened to show that the stream decodes; it opens again when first read.
    decoder_.reset();
}

DecodingStreamVideo::~DecodingStreamVideo() = default;

long long DecodingStreamVideo::GetDuration() const
{
    return duration_;
}

long long DecodingStreamVideo::GetPosition()
{
    return position_;
}

void DecodingStreamVideo::RequestSeek(long long time, boost::intrusive_ptr<IStream>)
{
    requestedSeek_ = time;
}

void DecodingStreamVideo::DoSeek()
{
    setSeekResult(true);
    if (!requestedSeek_)
        return;
    long long const target = std::max(*requestedSeek_, 0LL);
    requestedSeek_.reset();
    TrackDecoder& seeking = decoder();
    ahead_.clear();
    deinterlacer_->Reset();
    position_ = target;
    decoderAtEnd_ = duration_ > 0 && target >= duration_;
    if (decoderAtEnd_)
        return;

    seeking.SeekBefore(target, 0);
    if (!decodeAhead())
        return;
    // Keep the last frame that starts at or before the target, and its successor.
    while (decodeAhead()) {
        if (ahead_.back()->GetTime() > target)
            break;
        ahead_.pop_front();
    }
}

Core::Property DecodingStreamVideo::GetStatistic() const
{
    Core::Property statistic("DecodingStreamVideo");
    statistic.AddChild(Core::Property("framesDecoded")).SetInt(framesDecoded_);
    statistic.AddChild(Core::Property("pixelsDecoded")).SetInt(pixelsDecoded_);
    return statistic;
}

void DecodingStreamVideo::ReleaseInternalData()
{
    decoder_.reset();
    deinterlacer_.reset();
    upright_.Release();
    ahead_.clear();
    decoderAtEnd_ = false;
    position_ = 0;
}

boost::intrusive_ptr<IDataVideo> DecodingStreamVideo::Read()
{
    if (IsTerminated())
        return nullptr;
    if (ahead_.empty() && !decodeAhead())
        return nullptr;
    while (ahead_.size() < kLookAhead && decodeAhead()) {
    }

    boost::intrusive_ptr<DataVideoFF> frame = ahead_.front();
    ahead_.pop_front();
    long long const time = frame->GetTime();
    long long const duration = durationOf(time, ahead_.empty() ? time : ahead_.front()->GetTime());
    frame->SetDuration(duration);
    position_ = time + duration;
    return frame;
}

boost::intrusive_ptr<Conf::IFormatCodecVideo const> DecodingStreamVideo::GetFormatCodec() const
{
    return format_;
}

void DecodingStreamVideo::SetDecodingCover(unsigned width, unsigned height)
{
    if (!isPicture_)
        return;
    // The format describes the picture upright, as the frames come out.
    Conf::FrameInfo const upright = format_->GetFrameInfo();
    int const lowres = coveringLowres(upright.width, upright.height, width, height);
    if (lowres == lowres_)
        return;
    lowres_ = lowres;
    ReleaseInternalData();
}

TrackDecoder& DecodingStreamVideo::decoder()
{
    if (!decoder_) {
        decoder_ = std::make_unique<TrackDecoder>(raw_, lowres_);
        deinterlacer_.emplace(decoder_->GetStream().codecpar->field_order);
    }
    return *decoder_;
}

bool DecodingStreamVideo::decodeAhead()
{
    long long time = 0;
    if (!decodeNext(time))
        return false;
    upright_.Apply(*scratch_, orientationOf(*scratch_));
    queue(DataVideoFF::Adopt(*scratch_, time, 0));
    ++framesDecoded_;
    Conf::FrameInfo const decoded = ahead_.back()->GetFrameInfo();
    pixelsDecoded_ += static_cast<long long>(decoded.width) * decoded.height;
    return true;
}

// A picture's decoder finds the orientation in the picture; a video's comes with its stream.
ClientAPI::Orientation DecodingStreamVideo::orientationOf(AVFrame const& frame)
{
    return isPicture_ ? ClientAPI::OrientationOf(frame) : ClientAPI::OrientationOf(decoder().GetStream());
}

bool DecodingStreamVideo::decodeNext(long long& time)
{
    TrackDecoder& frames = decoder();
    Deinterlacer& fields = *deinterlacer_;
    while (!fields.Take(*scratch_, time)) {
        if (decoderAtEnd_)
            return false;
        if (!frames.Receive(*scratch_, time)) {
            decoderAtEnd_ = true;
            fields.Finish();
        } else if (isPicture_ || !fields.Takes(*scratch_)) {
            return true;
        } else {
            fields.Put(*scratch_, time);
        }
    }
    return true;
}

// A damaged file can give a frame a time at or before the frame ahead of it. When the new time
// still follows the frame before that one, the frame ahead is the one out of place (its time
// jumped forward) and moves between its neighbours; otherwise the new frame follows right
// after it. Either way times only grow, and no frame lasts into the next.
void DecodingStreamVideo::queue(boost::intrusive_ptr<DataVideoFF> frame)
{
    long long const time = frame->GetTime();
    if (!ahead_.empty() && time <= ahead_.back()->GetTime()) {
        DataVideoFF& ahead = *ahead_.back();
        long long const before = ahead_.size() > 1 ? ahead_[ahead_.size() - 2]->GetTime() : time;
        if (time - before >= 2)
            ahead.SetTime(before + (time - before) / 2);
        else
            frame->SetTime(ahead.GetTime() + 1);
    }
    ahead_.push_back(std::move(frame));
}

// Until `nextTime`, and not past the stream's end; the last frame (`nextTime` equal to its own
// time) until the end, or for one frame's time when it starts at or after it.
long long DecodingStreamVideo::durationOf(long long time, long long nextTime) const
{
    long long duration = nextTime > time ? nextTime - time : 0;
    if (duration_ > time)
        duration = duration == 0 ? duration_ - time : std::min(duration, duration_ - time);
    return duration > 0 ? duration : std::max(nominalFrameDuration_, 1LL);
}

} // namespace Proc
} // namespace Zanvel
