#pragma once

#include <algorithm>
#include <vector>

// Spans of time, each with a value, ordered by their start, that tell which spans hold a time
// without a walk of them all: a look from the last span starting at or before the time back to
// the first one whose earlier spans all end before it. Filled by add() and ordered by order()
// before it is asked.
template <class Value>
class SpanIndex
{
public:
    void clear()
    {
        spans.clear();
        reach.clear();
    }

    // A span from `start` to `end`, both ends included.
    void add(long long start, long long end, Value value) { spans.push_back(Span{start, end, value}); }

    void order()
    {
        std::stable_sort(spans.begin(), spans.end(), [](Span const& a, Span const& b) { return a.start < b.start; });
        reach.resize(spans.size());
        long long latest = 0;
        for (std::size_t index = 0; index < spans.size(); ++index)
        {
            latest = index == 0 ? spans[index].end : std::max(latest, spans[index].end);
            reach[index] = latest;
        }
    }

    // The values of the spans that hold `time`, latest start first.
    std::vector<Value> at(long long time) const
    {
        std::vector<Value> found;
        auto const after = std::upper_bound(spans.begin(), spans.end(), time,
                                            [](long long value, Span const& span) { return value < span.start; });
        for (auto index = static_cast<std::size_t>(after - spans.begin()); index > 0 && reach[index - 1] >= time; --index)
        {
            if (spans[index - 1].end >= time)
                found.push_back(spans[index - 1].value);
        }
        return found;
    }

private:
    struct Span
    {
        long long start;
        long long end;
        Value value;
    };

    std::vector<Span> spans;
    // reach[i]: the latest end of spans[0] .. spans[i].
    std::vector<long long> reach;
};
