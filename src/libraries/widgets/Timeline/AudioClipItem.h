#pragma once

#include "Timeline/ClipItem.h"

// A sound clip: the sound of a video clip under it (in the colours of the track its video
// lies on), a sound linked to a video clip, or music. Where transitions overlap it, a
// triangle shows the cross-fade.
class TimelineScene::AudioClipItem : public TimelineScene::ClipItem
{
public:
    static constexpr int Height = 22;

    AudioClipItem(StickyLinksSynchronizer* synchronizer, Timeline::Clip const* clip);

    void updateContent() override;
    QPixmap leftResizeHandler() const override;
    QPixmap rightResizeHandler() const override;
    QColor normalBgColor() const override;
    QColor hoverBgColor() const override;
    QColor pressedBgColor() const override;
    QColor selectedBgColor() const override;
    int height() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

protected:
    void drawBackground(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

private:
    void markTransition(QPainter* painter, QRectF const& area) const;

    QColor normalColor;
    QColor hoverColor;
    QColor pressedColor;
    QColor selectedColor;
};
