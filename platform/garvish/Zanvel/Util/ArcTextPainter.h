#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <vector>

class QPainter;
class QTextDocument;

namespace Zanvel {
namespace Util {

// Lays the glyphs of a text document along an arc and paints them there. Each line bends about
// its own middle: a positive radius bows it upwards (the ends drop), a negative one downwards.
// The painter follows its document and reports the rectangle its ink covers.
class ArcTextPainter : public QObject
{
    Q_OBJECT

public:
    ArcTextPainter(QTextDocument* document, double radius);

    // Finite, and neither so small that glyphs fold onto each other nor so large as to be straight.
    static bool isRadiusValid(double radius);

    void paint(QPainter* painter) const;
    QRectF boundingRect() const { return bounds_; }
    double arcRadius() const { return radius_; }
    // The colour of text without a colour of its own.
    void setDefaultTextColor(QColor const& color);

signals:
    void geometryChanged();

private:
    struct PlacedGlyph
    {
        QGlyphRun glyph;
        QPointF position;
        qreal degrees;
        QColor color;
        bool ownColor;
    };

    void relayout();
    void placeLine(QPointF const& layoutPosition, QPointF const& middle, QGlyphRun const& run, QColor const& color,
                   bool ownColor);

    QPointer<QTextDocument> document_;
    double radius_;
    QColor defaultColor_ = Qt::black;
    std::vector<PlacedGlyph> glyphs_;
    QRectF bounds_;
};

} // namespace Util
} // namespace Zanvel
