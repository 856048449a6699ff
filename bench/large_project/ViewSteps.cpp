/*
 * Times changes to a graphics view one by one, from the change itself to the finished repaint. The
 * timeline and the plain view go through the same loop and differ in the zoom actions handed to
 * it, which keeps their figures comparable. Zooming comes first, and scrolling then works at the
 * scale it leaves. Printing sorts the collected times and picks percentiles by position.
 */
#include "ViewSteps.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

namespace Bench {

namespace {

// One step: the change, the events it posted, and a repaint of the viewport.
double timedStep(QGraphicsView& view, std::function<void()> const& change)
{
    QElapsedTimer clock;
    clock.start();
    change();
    // Work that the change has queued is delivered inside the timed span, and repaint() draws
    // before it returns, where update() would only schedule a paint after the clock is read.
    QCoreApplication::sendPostedEvents();
    view.viewport()->repaint();
    return clock.nsecsElapsed() / 1e6;
}

double percentile(std::vector<double> const& sorted, double fraction)
{
    // With 20 values, 0.5 picks index 10 and 0.95 picks index 19, the largest; the cap keeps a
    // fraction of 1 in range. The values must be in ascending order and not empty.
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * sorted.size()))];
}

} // namespace

StepTimes timeViewSteps(QGraphicsView& view, std::function<void()> const& zoomOut, std::function<void()> const& zoomIn,
                        int steps)
{
    StepTimes times;
    for (int step = 0; step < steps; ++step)
        times.zoomMs.push_back(timedStep(view, step < steps / 2 ? zoomOut : zoomIn));
    QScrollBar* const bar = view.horizontalScrollBar();
    // Once the bar reaches its end, further page steps leave it there, but each is still repainted
    // and timed.
    for (int step = 0; step < steps; ++step)
        times.scrollMs.push_back(timedStep(view, [bar] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }));
    return times;
}

StepTimes timeTimelineSteps(QWidget& window, int steps)
{
    auto* const view = window.findChild<QWidget*>(QStringLiteral("timeline"))->findChild<QGraphicsView*>();
    auto* const zoomIn = window.findChild<QToolButton*>(QStringLiteral("zoomIn"));
    auto* const zoomOut = window.findChild<QToolButton*>(QStringLiteral("zoomOut"));
    return timeViewSteps(
        *view, [zoomOut] { QTest::mouseClick(zoomOut, Qt::LeftButton); },
        [zoomIn] { QTest::mouseClick(zoomIn, Qt::LeftButton); }, steps);
}

StepTimes timePlainViewSteps(int rectangles, QWidget const& sizeLike, int steps)
{
    QGraphicsScene scene;
    for (int index = 0; index < rectangles; ++index)
    {
        QGraphicsRectItem* const item = scene.addRect(index * 40.0, (index % 3) * 60.0, 38.0, 50.0, QPen(Qt::black),
                                                      QBrush(index % 2 == 0 ? Qt::darkCyan : Qt::darkYellow));
        item->setFlag(QGraphicsItem::ItemIsSelectable);
    }
    QGraphicsView view(&scene);
    view.resize(sizeLike.size());
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        std::printf("The plain view was not shown.\n");
    // With 20 steps, ten by 0.8 and ten by 1.25 cancel out, so scrolling starts at about the
    // original scale; the vertical scale stays at 1.
    StepTimes const times = timeViewSteps(
        view, [&view] { view.scale(0.8, 1.0); }, [&view] { view.scale(1.25, 1.0); }, steps);
    return times;
}

void printPercentiles(char const* what, std::vector<double> values, char const* goal)
{
    std::sort(values.begin(), values.end());
    std::printf("%-44s p50 %7.2f ms, p95 %7.2f ms over %zu steps   (goal: %s)\n", what, percentile(values, 0.5),
                percentile(values, 0.95), values.size(), goal);
}

} // namespace Bench
