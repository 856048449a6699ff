/*
 * Draws a title clip's look and supplies its label, putting off the costly reading of HTML until
 * the label is wanted. updateContent compares the overlay's texts with the stored blocks and, on a
 * difference, stores the new ones and marks them unread. displayName then turns the blocks into
 * plain text once and returns the cached result until the next change. Pictures and colours come
 * from the timeline style.
 */
#include "Timeline/TitleClipItem.h"

#include "Timeline/TimelineGraphicsView.h"

#include "Title/Item.h"
#include "Title/Preset.h"
#include "Zanvel/Util/RichText.h"
#include "Zanvel/Util/StringConversion.h"

#include <QCoreApplication>
#include <QPainterPath>
#include <QStringList>

namespace {

// The overlay's texts, each ended by a zero.
std::string textBlocks(Overlay::Preset const* overlay)
{
    // Texts "Hi" and "A" give the five bytes H, i, zero, A, zero. An empty text still adds its
    // zero, while a null overlay gives the same empty result as one without text items.
    std::string blocks;
    if (!overlay)
        return blocks;
    for (Overlay::Item const& item : overlay->items)
    {
        if (item.type == Overlay::Item::TextType)
            blocks.append(item.text).push_back('\0');
    }
    return blocks;
}

// Whether textBlocks(overlay) would give the blocks, read without making them.
bool sameBlocks(Overlay::Preset const* overlay, std::string const& blocks)
{
    std::size_t at = 0;
    if (overlay)
    {
        for (Overlay::Item const& item : overlay->items)
        {
            if (item.type != Overlay::Item::TextType)
                continue;
            std::size_t const length = item.text.size();
            // The size is tested first: there must be room for the text and its zero, or reading
            // blocks[at + length] could run past the end.
            if (blocks.size() < at + length + 1 || blocks.compare(at, length, item.text) != 0
                || blocks[at + length] != '\0')
                return false;
            at += length + 1;
        }
    }
    // Blocks left over mean that a text was removed: with "A" and "B" stored (4 bytes) and just
    // "A" in the overlay, at stops at 2 and the answer is false.
    return at == blocks.size();
}

} // namespace

TimelineScene::TitleClipItem::TitleClipItem(StickyLinksSynchronizer* synchronizer, Timeline::Clip const* clip)
    : ClipItem(synchronizer, clip)
{
}

// Titles catch the mouse over their whole length.
QPainterPath TimelineScene::TitleClipItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void TimelineScene::TitleClipItem::updateContent()
{
    Overlay::Preset const* const overlay = clip ? clip->overlay : nullptr;
    if (!sameBlocks(overlay, shownBlocks))
    {
        shownBlocks = textBlocks(overlay);
        // The old plain text stays in shownText until displayName is called and replaces it.
        blocksRead = false;
    }
}

// The title's HTML only gives up its text; nothing it names is loaded. What a title without
// text shows is translated as it is shown, in the language of the moment.
QString const& TimelineScene::TitleClipItem::displayName() const
{
    if (!blocksRead)
    {
        QStringList pieces;
        // Each turn moves start past the next zero. The blocks must end in a zero: otherwise find
        // would return npos, end + 1 would wrap to 0 and the loop would start over.
        for (std::size_t start = 0; start < shownBlocks.size();)
        {
            std::size_t const end = shownBlocks.find('\0', start);
            std::string const html = shownBlocks.substr(start, end - start);
            // simplified() turns line breaks and runs of spaces into single spaces, so the label
            // fits on one line.
            pieces.append(Zanvel::Util::PlainTextFromHtml(Zanvel::Util::Utf8ToQString(html)).simplified());
            start = end + 1;
        }
        shownText = pieces.join(QLatin1Char(' '));
        blocksRead = true;
    }
    if (!shownText.isEmpty())
        return shownText;
    // Kept in a member because the function returns a reference, which a local string would leave
    // dangling.
    emptyText = QCoreApplication::translate("TitleClipItem", "Enter text here...");
    return emptyText;
}

QPixmap TimelineScene::TitleClipItem::leftResizeHandler() const
{
    TimelineStyle const* const look = style();
    // Without a style the result is a null pixmap; the colour methods below return an invalid
    // QColor in that case.
    return look ? look->leftResizeHandleSmall() : QPixmap();
}

QPixmap TimelineScene::TitleClipItem::rightResizeHandler() const
{
    TimelineStyle const* const look = style();
    return look ? look->rightResizeHandleSmall() : QPixmap();
}

QColor TimelineScene::TitleClipItem::normalBgColor() const
{
    TimelineStyle const* const look = style();
    return look ? look->titleClipNormalBg() : QColor();
}

QColor TimelineScene::TitleClipItem::hoverBgColor() const
{
    TimelineStyle const* const look = style();
    return look ? look->titleClipHoverBg() : QColor();
}

QColor TimelineScene::TitleClipItem::pressedBgColor() const
{
    TimelineStyle const* const look = style();
    return look ? look->titleClipPressedBg() : QColor();
}

QColor TimelineScene::TitleClipItem::selectedBgColor() const
{
    TimelineStyle const* const look = style();
    return look ? look->titleClipSelectedBg() : QColor();
}

int TimelineScene::TitleClipItem::height() const
{
    return Height;
}
