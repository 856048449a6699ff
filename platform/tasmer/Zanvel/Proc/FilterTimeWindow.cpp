/*
 * Moves one part of a source to another place on the timeline by adding outputFrom - inputFrom to
 * the times of what it reads. Read() first makes sure the source was sent to the part, skips data
 * before it, hands the rest to the toWindow() for its kind and ends at the first data at or past
 * the part's end. Source times must therefore rise from read to read. Duration, position and seeks
 * share shownLength(), so they agree on where the part ends.
 */
#include "Zanvel/Proc/FilterTimeWindow.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace Zanvel {
namespace Proc {
namespace {

// A frame of the part, or one reaching over its edges cut to them, on the window's timeline.
boost::intrusive_ptr<IDataVideo> toWindow(boost::intrusive_ptr<IDataVideo> const& frame, long long from, long long to,
                                          long long shift)
{
    // With a part from 100000 to 200000 and a shift of 400000, a frame at 80000 lasting 40000 is
    // cut to 100000..120000 and comes out at 500000 lasting 20000.
    long long const start = std::max(frame->GetTime(), from);
    long long const end = std::min(frame->GetTime() + frame->GetDuration(), to);
    boost::intrusive_ptr<IDataVideo> moved = frame->Duplicate();
    moved->SetTime(start + shift);
    moved->SetDuration(std::max(end - start, 0LL));
    return moved;
}

// The samples of a block that lie within the part, on the window's timeline; null when none do.
boost::intrusive_ptr<IDataAudio> toWindow(boost::intrusive_ptr<IDataAudio> block, long long from, long long to,
                                          long long shift)
{
    int const rate = block->GetSampleInfo().sampleRate;
    long long const time = block->GetTime();
    int const count = block->GetSampleCount();
    // A block starting 10000 before the part at 48000 Hz loses its first 480 samples. The limit to
    // `count` comes before the cast, so a far-off edge cannot overflow the int.
    int const first = time < from ? static_cast<int>(std::min<long long>(av_rescale(from - time, rate, 1000000), count)) : 0;
    int const last = static_cast<int>(std::min<long long>(av_rescale(to - time, rate, 1000000), count));
    if (last <= first)
        return nullptr;
    if (first > 0 || last < count)
        block->KeepSamples(first, last - first);
    // KeepSamples() moves the time too, so the final time has to be set after it.
    block->SetTime(std::max(time, from) + shift);
    return block;
}

} // namespace

template <class Interface>
FilterTimeWindow<Interface>::FilterTimeWindow(boost::intrusive_ptr<Interface> source, WindowMapping const& mapping)
    : FilterBase<Interface>(std::move(source))
    , mapping_(mapping)
{
    if (mapping_.outputFrom < 0 || mapping_.inputFrom < 0 || mapping_.length <= 0)
        ZANVEL_THROW(FilterException, "A time window needs windows that start at 0 or later and are not empty");
}

template <class Interface>
long long FilterTimeWindow<Interface>::GetDuration() const
{
    return mapping_.outputFrom + shownLength();
}

template <class Interface>
long long FilterTimeWindow<Interface>::GetPosition()
{
    if (!positioned_)
        return mapping_.outputFrom;
    return mapping_.outputFrom + std::clamp(this->source().GetPosition() - mapping_.inputFrom, 0LL, shownLength());
}

template <class Interface>
void FilterTimeWindow<Interface>::RequestSeek(long long time, boost::intrusive_ptr<IStream> reference)
{
    long long const inPart = std::clamp(time - mapping_.outputFrom, 0LL, shownLength());
    this->source().RequestSeek(mapping_.inputFrom + inPart, std::move(reference));
    // Keeps positionSource() from replacing this seek with one to the part's start.
    positioned_ = true;
}

template <class Interface>
void FilterTimeWindow<Interface>::ReleaseInternalData()
{
    FilterBase<Interface>::ReleaseInternalData();
    positioned_ = false;
}

template <class Interface>
auto FilterTimeWindow<Interface>::Read() -> decltype(std::declval<Interface&>().Read())
{
    positionSource();
    long long const from = mapping_.inputFrom;
    long long const to = from + shownLength();
    long long const shift = mapping_.outputFrom - from;
    while (auto data = this->source().Read()) {
        if (data->GetTime() >= to)
            return nullptr;
        // The first test keeps an item of no duration that lies exactly on the part's start.
        bool const beforePart = data->GetTime() < from && data->GetTime() + data->GetDuration() <= from;
        if (beforePart)
            continue;
        if (auto inPart = toWindow(std::move(data), from, to, shift))
            return inPart;
    }
    return nullptr;
}

template <class Interface>
long long FilterTimeWindow<Interface>::shownLength() const
{
    // Without a positive source duration the mapping's length is taken as it is. A 10 s source
    // with a part of 5 s from 8 s shows 2 s.
    long long const sourceDuration = this->source().GetDuration();
    if (sourceDuration <= 0)
        return mapping_.length;
    return std::clamp(sourceDuration - mapping_.inputFrom, 0LL, mapping_.length);
}

template <class Interface>
void FilterTimeWindow<Interface>::positionSource()
{
    if (positioned_)
        return;
    this->source().RequestSeek(mapping_.inputFrom, nullptr);
    this->source().DoSeek();
    positioned_ = true;
}

template class FilterTimeWindow<IStreamVideo>;
template class FilterTimeWindow<IStreamAudio>;

} // namespace Proc
} // namespace Zanvel
