/*
 * Paints one small picture for each flying-objects preset with QPainter, so no image files have to
 * be supplied by hand. drawFlyingObjectPicture() prepares a transparent canvas and a painter
 * without outline, then a switch on the preset number draws the shape, with helpers for shapes
 * that are used twice or need some geometry. Coordinates are plain pixels on the 64 x 64 canvas,
 * and later shapes cover earlier ones. The numbers have to match the file list in
 * FlyingObjectsImageHolder, under whose names the pictures are saved.
 */
#include "FlyingObjectPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

int constexpr kPictureSide = 64;

// Two mirrored curves, from the bottom tip up to the notch and back. The notch lies at 28% of the
// height: for the box (6, 8, 52, 50) the tip is (32, 58) and the notch (32, 22). Some control
// points lie outside the box to round the sides.
QPainterPath heartPath(QRectF const& box)
{
    QPainterPath path;
    double const x = box.x();
    double const y = box.y();
    double const w = box.width();
    double const h = box.height();
    path.moveTo(x + w / 2, y + h);
    path.cubicTo(x - w * 0.1, y + h * 0.55, x + w * 0.1, y - h * 0.1, x + w / 2, y + h * 0.28);
    path.cubicTo(x + w * 0.9, y - h * 0.1, x + w * 1.1, y + h * 0.55, x + w / 2, y + h);
    return path;
}

// Alternates outer and inner corners, so there are twice as many corners as points. It starts at
// -90 degrees, which is straight up because y grows downwards. With 5 points the step is 36
// degrees, and for centre (32, 34) and outer radius 30 the first corner is (32, 4).
QPolygonF starPolygon(QPointF const& centre, double outer, double inner, int points)
{
    QPolygonF star;
    for (int index = 0; index < points * 2; ++index) {
        double const radius = index % 2 == 0 ? outer : inner;
        double const angle = -M_PI / 2 + index * M_PI / points;
        star << QPointF(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    }
    return star;
}

// Draws one arm pointing up six times, 60 degrees apart. The parameter is the distance from the
// centre at which the side branches start: 14 ends them at 22, while 20 ends them at 28, level
// with the tip of the arm.
void drawSnowflake(QPainter& painter, double arms)
{
    painter.setPen(QPen(QColor(235, 245, 255), 4, Qt::SolidLine, Qt::RoundCap));
    for (int arm = 0; arm < 6; ++arm) {
        // Without save and restore the shifts and rotations of the arms would add up.
        painter.save();
        painter.translate(32, 32);
        painter.rotate(arm * 60.0);
        painter.drawLine(QPointF(0, 0), QPointF(0, -28));
        painter.drawLine(QPointF(0, -arms), QPointF(-8, -arms - 8));
        painter.drawLine(QPointF(0, -arms), QPointF(8, -arms - 8));
        painter.restore();
    }
}

// The string starts at y 44, the lowest point of the balloon. The painter is left without a pen,
// which the air balloon relies on for its basket.
void drawBalloon(QPainter& painter, QColor const& colour)
{
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.drawLine(QPointF(32, 44), QPointF(34, 62));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(16, 4, 32, 40));
}

} // namespace

