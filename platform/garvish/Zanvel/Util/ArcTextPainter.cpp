/*
 * Turns the document's own layout into a list of single glyphs, each with its place, turn and
 * colour, and paints from that list. relayout runs at construction and again when the document's
 * contents or size change; it hands the glyph runs of each line to placeLine, which extends the
 * list and the bounds. paint only replays the list and does no layout work. Without a document the
 * list and the bounds stay empty.
 */
#include "Zanvel/Util/ArcTextPainter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace Zanvel {
namespace Util {

namespace {

double const minimumArcRadius = 10;
double const maximumArcRadius = 1e6;

} // namespace

ArcTextPainter::ArcTextPainter(QTextDocument* document, double radius)
    : document_(document)
    , radius_(radius)
{
    if (document_) {
        connect(document_, &QTextDocument::contentsChanged, this, &ArcTextPainter::relayout);
        connect(document_->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                &ArcTextPainter::relayout);
    }
    relayout();
}

bool ArcTextPainter::isRadiusValid(double radius)
{
    // The limits apply to the magnitude and are inclusive: 10 and -10 pass, 9.9 does not.
    return std::isfinite(radius) && std::abs(radius) >= minimumArcRadius && std::abs(radius) <= maximumArcRadius;
}

void ArcTextPainter::setDefaultTextColor(QColor const& color)
{
    defaultColor_ = color;
}

void ArcTextPainter::relayout()
{
    glyphs_.clear();
    QRectF const before = bounds_;
    bounds_ = QRectF();
    if (document_) {
        document_->size(); // lays the document out
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
            QTextLayout const* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                QTextLine const line = layout->lineAt(i);
                // The bend centres on the text's own extent, not on the line's full width: text
                // from x 20 to 120 has its middle at 70.
                qreal const start = line.cursorToX(line.textStart());
                qreal const end = line.cursorToX(line.textStart() + line.textLength());
                QPointF const middle = layout->position() + QPointF((start + end) / 2, line.y() + line.ascent());
                int const lineStart = block.position() + line.textStart();
                int const lineEnd = lineStart + line.textLength();
                for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                    QTextFragment const fragment = it.fragment();
                    int const from = std::max(lineStart, fragment.position());
                    int const to = std::min(lineEnd, fragment.position() + fragment.length());
                    if (from >= to)
                        continue;
                    QBrush const brush = fragment.charFormat().foreground();
                    bool const own = brush.style() != Qt::NoBrush;
                    for (QGlyphRun const& run : fragment.glyphRuns(from, to - from))
                        placeLine(layout->position(), middle, run, brush.color(), own);
                }
            }
        }
    }
    if (bounds_ != before)
        emit geometryChanged();
}

// Places the glyphs of one run, whose positions are relative to their block's layout; `middle` is
// the middle of their line's baseline in document coordinates.
void ArcTextPainter::placeLine(QPointF const& layoutPosition, QPointF const& middle, QGlyphRun const& run,
                               QColor const& color, bool ownColor)
{
    QRawFont const font = run.rawFont();
    QVector<quint32> const indexes = run.glyphIndexes();
    QVector<QPointF> const positions = run.positions();
    for (int i = 0; i < indexes.size(); ++i) {
        QPointF const p = positions[i] + layoutPosition;
        qreal const along = p.x() - middle.x();
        qreal const across = p.y() - middle.y();
        // The distance along the baseline becomes arc length. With radius 100, a baseline glyph 50
        // right of the middle gets angle 0.5 and lands about 47.9 right and 12.2 below the middle;
        // with -100 the angle and distance are both negative, so it lands 47.9 right but 12.2
        // above.
        qreal const angle = along / radius_;
        qreal const distance = radius_ - across;
        QPointF const centre(middle.x(), middle.y() + radius_);
        QPointF const placed(centre.x() + distance * std::sin(angle), centre.y() - distance * std::cos(angle));

        // Each glyph gets a run of its own at the origin, because each is turned by a different
        // angle.
        QGlyphRun single;
        single.setRawFont(font);
        single.setGlyphIndexes({indexes[i]});
        single.setPositions({QPointF(0, 0)});
        qreal const degrees = angle * 180 / M_PI;
        glyphs_.push_back({single, placed, degrees, color, ownColor});

        // The same move and turn as in paint, so that the bounds match what is drawn.
        QTransform place;
        place.translate(placed.x(), placed.y());
        place.rotate(degrees);
        bounds_ = bounds_.united(place.mapRect(font.boundingRect(indexes[i])));
    }
}

void ArcTextPainter::paint(QPainter* painter) const
{
    for (PlacedGlyph const& glyph : glyphs_) {
        painter->save();
        painter->translate(glyph.position);
        painter->rotate(glyph.degrees);
        // The default colour is chosen only here, so changing it needs no new layout.
        painter->setPen(glyph.ownColor ? glyph.color : defaultColor_);
        painter->drawGlyphRun(QPointF(0, 0), glyph.glyph);
        painter->restore();
    }
}

} // namespace Util
} // namespace Zanvel
