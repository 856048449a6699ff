#pragma once

// Mouse gestures sent straight to a graphics scene, as its view would pass them on, for the
// benchmarks of scenes.

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QList>
#include <QPointF>

#include <chrono>
#include <vector>

namespace Bench {

// One event of a left-button gesture that was pressed at `pressedAt`.
inline void sendSceneMouse(QGraphicsScene& scene, QEvent::Type type, QPointF at, QPointF pressedAt)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setScreenPos(at.toPoint());
    event.setButtonDownScenePos(Qt::LeftButton, pressedAt);
    event.setButtonDownScreenPos(Qt::LeftButton, pressedAt.toPoint());
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    QApplication::sendEvent(&scene, &event);
}

// Presses at the path's first point, moves along the path and releases at its end; gives each
// move's time in ms, with the events it left behind.
inline std::vector<double> timedSceneDrag(QGraphicsScene& scene, QList<QPointF> const& path)
{
    using Clock = std::chrono::steady_clock;
    QPointF const from = path.first();
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, from, from);
    QCoreApplication::processEvents();
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(path.size()));
    for (QPointF const& point : path)
    {
        Clock::time_point const start = Clock::now();
        sendSceneMouse(scene, QEvent::GraphicsSceneMouseMove, point, from);
        QCoreApplication::processEvents();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, path.last(), from);
    QCoreApplication::processEvents();
    return times;
}

} // namespace Bench
