#pragma once

class QTimeLine;

namespace Overlay {

// The window of a title, or of one of its items, on the time line of a title scene, whose
// frame number is the scene time in ms.
struct SceneTiming
{
    int start = 0;
    int end = 0;
    // The preset's script speed; read it through playSpeed.
    double speed = 1.0;
    QTimeLine const* timeLine = nullptr;
};

// A speed that is not a positive finite number (from a project or a drop) plays as 1.0.
double playSpeed(double speed);

// `length` / playSpeed(speed) toward zero, held to the range of int and never negative.
int scaledLength(double length, double speed);

// A double ms value toward zero, held to the range of int.
int truncatedTime(double time);

} // namespace Overlay
