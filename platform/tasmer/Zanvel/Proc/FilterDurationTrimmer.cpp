/*
 * Cuts a video or audio stream off at a fixed time in microseconds. Read() drops what starts too
 * late and passes the rest to the cut() overload for its data type.
 */
#include "Zanvel/Proc/FilterDurationTrimmer.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace Zanvel {
namespace Proc {
namespace {

// A frame that reaches past the end is a copy with a shorter duration.
boost::intrusive_ptr<IDataVideo> cut(boost::intrusive_ptr<IDataVideo> frame, long long end)
{
    if (frame->GetTime() + frame->GetDuration() <= end)
        return frame;
    boost::intrusive_ptr<IDataVideo> shortened = frame->Duplicate();
    // With the end at 1000000, a frame at 980000 lasting 40000 is shortened to 20000.
    shortened->SetDuration(end - frame->GetTime());
    return shortened;
}

// A block that reaches past the end keeps the samples before it.
boost::intrusive_ptr<IDataAudio> cut(boost::intrusive_ptr<IDataAudio> block, long long end)
{
    if (block->GetTime() + block->GetDuration() <= end)
        return block;
    // At 48000 Hz, a block at 990000 with the end at 1000000 keeps 480 samples. av_rescale rounds
    // to the nearest sample, hence the cap at the block's own count; a remainder under half a
    // sample rounds to 0 and gives null, as at the end of the stream.
    long long const kept = av_rescale(end - block->GetTime(), block->GetSampleInfo().sampleRate, 1000000);
    block->KeepSamples(0, static_cast<int>(std::min<long long>(kept, block->GetSampleCount())));
    return block->GetSampleCount() > 0 ? block : nullptr;
}

} // namespace

template <class Interface>
FilterDurationTrimmer<Interface>::FilterDurationTrimmer(boost::intrusive_ptr<Interface> source, long long duration)
    : FilterBase<Interface>(std::move(source))
    , duration_(duration)
{
    if (duration_ < 0)
        ZANVEL_THROW(FilterException, "A stream cannot be trimmed to a negative duration");
}

template <class Interface>
long long FilterDurationTrimmer<Interface>::GetDuration() const
{
    long long const sourceDuration = this->source().GetDuration();
    // A source duration of 0 or less is taken as unknown.
    return sourceDuration > 0 ? std::min(sourceDuration, duration_) : duration_;
}

template <class Interface>
long long FilterDurationTrimmer<Interface>::GetPosition()
{
    return std::min(this->source().GetPosition(), duration_);
}

template <class Interface>
void FilterDurationTrimmer<Interface>::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    this->source().RequestSeek(time, std::move(reference));
}

template <class Interface>
auto FilterDurationTrimmer<Interface>::Read() -> decltype(std::declval<Interface&>().Read())
{
    auto data = this->source().Read();
    // Testing the start first guarantees that cut() always has a positive remainder to work with.
    if (!data || data->GetTime() >= duration_)
        return nullptr;
    return cut(std::move(data), duration_);
}

// The template's bodies are visible only here, so a further stream type needs its own
// instantiation in this place.
template class FilterDurationTrimmer<IStreamVideo>;
template class FilterDurationTrimmer<IStreamAudio>;

} // namespace Proc
} // namespace Zanvel
