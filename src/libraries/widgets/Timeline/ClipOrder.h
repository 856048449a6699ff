#pragma once

#include "Timeline/ClipTiming.h"

#include <boost/function.hpp>

namespace Timeline {
class Clip;
class Object;
} // namespace Timeline

// Strict weak orders that put clips into timeline order, for std::sort. Equivalent elements
// keep no promised order.

// By track, then level, then start.
struct ClipTimingOrder
{
    bool operator()(Timeline::ClipTiming const& a, Timeline::ClipTiming const& b) const;
};

// By start.
struct ClipTimestampOrder
{
    bool operator()(Timeline::ClipTiming const& a, Timeline::ClipTiming const& b) const;
};

// Clips of one document by their timings there (ClipTimingOrder); both clips must be in it.
class ClipOrder
{
public:
    explicit ClipOrder(Timeline::Object const* document);

    bool operator()(Timeline::Clip const* a, Timeline::Clip const* b) const;

private:
    Timeline::Object const* document;
};

// Anything that has a timing, by the timing that the accessor gives it. An empty accessor throws
// boost::bad_function_call when two elements are compared.
template <class T, class Order>
class ClipOrderT
{
public:
    using Accessor = boost::function<Timeline::ClipTiming(T const&)>;

    explicit ClipOrderT(Accessor timingOf, Order timingOrder = Order())
        : accessor(std::move(timingOf))
        , order(timingOrder)
    {
    }

    bool operator()(T const& a, T const& b) const
    {
        return order(accessor(a), accessor(b));
    }

private:
    Accessor accessor;
    Order order;
};
