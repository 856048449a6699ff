#pragma once

// Zoom and scroll steps of a graphics view, each timed to the repainted viewport: the main
// window's timeline through its zoom buttons and scroll bar, and a plain QGraphicsView of as
// many rectangles zoomed and scrolled the same way.

#include <functional>
#include <vector>

class QGraphicsView;
class QWidget;

namespace Bench {

struct StepTimes
{
    std::vector<double> zoomMs;
    std::vector<double> scrollMs;
};

// Times `steps` zoom steps, half out then half in (each by `zoomOut` and `zoomIn`), then as many
// page steps of the horizontal scroll bar.
StepTimes timeViewSteps(QGraphicsView& view, std::function<void()> const& zoomOut, std::function<void()> const& zoomIn,
                        int steps);

// The timeline's steps: clicks on the window's zoom buttons and page steps of its view.
StepTimes timeTimelineSteps(QWidget& window, int steps);

// The peer: a plain view of `rectangles` rectangles in three rows, as large as `size`.
StepTimes timePlainViewSteps(int rectangles, QWidget const& sizeLike, int steps);

// The median and the 95th percentile, as "p50 x ms, p95 y ms".
void printPercentiles(char const* what, std::vector<double> values, char const* goal);

} // namespace Bench
