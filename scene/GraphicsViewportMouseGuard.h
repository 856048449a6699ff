#pragma once

#include <QObject>

// An event filter for a graphics view's viewport: grabs the mouse while the left button is down,
// so that a drag leaving the viewport keeps reaching the view. Construct it with the view as
// parent and install it on the view's viewport().
class GraphicsViewportMouseGuard : public QObject
{
public:
    explicit GraphicsViewportMouseGuard(QObject* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
};
