#pragma once

#include <QList>

namespace Composition {

// The slave records of a playback engine to request next, in the order to request them: every
// unrequested one whose pending piece a reader has read or sought, then those from the latest
// such piece on in start order, wrapping round to the start, until `limit` requests are
// unanswered. A request stays unanswered until its record has a decoded stream. Moves the
// engine's requestFrom to the latest wanted piece, so that later calls go on from the reader.
template <class Engine>
QList<typename Engine::StreamObject*> nextSlaveRequests(Engine& engine, int limit)
{
    using Record = typename Engine::StreamObject;
    auto const slaves = engine.slaves.values();
    QList<Record*> chosen;
    int unanswered = 0;
    for (auto const& slave : slaves)
    {
        Record* const record = slave.stream;
        if (!engine.unrequested.contains(record))
        {
            if (record->source != nullptr && record->impl == nullptr)
                ++unanswered;
            continue;
        }
        auto const piece = engine.pendingPieces.value(record);
        if (piece && piece->isWanted() && slave.range != nullptr)
        {
            chosen.append(record);
            engine.requestFrom = slave.range->from;
        }
    }
    unanswered += chosen.size();
    int first = 0;
    while (first < slaves.size() && (slaves[first].range == nullptr || slaves[first].range->from < engine.requestFrom))
        ++first;
    for (int step = 0; step < slaves.size() && unanswered < limit; ++step)
    {
        Record* const record = slaves[(first + step) % slaves.size()].stream;
        if (!engine.unrequested.contains(record) || chosen.contains(record))
            continue;
        chosen.append(record);
        ++unanswered;
    }
    return chosen;
}

} // namespace Composition
