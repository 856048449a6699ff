#pragma once

#include "Composition/MarkerView.h"
#include "Composition/Object.h"
#include "Composition/Range.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <vector>

namespace PlaybackTest {

// Runs the event loop until `done` holds; false when it still fails after a generous bound.
inline bool pumpUntil(std::function<bool()> const& done, int limitMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done())
    {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Lets the posted events and the zero-delay timers they start run a few rounds.
inline void settle()
{
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Owns play-head markers on a composition with a root range, and applies the change requests
// of others as the composition controller does; counts the requests it applied.
class MarkerOwner : public Composition::MarkerView
{
public:
    MarkerOwner(long long from, long long to)
        : Message::Details::Agent("MarkerOwner")
    {
        range.from = from;
        range.to = to;
        composition.range = &range;
    }

    ~MarkerOwner() override
    {
        for (auto& marker : markers)
        {
            if (markerIsOwned(marker.get()))
                doRemove(marker.get());
        }
    }

    // On this owner's composition unless another one is given.
    Composition::Marker const* add(long long position, Composition::Object const* parent = nullptr)
    {
        markers.push_back(std::make_unique<Composition::Marker>());
        Composition::Marker* const marker = markers.back().get();
        marker->parent = parent != nullptr ? parent : &composition;
        marker->position = position;
        doAdd(marker, true);
        return marker;
    }

    // A seek by the user.
    void move(Composition::Marker const* marker, long long position)
    {
        SetterChain chain(*this, marker);
        chain->position = position;
        chain->user = true;
    }

    void remove(Composition::Marker const* marker)
    {
        doRemove(marker);
    }

    std::vector<long long> requestedPositions;
    Composition::Range range;
    Composition::Object composition;

protected:
    void changeRequested(Composition::Marker* marker, Composition::Marker* value) override
    {
        requestedPositions.push_back(value->position);
        Composition::MarkerView::changeRequested(marker, value);
    }

private:
    std::vector<std::unique_ptr<Composition::Marker>> markers;
};

} // namespace PlaybackTest
