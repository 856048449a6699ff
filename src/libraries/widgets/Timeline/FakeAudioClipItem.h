#pragma once

#include "Timeline/ClipItem.h"

// What stands for a voice-over while it is being recorded: a sound clip of no clip, which grows
// as the recording runs and is never selected, moved or resized.
class TimelineScene::FakeAudioClipItem : public TimelineScene::ClipItem
{
public:
    static constexpr int Height = 22;

    FakeAudioClipItem();

    QPixmap leftResizeHandler() const override;
    QPixmap rightResizeHandler() const override;
    QColor normalBgColor() const override;
    QColor hoverBgColor() const override;
    QColor pressedBgColor() const override;
    QColor selectedBgColor() const override;
    int height() const override;

private:
    QColor background() const;
};
