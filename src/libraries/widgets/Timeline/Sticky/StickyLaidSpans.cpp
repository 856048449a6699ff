/*
 * Each change of the spans drops the cached reach, and the next reach() call finds it again in one
 * walk over them.
 */
#include "Timeline/Sticky/StickyLaidSpans.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void StickyLaidSpans::clear()
{
    spans.clear();
    reached.reset();
}

void StickyLaidSpans::append(Span const& span)
{
    spans.push_back(span);
    reached.reset();
}

void StickyLaidSpans::set(std::size_t index, Span const& span)
{
    spans[index] = span;
    reached.reset();
}

void StickyLaidSpans::erase(std::size_t index)
{
    spans.erase(std::next(spans.begin(), static_cast<std::ptrdiff_t>(index)));
    reached.reset();
}

std::optional<StickyLaidSpans::Reach> StickyLaidSpans::reach() const
{
    if (spans.empty())
        return std::nullopt;
    if (reached)
        return reached;
    Reach found{0, spans.front().right};
    // Below every absolute value, so the first span sets the edge even when its own is 0. With
    // edges -30 and 30 the strict comparison keeps -30.
    qreal distance = -1;
    for (Span const& span : spans)
    {
        if (std::abs(span.edge) > distance)
        {
            distance = std::abs(span.edge);
            found.edge = span.edge;
        }
        found.right = std::max(found.right, span.right);
    }
    reached = found;
    return reached;
}
