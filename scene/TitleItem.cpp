/*
 * Draws and edits a text title, switching between the base text item and an arc painter.
 * paintOnArcRequired() makes that choice for both the bounds and the painting, so a change to what
 * it depends on has to be announced before it happens. setEditable() opens and closes an editing
 * session, and closing one reports whether the document changed meanwhile. The mouse and key
 * handlers finish by comparing the character format at the cursor with the last one announced.
 */
#include "TitleItem.h"

#include "StylingOutline.h"
#include "TransformFunctions.h"

#include "Zanvel/Util/ArcTextPainter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

TitleItem::TitleItem(QSizeF const& size, QTextDocument* document, QGraphicsItem* parent)
    : QGraphicsTextItem(parent)
    , layoutDevice_(std::max(int(size.width()), 1), std::max(int(size.height()), 1), QImage::Format_ARGB32)
{
    // Set first, because the connections and the paint device below attach to the document that is
    // current here.
    if (document)
        setDocument(document);
    connect(this->document(), &QTextDocument::contentsChanged, this, [this] {
        contentEdited_ = true;
        updateCurrentCharFormat();
    });
    applyCommonDPI(layoutDevice_);
    QAbstractTextDocumentLayout* layout = this->document()->documentLayout();
    // Text is measured against this image, which is at least 1 by 1 pixel. The layout keeps a bare
    // pointer to it, hence the cleanup in the destructor.
    layout->setPaintDevice(&layoutDevice_);
    layout->setProperty("cursorWidth", 3);
    setDefaultTextColor(Qt::white);
    connect(layout, SIGNAL(documentSizeChanged(QSizeF)), this, SIGNAL(geometryChanged()));
    setFlags(ItemIsFocusable | ItemIsMovable | ItemIsSelectable);
    setEditable(false);
}

TitleItem::~TitleItem()
{
    // A document given from outside outlives the item: its layout must not keep measuring on the
    // item's image.
    QAbstractTextDocumentLayout* layout = document() ? document()->documentLayout() : nullptr;
    // Compared first, so that a device set by someone else since then is left in place.
    if (layout && layout->paintDevice() == &layoutDevice_)
        layout->setPaintDevice(nullptr);
}

bool TitleItem::isEditable() const
{
    return textInteractionFlags() == Qt::TextEditorInteraction;
}

void TitleItem::setEditable(bool editable, QPointF pos)
{
    // With an arc painter, entering or leaving editing swaps the straight bounds for the curved
    // ones. The scene must hear of it before the interaction flags change, since boundingRect()
    // depends on them.
    bool const flips = editable != isEditable() && arcPainter_;
    if (flips)
        prepareGeometryChange();
    if (editable) {
        setTextInteractionFlags(Qt::TextEditorInteraction);
        setFocus(Qt::MouseFocusReason);
        setSelected(true);
        // Changes made before the session, for example by code filling the document, must not be
        // reported as the user's edit.
        contentEdited_ = false;
        // A made-up left press lets the base class put the text cursor at pos. It goes straight to
        // the base method, past this class's own handler.
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setPos(pos);
        press.setButton(Qt::LeftButton);
        press.setButtons(Qt::LeftButton);
        QGraphicsTextItem::mousePressEvent(&press);
        updateCurrentCharFormat();
    } else {
        setTextInteractionFlags(Qt::NoTextInteraction);
        clearFocus();
        updateCurrentCharFormat();
        if (contentEdited_) {
            // clearFocus() can come back here through focusOutEvent(). Clearing the flag before
            // the signal makes the nested and the outer call report an edit only once.
            contentEdited_ = false;
            emit contentEdited();
        }
    }
    if (flips)
        emit geometryChanged();
}

QTextCharFormat TitleItem::currentCharFormat() const
{
    if (isEditable())
        return textCursor().charFormat();
    if (!document())
        return QTextCharFormat();
    // Outside editing, a fresh cursor stands at the start of the document, so the format reported
    // is the one found there.
    return QTextCursor(document()).charFormat();
}

