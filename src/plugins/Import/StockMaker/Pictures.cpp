/*
 * Paints the clips' frames, the backgrounds and the small preview pictures with QPainter. A clip's
 * frame depends only on the time passed in: nothing is remembered between frames, and noise gives
 * element i the same random traits each time, so it moves smoothly from frame to frame. The clip
 * painters first cover the whole frame with fillGradient, which lets the caller reuse one image.
 * The table in clips() pairs these painters with file names.
 */
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace StockMaker {

namespace {

double constexpr kPicturePi = 3.14159265358979323846;

// A repeatable pseudo-random number in [0, 1) for an index and a channel.
double noise(int index, int channel)
{
    unsigned value = static_cast<unsigned>(index) * 2654435761u + static_cast<unsigned>(channel) * 40503u + 12345u;
    value ^= value >> 13;
    value *= 1274126177u;
    value ^= value >> 16;
    return (value % 100000u) / 100000.0;
}

// Works in frame coordinates, so call it before the painter is translated or rotated.
void fillGradient(QPainter& painter, QColor const& top, QColor const& bottom)
{
    QLinearGradient gradient(0, 0, 0, kHeight);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(0, 0, kWidth, kHeight, gradient);
}

// Two mirrored curves run from the tip at the bottom to the notch at the top and back. The origin
// lies midway between tip and notch, and y grows downwards.
QPainterPath heartPath(double size)
{
    QPainterPath path;
    path.moveTo(0, size * 0.35);
    path.cubicTo(-size * 0.9, -size * 0.25, -size * 0.35, -size * 0.95, 0, -size * 0.35);
    path.cubicTo(size * 0.35, -size * 0.95, size * 0.9, -size * 0.25, 0, size * 0.35);
    return path;
}

// Corners alternate between the outer and inner radius, in steps of 180 / points degrees; five
// points give ten corners 36 degrees apart. Taking off a quarter turn puts the first point at the
// top.
QPainterPath starPath(double outer, double inner, int points)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i)
    {
        double const radius = i % 2 == 0 ? outer : inner;
        double const angle = kPicturePi * i / points - kPicturePi / 2;
        QPointF const corner(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0)
            path.moveTo(corner);
        else
            path.lineTo(corner);
    }
    path.closeSubpath();
    return path;
}

// A digit of seven segments, `height` tall, centred at the origin.
void drawDigit(QPainter& painter, int digit, double height)
{
    // Bit n of a digit's entry lights bars[n], so the order of the bars below is tied to this
    // table. For digit 1, 0x06 has bits 1 and 2 set, which are the two bars on the right. The
    // digit must be 0 to 9.
    static int const segments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    double const half = height / 2;
    double const width = height / 2;
    double const thick = height / 9;
    QRectF const bars[7] = {
        {-width / 2, -half, width, thick},         {width / 2 - thick, -half, thick, half},
        {width / 2 - thick, 0, thick, half},        {-width / 2, half - thick, width, thick},
        {-width / 2, 0, thick, half},               {-width / 2, -half, thick, half},
        {-width / 2, -thick / 2, width, thick},
    };
    for (int bar = 0; bar < 7; ++bar)
    {
        if ((segments[digit] >> bar) & 1)
            painter.drawRoundedRect(bars[bar], thick / 3, thick / 3);
    }
}

// Shows the seconds left as a digit, over a pie that fills clockwise once a second.
void drawCountdown(QImage& frame, double time, double length)
{
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    fillGradient(painter, QColor(40, 40, 48), QColor(10, 10, 14));
    // Rounding up shows 3 from time 0 until just before 1 in a clip of three seconds; the lower
    // limit of 1 keeps 0 from appearing at the very end.
    int const number = std::max(1, static_cast<int>(std::ceil(length - time)));
    double const within = time - std::floor(time);
    painter.translate(kWidth / 2.0, kHeight / 2.0);
    painter.setPen(QPen(QColor(230, 230, 230), 10));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), 300, 300);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The start is
    // therefore twelve o'clock, and the negative span runs clockwise: a quarter of a second gives
    // -1440, or 90 degrees.
    painter.drawPie(QRectF(-290, -290, 580, 580), 90 * 16, static_cast<int>(-within * 360 * 16));
    painter.setBrush(QColor(250, 250, 250));
    drawDigit(painter, number % 10, 360);
}

