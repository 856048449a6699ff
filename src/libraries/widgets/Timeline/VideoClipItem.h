#pragma once

#include "Timeline/ClipItem.h"
#include "Timeline/Sticky/StickyFreeLine.h"

// A video or photo clip: its preview picture, its name, the marks of its effects, speed and
// stabilization, and the transition at its end. It is also the one-slot area where the sound of
// its own file docks under it.
class TimelineScene::VideoClipItem
    : public TimelineScene::ClipItem
    , public StickyFreeLine
{
public:
    static constexpr int VideoHeight = 70;
    // On the overlay track.
    static constexpr int PipHeight = 54;

    VideoClipItem(StickyLinksSynchronizer* synchronizer, Timeline::Clip const* clip);
    ~VideoClipItem() override;

    void updateContent() override;
    // Its transition and marks, once it has any.
    bool measuresInPixels() const override;
    QPixmap leftResizeHandler() const override;
    QPixmap rightResizeHandler() const override;
    QColor normalBgColor() const override;
    QColor hoverBgColor() const override;
    QColor pressedBgColor() const override;
    QColor selectedBgColor() const override;
    int height() const override;

    // Its sound always docks at the area's origin.
    using StickyArea::findStickyPoint;
    StickyPoint findStickyPoint(QPointF const& pos, QGraphicsItem* item) override;
    // Only the sound of its own file: one clip item on the video-sound track linked to this clip.
    bool isAcceptable(QList<QGraphicsItem*> const& items) const override;
    // The area's origin just under the clip.
    void alignStickyArea();

protected:
    QVariant itemChange(GraphicsItemChange change, QVariant const& value) override;
    void drawBackground(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;
    void drawImageContent(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

private:
    bool onOverlayTrack() const;
    void updateTransition();
    // The indications go down a column at the picture's top-left corner.
    void updateIndications();

    // The transition and the marks are made when first shown: a scene of thousands of clips
    // keeps no hidden items a clip.
    TransitionItem* transitionItem = nullptr;
    IndicationItem* speedIndication = nullptr;
    IndicationItem* stabilizationIndication = nullptr;
    // Made once the clip has effects; it follows the clip's effects from then on.
    EffectsIndicator* effectsIndicator = nullptr;
};
