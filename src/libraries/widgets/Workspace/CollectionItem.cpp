/*
 * Draws one cell of a collection page: the picture, an overlay for its status, a frame while
 * selected or hovered, and the entry's name below. `retranslate` derives the shown name, the
 * search name and the tool tip from the entry and its status, so it must run again after either
 * changes. `paint` then takes the name through a cached caption, whose last line is elided at its
 * start.
 */
#include "Workspace/CollectionItem.h"

#include "Workspace/CollectionStyle.h"

#include "EditorCollection/Translator.h"
#include "Effect/Object.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QTextLayout>

namespace EditorCollection {

namespace {

int const downloading = 0;
// A bit is tested with &, whatever others are set; downloading is the absence of all bits and
// needs ==.
int const downloadErrorBit = 4;

// What the first `lines` lines of the given width take of the name: as many characters as fill
// them, fewer when the name ends first. A word wider than a line is broken inside, so that a
// long one-word name still fills the lines and then ends elided, rather than running out of its
// cell on both sides.
int charactersOnLines(QString const& name, QFont const& font, int lines, int width)
{
    QTextLayout layout(name, font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    int characters = 0;
    for (int line = 0; line < lines; ++line)
    {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(width);
        // The lines follow one another without gaps, so the sum is the index in the name where the
        // next line starts.
        characters += textLine.textLength();
    }
    layout.endLayout();
    return characters;
}

} // namespace

QString captionOf(QString const& name, QFont const& font, int lines, int width)
{
    // All lines but the last are filled first. If a name of 30 characters puts 12 on the first of
    // two lines, the other 18 form the tail, which loses its beginning when too wide, so the
    // name's end stays readable. A name that ends earlier leaves the tail empty.
    int const head = charactersOnLines(name, font, lines - 1, width);
    QString const tail = QFontMetrics(font).elidedText(name.mid(head), Qt::ElideLeft, width);
    return name.left(head) + QLatin1Char('\n') + tail;
}

template <class T, class D>
CollectionItem<T, D>::CollectionItem(CollectionStyle const* itemStyle)
    : style(itemStyle)
{
    setFlag(ItemIsSelectable);
    // Without hover events the style option would not report the mouse over the item, and `paint`
    // would draw no hover frame.
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

template <class T, class D>
CollectionItem<T, D>::~CollectionItem() = default;

template <class T, class D>
QRectF CollectionItem<T, D>::boundingRect() const
{
    QGraphicsScene const* const holder = scene();
    int const lineSpacing = QFontMetrics(holder != nullptr ? holder->font() : QFont()).lineSpacing();
    // Room for all text lines is reserved however short the name is, so the cells are alike: a
    // preview of 100, a spacing of 4 and 2 lines of 15 give 134. Outside a scene the default font
    // is measured.
    return QRectF(0, 0, style->previewWidth(),
                  style->previewHeight() + style->textSpacing() + lineSpacing * style->textStrings());
}

template <class T, class D>
void CollectionItem<T, D>::paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget*)
{
    if (entry == nullptr)
        return;
    int const width = style->previewWidth();
    int const height = style->previewHeight();
    painter->save();

    if (picture.isNull())
        painter->drawRect(QRect(0, 0, width, height));
    else
        painter->drawPixmap(0, 0, picture);
    QPixmap const over = overlay();
    if (!over.isNull())
        painter->drawPixmap(0, 0, over);

    bool const selected = option->state & QStyle::State_Selected;
    bool const hovered = option->state & QStyle::State_MouseOver;
    // Selection wins over hovering when both hold.
    QPen const pen(selected ? style->textPressedColor() : hovered ? style->textHoverColor() : style->textNormalColor());
    painter->setPen(pen);
    if (selected || hovered)
        painter->drawRect(QRect(0, 0, width, height));

    int const lines = style->textStrings();
    int const lineSpacing = painter->fontMetrics().lineSpacing();
    QRect const box(0, height + style->textSpacing(), width, lines * lineSpacing);
    // Set after the frame is drawn, which lies outside this box and would be cut away. `restore`
    // lifts the clip again.
    painter->setClipRect(box);
    painter->drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption(painter->font(), lines, width));

    painter->restore();
}

template <class T, class D>
QString const& CollectionItem<T, D>::caption(QFont const& font, int lines, int width)
{
    // The caption is kept with the four inputs it was made from, so a new name, font or size is
    // noticed by comparison and nothing has to reset the cache. The returned reference holds the
    // text until the next rebuild.
    if (captionName == shownName && captionFont == font && captionLines == lines && captionWidth == width)
        return captionText;
    captionText = captionOf(shownName, font, lines, width);
    captionName = shownName;
    captionFont = font;
    captionLines = lines;
    captionWidth = width;
    return captionText;
}

template <class T, class D>
QPixmap CollectionItem<T, D>::overlay() const
{
    if (state & downloadErrorBit)
        return style->erroredPixmap();
    if (state == downloading)
        return style->inAccessiblePixmap();
    // A null pixmap tells `paint` to draw nothing over the picture.
    return QPixmap();
}

template <class T, class D>
QString CollectionItem<T, D>::statusDescription() const
{
    // The context and the text are the key of the translation, so changing either loses it. The
    // leading space sets it off from the description.
    if (state & downloadErrorBit)
        return QCoreApplication::translate("QObject", " (Download error)");
    if (state == downloading)
        return QCoreApplication::translate("QObject", " (Downloading)");
    return QString();
}

template <class T, class D>
void CollectionItem<T, D>::retranslate()
{
    // Without an entry all texts become empty.
    shownName = entry != nullptr ? Translator::translate(entry->tag) : QString();
    searchedName = shownName.toCaseFolded();
    QString const description = entry != nullptr ? Translator::translate(entry->description) : QString();
    // Both arguments are filled in at one go, so a "%2" inside a description is left as it is.
    setToolTip(QStringLiteral("%1%2").arg(description, statusDescription()));
}

} // namespace EditorCollection

// Needs the full types of the entries, included above, because `retranslate` reads their tag and
// description.
PELORIN_COLLECTION_KINDS(, EditorCollection::CollectionItem)