void drawFilm(QImage& frame, double time, double)
{
    QPainter painter(&frame);
    // Flicker and scratches change 24 times per second of clip time. A clip sampled at 8 frames a
    // second moves on by 3 steps per frame, so each frame gets new ones.
    int const step = static_cast<int>(time * 24);
    int const flicker = static_cast<int>(noise(step, 1) * 30);
    fillGradient(painter, QColor(190 + flicker / 2, 160 + flicker / 2, 110), QColor(120, 95, 60));
    painter.setPen(QPen(QColor(60, 45, 30, 160), 2));
    for (int scratch = 0; scratch < 4; ++scratch)
    {
        // The factor 7 exceeds the four scratches, so neighbouring steps never share an index.
        double const x = noise(step * 7 + scratch, 2) * kWidth;
        painter.drawLine(QPointF(x, 0), QPointF(x + 20 * (noise(step, scratch) - 0.5), kHeight));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 15, 10));
    painter.drawRect(0, 0, 90, kHeight);
    painter.drawRect(kWidth - 90, 0, 90, kHeight);
    painter.setBrush(QColor(220, 210, 190));
    // The shift wraps at the spacing of the holes, which makes the strip seem endless. At 0.5 s it
    // is 200 mod 90 = 20, and the first hole starts at -70, above the frame, to leave no gap at
    // the top.
    double const offset = std::fmod(time * 400, 90);
    for (double y = -90 + offset; y < kHeight; y += 90)
    {
        painter.drawRoundedRect(QRectF(25, y, 40, 55), 6, 6);
        painter.drawRoundedRect(QRectF(kWidth - 65, y, 40, 55), 6, 6);
    }
}

// Uses the caller's pen; save and restore keep the move and rotations from reaching the next
// flower.
void drawFlower(QPainter& painter, QPointF const& centre, double radius, double turn, QColor const& petal)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(turn);
    painter.setBrush(petal);
    for (int i = 0; i < 6; ++i)
    {
        // Six turns of 60 degrees bring the painter back to its starting angle. Each petal reaches
        // from the centre to 1.2 times the radius, and the yellow disc is painted last to cover
        // where they meet.
        painter.rotate(60);
        painter.drawEllipse(QPointF(0, -radius * 0.6), radius * 0.35, radius * 0.6);
    }
    painter.setBrush(QColor(250, 210, 60));
    painter.drawEllipse(QPointF(0, 0), radius * 0.3, radius * 0.3);
    painter.restore();
}

void drawFlowers(QImage& frame, double time, double)
{
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    fillGradient(painter, QColor(140, 200, 240), QColor(90, 170, 80));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i)
    {
        QPointF const centre(noise(i, 1) * kWidth, 250 + noise(i, 2) * 420);
        // Each flower opens at its own moment, between 0.2 and full size. With a noise of 0.5 it
        // starts at 0.25 and is full grown after 1.25 s.
        double const grow = std::min(1.0, std::max(0.2, time * 0.6 + noise(i, 3) * 0.5));
        QColor const petal = QColor::fromHsvF(noise(i, 4) * 0.9, 0.6, 0.95);
        drawFlower(painter, centre, (50 + 50 * noise(i, 5)) * grow, time * 20 + i * 30, petal);
    }
}

void drawHearts(QImage& frame, double time, double)
{
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    fillGradient(painter, QColor(250, 200, 215), QColor(200, 60, 100));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 24; ++i)
    {
        double const speed = 80 + 120 * noise(i, 1);
        // Hearts rise and re-enter from below, over a range of 920 that spans -100 to 820, so the
        // jump happens out of sight. The added 920 keeps the value positive while time * speed
        // stays below it, which at speeds under 200 holds for 4.6 s; a longer clip needs more.
        // With noise 0.5, speed 100 and time 3: 460 - 300 + 920 = 1080, wrapped to 160, gives y =
        // 60.
        double const y = std::fmod(noise(i, 2) * (kHeight + 200) - time * speed + kHeight + 200, kHeight + 200) - 100;
        double const x = noise(i, 3) * kWidth + 30 * std::sin(time * 2 + i);
        painter.save();
        painter.translate(x, y);
        painter.setBrush(QColor(230, 30 + static_cast<int>(noise(i, 4) * 60), 80, 200));
        painter.drawPath(heartPath(40 + 50 * noise(i, 5)));
        painter.restore();
    }
}

void drawPresents(QImage& frame, double time, double)
{
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    fillGradient(painter, QColor(30, 60, 120), QColor(10, 20, 50));
    for (int i = 0; i < 12; ++i)
    {
        double const size = 60 + 60 * noise(i, 1);
        // Falls from one box size above the frame to one below it. Even tilted by 20 degrees a box
        // reaches only about 0.64 of its size from its centre, so it is hidden when it wraps.
        double const y = std::fmod(noise(i, 2) * kHeight + time * (120 + 80 * noise(i, 3)), kHeight + 2 * size) - size;
        // One column per present, each centred in a twelfth of the width.
        double const x = (i + 0.5) * kWidth / 12.0;
        painter.save();
        painter.translate(x, y);
        painter.rotate(20 * std::sin(time + i));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsvF(noise(i, 4), 0.7, 0.9));
        painter.drawRect(QRectF(-size / 2, -size / 2, size, size));
        painter.setBrush(QColor(250, 230, 120));
        // The ribbon is drawn in the box's own coordinates and so tilts with it.
        painter.drawRect(QRectF(-size / 10, -size / 2, size / 5, size));
        painter.drawRect(QRectF(-size / 2, -size / 10, size, size / 5));
        painter.restore();
    }
}

