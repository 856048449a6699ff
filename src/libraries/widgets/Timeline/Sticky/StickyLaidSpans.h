#pragma once

#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <vector>

// What a multi-level line noted of each of its items as it laid them out, in the line's order,
// and how far they reach together. The reach is found at the first look after a change of the
// spans and kept for the looks that follow: the scene asks a line of thousands for its width
// and height several times after each change.
class StickyLaidSpans
{
public:
    // An item's span and level, the scene y of its edge farthest in the area's direction less the
    // origin's, and the scene x of its right edge.
    struct Span
    {
        double begin;
        double end;
        int level;
        qreal edge;
        qreal right;
    };

    // The first of the farthest edges from the origin's line, and the rightmost right edge.
    struct Reach
    {
        qreal edge;
        qreal right;
    };

    using const_iterator = std::vector<Span>::const_iterator;

    std::size_t size() const { return spans.size(); }
    bool empty() const { return spans.empty(); }
    Span const& operator[](std::size_t index) const { return spans[index]; }
    const_iterator cbegin() const { return spans.cbegin(); }

    void clear();
    void reserve(std::size_t count) { spans.reserve(count); }
    void append(Span const& span);
    void set(std::size_t index, Span const& span);
    void erase(std::size_t index);

    // Of no spans, none.
    std::optional<Reach> reach() const;

private:
    std::vector<Span> spans;
    // Found from `spans` since their last change.
    mutable std::optional<Reach> reached;
};
