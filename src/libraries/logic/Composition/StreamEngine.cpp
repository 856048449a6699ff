/*
 * Answers what a rebuild asks about the pieces of one level: where nothing lies, where neighbours
 * overlap, and whether the slaves got their placements. The slaves are sorted by start, so each
 * search is a single walk that carries along only what came before. findCollisions and isComplete
 * read mappedSlaves and so mean something only after the slaves were placed. The template bodies
 * can stay out of the header because the video and audio forms are instantiated at the end.
 */
#include "Composition/StreamEngine.h"

#include "Composition/Object.h"

#include "Media/Audio.h"
#include "Media/EmptyStream.h"
#include "Media/Video.h"

#include "Zanvel/Proc/IMappedStreamAudio.h"
#include "Zanvel/Proc/IMappedStreamVideo.h"
#include "Zanvel/Proc/ISmartMapAudio.h"
#include "Zanvel/Proc/ISmartMapVideo.h"

#include <algorithm>
#include <stdexcept>

namespace Composition {
namespace {

Range makeRange(long long from, long long to, int level)
{
    Range range;
    range.from = from;
    range.to = to;
    range.level = level;
    return range;
}

} // namespace

template <class T, class IStreamT, class ISmartMapT, class IMappedStreamT>
StreamEngine<T, IStreamT, ISmartMapT, IMappedStreamT>::StreamEngine(StreamObject const* output)
    : stream(output)
{
}

template <class T, class IStreamT, class ISmartMapT, class IMappedStreamT>
boost::intrusive_ptr<IStreamT> StreamEngine<T, IStreamT, ISmartMapT, IMappedStreamT>::createEmptyStream(
    long long durationUs)
{
    T const* const format = outputFormat();
    if (format == nullptr)
        throw std::logic_error("Composition engine: the output record names no format for an empty piece");
    return EmptyStream::create(format, durationUs);
}

template <class T, class IStreamT, class ISmartMapT, class IMappedStreamT>
QList<Range> StreamEngine<T, IStreamT, ISmartMapT, IMappedStreamT>::findHoles(int level) const
{
    QList<Range> holes;
    if (composition == nullptr || composition->range == nullptr)
        return holes;
    long long const end = composition->range->to;
    // The end of the stretch filled so far. With pieces 0-1000 and 1500-2000 and a root end of
    // 3000, the holes are 1000-1500 and 2000-3000.
    long long covered = 0;
    for (SlaveType const& slave : slaves) {
        if (slave.range == nullptr || slave.range->level != level)
            continue;
        if (covered < slave.range->from)
            holes.append(makeRange(covered, slave.range->from, level));
        // The maximum keeps a short piece inside a longer one from pulling the end back: after
        // 0-5000, a piece 1000-2000 leaves it at 5000.
        covered = std::max(covered, slave.range->to);
    }
    // A piece reaching past the end leaves no tail to fill.
    if (covered < end)
        holes.append(makeRange(covered, end, level));
    return holes;
}

template <class T, class IStreamT, class ISmartMapT, class IMappedStreamT>
QList<typename StreamEngine<T, IStreamT, ISmartMapT, IMappedStreamT>::Collision>
StreamEngine<T, IStreamT, ISmartMapT, IMappedStreamT>::findCollisions(int level) const
{
    QList<Collision> collisions;
    SlaveType const* previous = nullptr;
    IMappedStreamT const* previousPlacement = nullptr;
    for (SlaveType const& slave : slaves) {
        if (slave.range == nullptr || slave.range->level != level)
            continue;
        // A piece whose stream could not be prepared is not on the map: nothing overlaps it.
        IMappedStreamT const* const placement = mappedSlaves.value(slave.stream).get();
        if (placement == nullptr)
            continue;
        long long const start = slave.range->from;
        if (previous != nullptr && previous->range->to > start) {
            // Placements count microseconds and ranges milliseconds, hence the division. If a
            // range 0-3000 got a stream of only 2500 ms and the next piece starts at 2000, the
            // collision is 2000-2500.
            long long const end = (previousPlacement->GetStart() + previousPlacement->GetDuration()) / 1000;
            // An earlier stream built shorter than its range may end before this piece starts.
            if (end > start)
                collisions.append(Collision(makeRange(start, end, level), previous->range));
        }
        // Both are set together, so previousPlacement is valid whenever previous is. A piece is
        // compared only with the placed one just before it.
        previous = &slave;
        previousPlacement = placement;
    }
    return collisions;
}

template <class T, class IStreamT, class ISmartMapT, class IMappedStreamT>
bool StreamEngine<T, IStreamT, ISmartMapT, IMappedStreamT>::isComplete() const
{
    return std::all_of(slaves.cbegin(), slaves.cend(), [this](SlaveType const& slave) {
        // A slave whose range was cleared has nothing to place, so it does not make the engine
        // incomplete.
        return slave.range == nullptr || mappedSlaves.value(slave.stream) != nullptr;
    });
}

template <class T, class IStreamT, class ISmartMapT, class IMappedStreamT>
long long StreamEngine<T, IStreamT, ISmartMapT, IMappedStreamT>::rootLength() const
{
    if (composition == nullptr || composition->range == nullptr)
        return 0;
    return composition->range->to - composition->range->from;
}

template <class T, class IStreamT, class ISmartMapT, class IMappedStreamT>
T const* StreamEngine<T, IStreamT, ISmartMapT, IMappedStreamT>::outputFormat() const
{
    return stream != nullptr ? stream->source : nullptr;
}

template class StreamEngine<Media::Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::ISmartMapVideo,
                            Zanvel::Proc::IMappedStreamVideo>;
template class StreamEngine<Media::Audio, Zanvel::Proc::IStreamAudio, Zanvel::Proc::ISmartMapAudio,
                            Zanvel::Proc::IMappedStreamAudio>;

} // namespace Composition