void drawSky(QImage& frame, double time, double)
{
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    fillGradient(painter, QColor(60, 130, 220), QColor(180, 220, 250));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 210));
    for (int i = 0; i < 7; ++i)
    {
        // Clouds drift right at 30 to 70 pixels a second. In three seconds that is at most 210,
        // too little for any of them to reach the wrap.
        double const x = std::fmod(noise(i, 1) * kWidth + time * (30 + 40 * noise(i, 2)), kWidth + 400) - 200;
        double const y = 80 + noise(i, 3) * 400;
        double const size = 60 + 50 * noise(i, 4);
        // Four ellipses overlap to form a cloud, with every second one raised.
        for (int puff = 0; puff < 4; ++puff)
            painter.drawEllipse(QPointF(x + puff * size * 0.7, y - (puff % 2) * size * 0.3), size, size * 0.7);
    }
}

void drawSnowflakes(QImage& frame, double time, double)
{
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    fillGradient(painter, QColor(20, 40, 80), QColor(90, 120, 170));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 230));
    for (int i = 0; i < 160; ++i)
    {
        // One value drives both speed and size, so near flakes are large and fast: 0.3 gives 42
        // pixels a second and a radius of 4.8, while close to 1 gives almost 140 and 9. The margin
        // of 10 above and below hides the wrap.
        double const depth = 0.3 + 0.7 * noise(i, 1);
        double const y = std::fmod(noise(i, 2) * kHeight + time * 140 * depth, kHeight + 20) - 10;
        double const x = noise(i, 3) * kWidth + 25 * std::sin(time * 1.5 + i);
        painter.drawEllipse(QPointF(x, y), 3 + 6 * depth, 3 + 6 * depth);
    }
}

void drawStars(QImage& frame, double time, int count, double size)
{
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    fillGradient(painter, QColor(5, 5, 30), QColor(30, 20, 70));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i)
    {
        // Runs from 0 to 1, at a rate and phase of each star's own so that they do not blink
        // together. The opacity below then stays between 80 and 255, the highest a colour allows.
        double const twinkle = 0.5 + 0.5 * std::sin(time * (2 + 4 * noise(i, 1)) + noise(i, 2) * 2 * kPicturePi);
        painter.save();
        // Places depend only on the star's index, so the first two stars sit at the same spots
        // whatever the count.
        painter.translate(noise(i, 3) * kWidth, noise(i, 4) * kHeight);
        painter.setBrush(QColor(255, 250, 200, 80 + static_cast<int>(175 * twinkle)));
        double const radius = size * (0.5 + 0.5 * noise(i, 5)) * (0.7 + 0.3 * twinkle);
        painter.drawPath(starPath(radius, radius * 0.4, 5));
        painter.restore();
    }
}

void drawWedding(QImage& frame, double time, double)
{
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    fillGradient(painter, QColor(255, 245, 240), QColor(240, 200, 210));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 30; ++i)
    {
        // The margin of 20 exceeds the petals' half height of 12, so they wrap unseen.
        double const y = std::fmod(noise(i, 1) * kHeight + time * 60, kHeight + 40) - 20;
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawEllipse(QPointF(noise(i, 2) * kWidth + 20 * std::sin(time + i), y), 8, 12);
    }
    // The rings move in opposite directions by up to 10 pixels. Their centres are 140 apart across
    // and their radii are 110, so they stay linked.
    double const swing = 10 * std::sin(time * 2);
    // Without this the rings would be filled with the petals' white.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(220, 180, 60), 22));
    painter.drawEllipse(QPointF(kWidth / 2.0 - 70, kHeight / 2.0 + swing), 110, 110);
    painter.setPen(QPen(QColor(200, 200, 210), 22));
    painter.drawEllipse(QPointF(kWidth / 2.0 + 70, kHeight / 2.0 - swing), 110, 110);
}

} // namespace