void TitleItem::updateCurrentCharFormat()
{
    QTextCharFormat const format = currentCharFormat();
    if (format == currentCharFormat_)
        return;
    // Stored before the signal, so a slot that leads back here with the same format ends at the
    // comparison above.
    currentCharFormat_ = format;
    emit currentCharFormatChanged(format);
}

void TitleItem::setArcRadius(double radius)
{
    // Called while the old painter still exists and the old bounds still hold. A radius that is
    // not valid then leaves the text straight, and arcRadius() gives 0.
    prepareGeometryChange();
    arcPainter_.reset();
    if (!Zanvel::Util::ArcTextPainter::isRadiusValid(radius))
        return;
    arcPainter_.reset(new Zanvel::Util::ArcTextPainter(document(), radius));
    arcPainter_->setDefaultTextColor(defaultTextColor());
    connect(arcPainter_.get(), &Zanvel::Util::ArcTextPainter::geometryChanged, this, [this] {
        prepareGeometryChange();
        emit geometryChanged();
    });
}

double TitleItem::arcRadius() const
{
    return arcPainter_ ? arcPainter_->arcRadius() : 0;
}

bool TitleItem::paintOnArcRequired() const
{
    return arcPainter_ && !isEditable() && !textCursor().hasSelection();
}

QRectF TitleItem::boundingRect() const
{
    return paintOnArcRequired() ? arcPainter_->boundingRect() : QGraphicsTextItem::boundingRect();
}

void TitleItem::paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget)
{
    if (paintOnArcRequired())
        arcPainter_->paint(painter);
    else
        QGraphicsTextItem::paint(painter, option, widget);
    paintStylingOutline(painter, stylingObject_, highlighted_, boundingRect());
}

void TitleItem::setSize(QSizeF size)
{
    setTextWidth(size.width());
}

void TitleItem::clearSelection()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    // With an arc set, losing the selection turns the title from straight back to curved, which
    // changes its bounds.
    prepareGeometryChange();
    cursor.clearSelection();
    setTextCursor(cursor);
}

void TitleItem::setHighlight(bool value)
{
    highlighted_ = value;
    if (!value)
        clearSelection();
    update();
}

void TitleItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsTextItem::mousePressEvent(event);
    updateCurrentCharFormat();
}

void TitleItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsTextItem::mouseMoveEvent(event);
    updateCurrentCharFormat();
}

void TitleItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // Editing starts first, so that the base class handles the double click on text that is
    // already editable.
    setEditable(true, event->pos());
    QGraphicsTextItem::mouseDoubleClickEvent(event);
}

// With rich text refused, a paste of HTML inserts its plain text; the clipboard is left as it is.
bool TitleItem::pastePlainText(QKeyEvent* event)
{
    if (acceptRichText_ || !event->matches(QKeySequence::Paste))
        return false;
    QClipboard* clipboard = QApplication::clipboard();
    // Ctrl+Shift+Insert reads the mouse selection on platforms that have one; other paste keys
    // read the clipboard.
    bool const selectionKeys = event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier)
                               && event->key() == Qt::Key_Insert;
    QClipboard::Mode const mode =
        clipboard->supportsSelection() && selectionKeys ? QClipboard::Selection : QClipboard::Clipboard;
    QMimeData const* data = clipboard->mimeData(mode);
    if (!data || !data->hasHtml())
        return false;
    // textCursor() returns a copy, so it has to be set back after the insertion, which also
    // replaces any selected text.
    QTextCursor cursor = textCursor();
    cursor.insertText(data->text());
    setTextCursor(cursor);
    event->accept();
    return true;
}

void TitleItem::keyPressEvent(QKeyEvent* event)
{
    if (!pastePlainText(event))
        QGraphicsTextItem::keyPressEvent(event);
    updateCurrentCharFormat();
}

void TitleItem::focusOutEvent(QFocusEvent* event)
{
    // A popup such as a context menu takes the focus only for a while, and the editing session
    // should survive it.
    if (event->reason() != Qt::PopupFocusReason)
        setEditable(false);
    QGraphicsTextItem::focusOutEvent(event);
}
