/*
 * Turns overlapping video pieces on one timeline into a single run of frames. Read asks the piece
 * readers for their frames at the current position, works out how long that picture holds, moves
 * the position to its end and lets compose build the picture from what the readers hold. The size
 * of the result comes from largestFormat, whose answer is kept until piecesChanged drops it.
 * Public calls that use this class's fields take the map's lock, and the private helpers they call
 * rely on it being held.
 */
#include "Zanvel/Proc/SmartMapVideo.h"

#include "Zanvel/Proc/BgraFrames.h"

namespace Zanvel {
namespace Proc {
namespace {

unsigned long long areaOf(Conf::FrameInfo const& info)
{
    // The cast comes before the product, so 70000 x 70000 gives 4900000000 whatever the type of
    // the fields.
    return static_cast<unsigned long long>(info.width) * info.height;
}

} // namespace

boost::intrusive_ptr<SmartMapVideo> SmartMapVideo::Create()
{
    return new SmartMapVideo;
}

boost::intrusive_ptr<IMappedStreamVideo> SmartMapVideo::PlaceStream(boost::intrusive_ptr<IStreamVideo> const& stream)
{
    return place(stream, VideoPieceReader());
}

long long SmartMapVideo::GetPosition()
{
    StreamLock::Guard guard(lock());
    return position_;
}

Core::Property SmartMapVideo::GetStatistic() const
{
    StreamLock::Guard guard(lock());
    Core::Property statistic("SmartMapVideo");
    statistic.AddChild(Core::Property("framesRead")).SetInt(framesRead_);
    return statistic;
}

boost::intrusive_ptr<IDataVideo> SmartMapVideo::Read()
{
    StreamLock::Guard guard(lock());
    takeDurations();
    long long const duration = durationLocked();
    while (!IsTerminated() && position_ < duration) {
        long long const time = position_;
        // The end starts at the next boundary and can only shrink. With time 100, a boundary at
        // 500 and a piece that starts at 40 and next changes at its own time 260, the change falls
        // at 300 on the map, so the picture lasts from 100 to 300.
        long long end = nextBoundaryAfter(time);
        std::vector<Piece*> shown;
        // Readers count time from the start of their piece, hence the subtraction here and the
        // addition below. A piece without a frame at this time is left out and does not shorten
        // the picture.
        for (Piece* piece : coveringAt(time)) {
            if (!piece->reader.FrameAt(*piece->stream, time - piece->start))
                continue;
            shown.push_back(piece);
            if (std::optional<long long> const change = piece->reader.NextChange()) {
                long long const changeOnMap = piece->start + *change;
                // A change at or before the current time must not count: the picture would get no
                // duration and the position would not advance.
                if (changeOnMap > time)
                    end = std::min(end, changeOnMap);
            }
        }
        // The position moves on before the picture is known, so a stretch that yields none is
        // passed by the next loop step instead of being tried again forever.
        position_ = end;
        boost::intrusive_ptr<IDataVideo> picture = compose(shown, time);
        releasePassed(position_);
        if (!picture) {
            // The next pass reads on from a later time, with the durations as they are then.
            takeDurations();
            continue;
        }
        // Compose can return the reader's own current frame, so the map's time and duration are
        // written to a duplicate.
        boost::intrusive_ptr<IDataVideo> frame = picture->Duplicate();
        frame->SetTime(time);
        frame->SetDuration(end - time);
        ++framesRead_;
        return frame;
    }
    return nullptr;
}

boost::intrusive_ptr<Conf::IFormatCodecVideo const> SmartMapVideo::GetFormatCodec() const
{
    StreamLock::Guard guard(lock());
    // The piece's description is shared and const, so the changes below go to a clone, or to a new
    // description when no piece has a size.
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> const largest = largestFormat();
    boost::intrusive_ptr<Conf::IFormatCodecVideo> format =
        largest ? largest->Clone() : Conf::IFormatCodecVideo::Create();
    Conf::FrameInfo size = format->GetFrameInfo();
    size.aspectX = 1;
    size.aspectY = 1;
    format->SetFrameInfo(size);
    // A map of still pictures still changes over time.
    Conf::SetChild(format->GetProperties(), Conf::IFormatCodecVideo::TAG_IMAGE_FLAG).SetBool(false);
    return format;
}

void SmartMapVideo::SetKeepsPieceFormat(bool keeps)
{
    StreamLock::Guard guard(lock());
    keepsPieceFormat_ = keeps;
}

void SmartMapVideo::setPosition(long long time)
{
    position_ = time;
}

void SmartMapVideo::piecesChanged()
{
    largest_.reset();
}

boost::intrusive_ptr<Conf::IFormatCodecVideo const> SmartMapVideo::largestFormat() const
{
    // The optional tells "not asked yet" from "asked, and no piece has a size". The second is a
    // kept null pointer, so that answer is not worked out again either.
    if (largest_)
        return *largest_;
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> largest;
    for (std::shared_ptr<Piece> const& piece : pieces()) {
        boost::intrusive_ptr<Conf::IFormatCodecVideo const> format = piece->stream->GetFormatCodec();
        // The strict comparison starting from 0 rules out descriptions without an area, and on a
        // tie the earlier piece stays: after 1920 x 1080, a piece of 1080 x 1920 does not replace
        // it.
        if (format && areaOf(format->GetFrameInfo()) > (largest ? areaOf(largest->GetFrameInfo()) : 0))
            largest = std::move(format);
    }
    largest_ = largest;
    return largest;
}

boost::intrusive_ptr<IDataVideo> SmartMapVideo::compose(std::vector<Piece*> const& shown, long long time) const
{
    boost::intrusive_ptr<Conf::IFormatCodecVideo const> const largest = largestFormat();
    Conf::FrameInfo size = largest ? largest->GetFrameInfo() : Conf::FrameInfo();
    if (areaOf(size) == 0) {
        // No piece tells its size: the frames do.
        if (shown.empty())
            return nullptr;
        size = shown.back()->reader.Current()->GetFrameInfo();
    }
    // With a known size, a gap between pieces becomes a transparent picture; only without one does
    // Read skip it.
    if (shown.empty())
        return BgraFrames::Transparent(size.width, size.height);

    PlacedEffect const* const effect = effectAt(time);
    // Without an effect only the last, topmost piece is visible, so the lower ones are never
    // converted.
    if (!effect) {
        boost::intrusive_ptr<IDataVideo> const& top = shown.back()->reader.Current();
        Conf::FrameInfo const topSize = top->GetFrameInfo();
        if (keepsPieceFormat_ && topSize.width == size.width && topSize.height == size.height)
            return top;
        return shown.back()->reader.Converted(size.width, size.height);
    }
    // An effect gets every shown piece, bottom first and converted to one common size, with times
    // that all count on the map.
    std::vector<VideoLayer> layers;
    for (Piece* piece : shown)
        layers.push_back(VideoLayer{piece->reader.Converted(size.width, size.height), piece->start});
    return effect->effect->Mix(layers, time, effect->start, effect->end);
}

} // namespace Proc
} // namespace Zanvel
