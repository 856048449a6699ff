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

    // The plain text of the title's text blocks, read from their markup when first shown or
    // asked for: a document of thousands of titles reads only those that are seen.
    QString const& displayName() const override;

private:
    // The title's text blocks as last read, and their plain text once it is read: a zoom
    // updates every item, and only a changed title is read from its markup again.
    std::string shownBlocks;
    mutable QString shownText;
    mutable bool blocksRead = false;
    // What a title without text shows, as last shown.
    mutable QString emptyText;
};
