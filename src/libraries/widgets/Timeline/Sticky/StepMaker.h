#pragma once

#include <QMap>
#include <QMetaType>
#include <QSet>

class QGraphicsItem;

// Keyboard stepping among registered scene items. Items lie in rows (the same scene y, truncated
// to an integer); left and right step within the row, up and down to the nearest row above or
// below with an item that overlaps the current one horizontally. Owns nothing.
class StepMaker
{
public:
    // In the order of the arrow key codes.
    enum Direction
    {
        Left = 0,
        Up = 1,
        Right = 2,
        Down = 3,
    };

    void addItem(QGraphicsItem* item);
    void removeItem(QGraphicsItem* item);
    // The item to step to; `item` itself when there is nowhere to go.
    QGraphicsItem* nextStepItem(QGraphicsItem* item, Direction direction) const;
    // Every registered item by its row key, rows from top to bottom.
    QMultiMap<int, QGraphicsItem*> generateItemsMap() const;

private:
    QSet<QGraphicsItem*> items;
};

Q_DECLARE_METATYPE(StepMaker::Direction)