// Built on the first call and shared afterwards. The extension selects the container, and the part
// before the dot names the preview, so that part must be unique. The two star clips use lambdas to
// fit drawStars to the common signature.
std::vector<Clip> const& clips()
{
    static std::vector<Clip> const all {
        {"countdown.avi", drawCountdown},
        {"film.avi", drawFilm},
        {"flowers.avi", drawFlowers},
        {"hearts.avi", drawHearts},
        {"presents.avi", drawPresents},
        {"sky.avi", drawSky},
        {"snowflakes.avi", drawSnowflakes},
        {"stars2.mov", [](QImage& frame, double time, double) { drawStars(frame, time, 2, 160); }},
        {"stars10.mov", [](QImage& frame, double time, double) { drawStars(frame, time, 10, 70); }},
        {"wedding.avi", drawWedding},
    };
    return all;
}

QImage background(int number)
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Steps of nearly a twelfth spread the 12 numbers around the colour wheel.
    double const hue = std::fmod(number * 0.083, 1.0);
    QColor const light = QColor::fromHsvF(hue, 0.35, 0.98);
    // Wrapped because a hue must stay within 0 to 1: number 12 gives 0.996 + 0.08, which becomes
    // 0.076.
    QColor const deep = QColor::fromHsvF(std::fmod(hue + 0.08, 1.0), 0.75, 0.6);
    // The remainder picks the pattern, so each of the four styles comes up three times in 1 to 12,
    // in different colours.
    switch (number % 4)
    {
    case 0: {
        QRadialGradient gradient(kWidth / 2.0, kHeight / 2.0, kWidth * 0.7);
        gradient.setColorAt(0, light);
        gradient.setColorAt(1, deep);
        painter.fillRect(picture.rect(), gradient);
        break;
    }
    case 1: {
        QLinearGradient gradient(0, 0, kWidth, kHeight);
        gradient.setColorAt(0, deep);
        gradient.setColorAt(1, light);
        painter.fillRect(picture.rect(), gradient);
        painter.setPen(QPen(QColor(255, 255, 255, 40), 24));
        // Starts one frame height left of the edge: the stripes lean right by that much, and the
        // top left corner would otherwise stay bare.
        for (int x = -kHeight; x < kWidth; x += 90)
            painter.drawLine(x, kHeight, x + kHeight, 0);
        break;
    }
    case 2: {
        fillGradient(painter, light, deep);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 45));
        // Integer division numbers the rows, and odd ones shift by half a step: the row at y = 40
        // starts at x = 40, the one at 120 at x = 80.
        for (int y = 40; y < kHeight; y += 80)
            for (int x = 40 + (y / 80 % 2) * 40; x < kWidth; x += 80)
                painter.drawEllipse(QPointF(x, y), 14, 14);
        break;
    }
    default: {
        fillGradient(painter, deep, light);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 9; ++i)
        {
            // Nine spots per background with the number times ten as base, so no two backgrounds
            // share an index.
            QRadialGradient soft(noise(number * 10 + i, 1) * kWidth, noise(number * 10 + i, 2) * kHeight, 260);
            soft.setColorAt(0, QColor(255, 255, 255, 90));
            // Beyond its radius a gradient continues with its last colour; being fully
            // transparent, it lets the whole picture be filled without a visible edge.
            soft.setColorAt(1, QColor(255, 255, 255, 0));
            painter.setBrush(soft);
            painter.drawRect(picture.rect());
        }
        break;
    }
    }
    return picture;
}

// Drawn at the final preview size, so it is saved without scaling. Multiples of 0.23 give
// successive seeds clearly different hues.
QImage musicPreview(int seed)
{
    QImage picture(160, 90, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 160, 90);
    gradient.setColorAt(0, QColor::fromHsvF(std::fmod(seed * 0.23, 1.0), 0.6, 0.9));
    gradient.setColorAt(1, QColor::fromHsvF(std::fmod(seed * 0.23 + 0.1, 1.0), 0.8, 0.5));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawEllipse(QPointF(66, 62), 12, 9);
    painter.drawEllipse(QPointF(102, 56), 12, 9);
    // The stems end at the height of the note heads' centres and line up with their right edges;
    // the polygon joins them at the top.
    painter.drawRect(QRectF(74, 22, 4, 40));
    painter.drawRect(QRectF(110, 16, 4, 40));
    painter.drawPolygon(QPolygonF({QPointF(74, 22), QPointF(114, 16), QPointF(114, 24), QPointF(74, 30)}));
    return picture;
}

// A plus sign centred at (80, 45). The kind sets only the hue: 0, a third or two thirds of the way
// round the wheel.
QImage linkPreview(int kind)
{
    QImage picture(160, 90, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(picture.rect(), QColor::fromHsvF(kind / 3.0, 0.5, 0.45));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRoundedRect(QRectF(74, 20, 12, 50), 4, 4);
    painter.drawRoundedRect(QRectF(55, 39, 50, 12), 4, 4);
    return picture;
}

} // namespace StockMaker