QImage drawFlyingObjectPicture(int preset)
{
    QImage picture(kPictureSide, kPictureSide, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so the background must be cleared before painting.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    switch (preset) {
    case 0: // leaf
        painter.translate(32, 32);
        painter.rotate(35);
        painter.setBrush(QColor(214, 110, 30));
        painter.drawEllipse(QRectF(-12, -28, 24, 56));
        painter.setPen(QPen(QColor(120, 60, 20), 2));
        painter.drawLine(QPointF(0, -26), QPointF(0, 30));
        break;
    case 1: // balloon
        drawBalloon(painter, QColor(220, 40, 60));
        break;
    case 2: // bunny
        painter.setBrush(QColor(245, 245, 245));
        painter.drawEllipse(QRectF(20, 2, 9, 26));
        painter.drawEllipse(QRectF(35, 2, 9, 26));
        painter.drawEllipse(QRectF(14, 22, 36, 36));
        painter.setBrush(QColor(240, 150, 170));
        painter.drawEllipse(QRectF(29, 40, 6, 5));
        break;
    case 3: // cupid
        painter.setBrush(QColor(250, 250, 255));
        painter.drawEllipse(QRectF(4, 18, 22, 14));
        painter.drawEllipse(QRectF(38, 18, 22, 14));
        painter.setBrush(QColor(235, 80, 130));
        painter.drawPath(heartPath(QRectF(14, 14, 36, 40)));
        break;
    case 4: // gift box
        painter.setBrush(QColor(40, 120, 220));
        painter.drawRect(QRectF(10, 22, 44, 36));
        painter.setBrush(QColor(250, 210, 40));
        painter.drawRect(QRectF(28, 22, 8, 36));
        painter.drawRect(QRectF(6, 16, 52, 9));
        painter.drawEllipse(QRectF(20, 6, 12, 12));
        painter.drawEllipse(QRectF(32, 6, 12, 12));
        break;
    // The braces give the path its own scope; without them the jump to a later case would skip its
    // initialisation and not compile.
    case 5: { // ghost
        QPainterPath ghost;
        ghost.moveTo(12, 60);
        ghost.lineTo(12, 28);
        // The arc starts at the left edge of its box, exactly at (12, 28), and the negative sweep
        // takes it over the top to (52, 28).
        ghost.arcTo(QRectF(12, 6, 40, 44), 180, -180);
        ghost.lineTo(52, 60);
        // The hem runs back to the left in a zigzag: (47, 52), (37, 60), (27, 52), (17, 60).
        for (int wave = 0; wave < 4; ++wave)
            ghost.lineTo(47 - wave * 10, wave % 2 == 0 ? 52 : 60);
        ghost.closeSubpath();
        painter.setBrush(QColor(245, 245, 250));
        painter.drawPath(ghost);
        painter.setBrush(QColor(30, 30, 40));
        painter.drawEllipse(QRectF(22, 22, 7, 9));
        painter.drawEllipse(QRectF(35, 22, 7, 9));
        break;
    }
    case 6: // heart
        painter.setBrush(QColor(225, 30, 60));
        painter.drawPath(heartPath(QRectF(6, 8, 52, 50)));
        break;
    case 7: // envelope
        painter.setBrush(QColor(250, 240, 215));
        painter.drawRect(QRectF(6, 16, 52, 34));
        painter.setPen(QPen(QColor(180, 60, 70), 2));
        painter.drawLine(QPointF(6, 16), QPointF(32, 36));
        painter.drawLine(QPointF(58, 16), QPointF(32, 36));
        break;
    case 8: // paper plane
        painter.setBrush(QColor(240, 240, 240));
        painter.drawPolygon(QPolygonF({QPointF(4, 34), QPointF(60, 10), QPointF(26, 58)}));
        painter.setBrush(QColor(200, 200, 210));
        painter.drawPolygon(QPolygonF({QPointF(26, 40), QPointF(60, 10), QPointF(26, 58)}));
        break;
    case 9: // umbrella
        painter.setBrush(QColor(60, 90, 200));
        // drawPie and drawArc count in sixteenths of a degree, so 180 * 16 is half a turn, here
        // the upper half.
        painter.drawPie(QRectF(4, 8, 56, 48), 0, 180 * 16);
        painter.setPen(QPen(QColor(60, 40, 30), 3));
        painter.drawLine(QPointF(32, 32), QPointF(32, 56));
        painter.drawArc(QRectF(26, 50, 12, 10), 180 * 16, 180 * 16);
        break;
    case 10: // rose
        painter.setBrush(QColor(40, 140, 50));
        painter.drawRect(QRectF(30, 36, 4, 26));
        painter.setBrush(QColor(200, 20, 50));
        painter.drawEllipse(QRectF(16, 8, 32, 32));
        painter.setBrush(QColor(150, 10, 40));
        painter.drawEllipse(QRectF(24, 16, 16, 16));
        break;
    case 11: // flower
        painter.setBrush(QColor(250, 190, 210));
        for (int petal = 0; petal < 5; ++petal) {
            // Petals stand 72 degrees apart. Each reaches 16 + 13 = 29 pixels from the centre,
            // which stays inside the canvas.
            double const angle = petal * 2 * M_PI / 5;
            painter.drawEllipse(QPointF(32 + 16 * std::cos(angle), 32 + 16 * std::sin(angle)), 13, 13);
        }
        painter.setBrush(QColor(250, 220, 80));
        painter.drawEllipse(QPointF(32, 32), 8, 8);
        break;
    case 12: // star
        painter.setBrush(QColor(255, 215, 40));
        painter.drawPolygon(starPolygon(QPointF(32, 34), 30, 12, 5));
        break;
    case 13: // air balloon
        drawBalloon(painter, QColor(240, 130, 30));
        painter.setBrush(QColor(140, 90, 50));
        painter.drawRect(QRectF(26, 52, 12, 10));
        break;
    case 14:
        drawSnowflake(painter, 14);
        break;
    case 15:
        drawSnowflake(painter, 20);
        break;
    // Any other number leaves the picture fully transparent.
    default:
        break;
    }
    // Painting ends before the picture is handed out, so no painter is still active on it.
    painter.end();
    return picture;
}
