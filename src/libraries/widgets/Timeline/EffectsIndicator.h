#pragma once

#include "Timeline/TimelineScene.h"

#include "Effect/EffectHelper.h"
#include "Timeline/Details/ClipViewBase.h"

#include <QFont>
#include <QGraphicsItem>
#include <QPixmap>
#include <QString>

#include <deque>

// The mark on a video clip that carries effects (other than the picture-in-picture ones, which
// the overlay track shows by itself): its tool tip names them, and a click opens the effects
// popup over the clip's list. It follows its clip's effects and keeps its pixel size at every
// zoom.
class TimelineScene::EffectsIndicator
    : public QGraphicsItem
    , public TimelineScene::BaseItem<TimelineScene::EffectsIndicator>
    , private Timeline::Details::ClipViewBase
    , private Effect::EffectHelper
{
public:
    EffectsIndicator(Timeline::Clip const* clip, QGraphicsItem* parent);
    ~EffectsIndicator() override;

    // The clip's effects without the picture-in-picture kinds; shown exactly when there are any.
    void fillEffects();
    void retranslate();
    void setMaxWidth(int pixels);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

protected:
    using Timeline::Details::ClipViewBase::clipChanged;
    void clipChanged(Timeline::Clip const* clip, Timeline::Clip const* old) override;

    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    Timeline::Clip const* observedClip() const;
    // The picture shown: the hovered or normal one, the normal one until the mouse came.
    QPixmap shownPixmap() const;
    void showPixmap(QPixmap const& picture);

    std::deque<Effect::Object const*> effects;
    int maxWidth = 0;
    QPixmap pixmap;
    // What the tool tip was last made of.
    bool toolTipMade = false;
    QString toolTipNames;
    QFont toolTipFont;
};
