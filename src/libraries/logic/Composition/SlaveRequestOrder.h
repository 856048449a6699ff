#pragma once

#include "Task/Object.h"

#include <QList>

#include <algorithm>

namespace Composition {

// The slave records of a playback engine to request next, in the order to request them: every
// unrequested one whose pending piece a reader has read or sought, then those from the latest
// such piece on in start order, wrapping round to the start, until `limit` urgent requests are
// unanswered; and once no urgent one is, and `background` allows them, until `limit` others are.
// A request stays unanswered until its record has a decoded stream. Gives each chosen record its
// priority: urgent for a wanted piece or one `isUrgent(slave)` says, background otherwise; slow
// background decoding holds no urgent request back. Moves the engine's requestFrom to the
// latest wanted piece, so that later calls go on from the reader.
template <class Engine, class IsUrgent>
QList<typename Engine::StreamObject*> nextSlaveRequests(Engine& engine, int limit, bool background, IsUrgent isUrgent)
{
    using Record = typename Engine::StreamObject;
    auto const& slaves = engine.slaves;
    QList<Record*> chosen;
    // Background first, then urgent.
    int unanswered[2] = {0, 0};
    for (auto const& slave : slaves)
    {
        Record* const record = slave.stream;
        if (!engine.unrequested.contains(record))
        {
            if (record->source != nullptr && record->impl == nullptr)
                ++unanswered[record->priority == Task::Object::Urgent ? 1 : 0];
            continue;
        }
        auto const piece = engine.pendingPieces.value(record);
        if (piece && piece->isWanted() && slave.range != nullptr)
        {
            record->priority = Task::Object::Urgent;
            chosen.append(record);
            engine.requestFrom = slave.range->from;
        }
    }
    unanswered[1] += chosen.size();
    int const backgroundLimit = background ? limit : 0;
    auto const wantsMore = [&] { return unanswered[0] < backgroundLimit || unanswered[1] < limit; };
    // From the first slave whose range starts at requestFrom or later, round to the one before.
    auto const first = std::find_if(slaves.cbegin(), slaves.cend(), [&engine](auto const& slave) {
        return slave.range != nullptr && slave.range->from >= engine.requestFrom;
    });
    auto slave = first;
    for (int step = 0; step < slaves.size() && wantsMore(); ++step, ++slave)
    {
        if (slave == slaves.cend())
            slave = slaves.cbegin();
        Record* const record = slave->stream;
        if (!engine.unrequested.contains(record) || chosen.contains(record))
            continue;
        int const urgent = isUrgent(*slave) ? 1 : 0;
        if (unanswered[urgent] >= (urgent != 0 ? limit : backgroundLimit) || (urgent == 0 && unanswered[1] != 0))
            continue;
        record->priority = urgent != 0 ? Task::Object::Urgent : Task::Object::Background;
        chosen.append(record);
        ++unanswered[urgent];
    }
    return chosen;
}

} // namespace Composition
