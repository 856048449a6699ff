#pragma once

#include "Timeline/ClipItem.h"

#include <string>

// A title clip: it shows the plain text of its title's text blocks.
class TimelineScene::TitleClipItem : public TimelineScene::ClipItem
{
public:
    static constexpr int Height = 22;

    TitleClipItem(StickyLinksSynchronizer* synchronizer, Timeline::Clip const* clip);

    QPainterPath shape() const override;
    void updateContent() override;
    QPixmap leftResizeHandler() const override;
    QPixmap rightResizeHandler() const override;
    QColor normalBgColor() const override;
    QColor hoverBgColor() const override;
    QColor pressedBgColor() const override;
    QColor selectedBgColor() const override;
    int height() const override;

private:
    // The title's text blocks as last read, and their plain text: a zoom updates every item,
    // and only a changed title is read from its markup again.
    std::string shownBlocks;
    QString shownText;
};
