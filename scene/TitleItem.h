#pragma once

#include <QGraphicsTextItem>
#include <QImage>
#include <QTextCharFormat>

#include <memory>

namespace Zanvel {
namespace Util {
class ArcTextPainter;
}
} // namespace Zanvel

// A rich-text title edited in place on the player picture: a double click starts editing at the
// pointer, losing the focus ends it. With an arc radius the text is laid along an arc whenever it
// is not being edited and has no selection.
class TitleItem : public QGraphicsTextItem
{
    Q_OBJECT

public:
    TitleItem(QSizeF const& size, QTextDocument* document, QGraphicsItem* parent);
    ~TitleItem() override;

    bool isEditable() const;
    QTextCharFormat currentCharFormat() const;
    void setAcceptRichText(bool accept) { acceptRichText_ = accept; }
    bool acceptRichText() const { return acceptRichText_; }
    void setArcRadius(double radius);
    double arcRadius() const;
    bool paintOnArcRequired() const;
    bool highlighted() const { return highlighted_; }
    // The object whose pens ("strokePen", "decoratorPen" and their selected forms) frame the
    // title; none by default, and then no frame.
    void setStylingObject(QObject* object) { stylingObject_ = object; }
    QObject* stylingObject() const { return stylingObject_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

signals:
    void geometryChanged();
    void contentEdited();
    void currentCharFormatChanged(QTextCharFormat);

public slots:
    void setSize(QSizeF size);
    void setEditable(bool editable, QPointF pos = QPointF(0, 0));
    void clearSelection();
    void setHighlight(bool value);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private slots:
    void updateCurrentCharFormat();

private:
    bool pastePlainText(QKeyEvent* event);

    bool contentEdited_ = false;
    QTextCharFormat currentCharFormat_;
    bool acceptRichText_ = true;
    bool highlighted_ = false;
    QObject* stylingObject_ = nullptr;
    QImage layoutDevice_;
    std::unique_ptr<Zanvel::Util::ArcTextPainter> arcPainter_;
};
