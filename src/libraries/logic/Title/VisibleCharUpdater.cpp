/*
 * Shows a text item up to a given character by laying transparent formats over the rest, leaving
 * the document's own text and formats unedited. The count is clamped first, then worked out anew
 * for each text block.
 */
#include "Title/VisibleCharUpdater.h"

#include <QGraphicsTextItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace Overlay {

VisibleCharUpdater::VisibleCharUpdater(int count, QGraphicsTextItem* item)
    : QObject(item)
    , m_item(item)
    , m_count(count)
    , m_visible(count)
{
}

void VisibleCharUpdater::setCurrentVisibleChar(int visible)
{
    // The inner max keeps the upper bound at 0 for a negative count, as std::clamp needs low <=
    // high.
    m_visible = std::clamp(visible, 0, std::max(0, m_count));
    if (!m_item)
        return;
    QTextCharFormat hidden;
    hidden.setForeground(Qt::transparent);
    hidden.setBackground(Qt::transparent);
    hidden.setTextOutline(QPen(Qt::transparent));
    QTextDocument* const document = m_item->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Block positions count from the document start: with 8 visible, a block at 5 hides from
        // its character 3, a block at 10 from 0.
        int const hiddenFrom = std::max(0, m_visible - block.position());
        QVector<QTextLayout::FormatRange> formats;
        // A fully visible block gets an empty list, which clears the hiding of an earlier, smaller
        // count.
        if (hiddenFrom < block.length())
            formats.append({hiddenFrom, block.length() - hiddenFrom, hidden});
        block.layout()->setFormats(formats);
    }
    // The layout drops its lines with new formats; laying out again keeps the text as it is.
    document->markContentsDirty(0, document->characterCount());
    m_item->update();
}

} // namespace Overlay
