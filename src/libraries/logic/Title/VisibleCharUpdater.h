#pragma once

#include <QObject>
#include <QPointer>

class QGraphicsTextItem;

namespace Overlay {

// Shows only the leading characters of a text item, without editing its document: the others
// are drawn transparent. It is a child of the item and goes with it.
class VisibleCharUpdater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int currentVisibleChar READ currentVisibleChar WRITE setCurrentVisibleChar)

public:
    VisibleCharUpdater(int count, QGraphicsTextItem* item);

    int currentVisibleChar() const { return m_visible; }
    void setCurrentVisibleChar(int visible);

private:
    QPointer<QGraphicsTextItem> m_item;
    int m_count;
    int m_visible;
};

} // namespace Overlay
