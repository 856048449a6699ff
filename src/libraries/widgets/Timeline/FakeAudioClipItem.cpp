/*
 * Gives the clip item a fixed height, no resize handles and one colour from the view's style for
 * the normal, hovered, pressed and selected states, so the mouse never changes its look.
 */
#include "Timeline/FakeAudioClipItem.h"

#include "Timeline/TimelineGraphicsView.h"

TimelineScene::FakeAudioClipItem::FakeAudioClipItem()
    : ClipItem(nullptr, nullptr)
{
}

QPixmap TimelineScene::FakeAudioClipItem::leftResizeHandler() const
{
    // A null pixmap leaves no handle to show.
    return QPixmap();
}

QPixmap TimelineScene::FakeAudioClipItem::rightResizeHandler() const
{
    return QPixmap();
}

QColor TimelineScene::FakeAudioClipItem::normalBgColor() const
{
    return background();
}

QColor TimelineScene::FakeAudioClipItem::hoverBgColor() const
{
    return background();
}

QColor TimelineScene::FakeAudioClipItem::pressedBgColor() const
{
    return background();
}

QColor TimelineScene::FakeAudioClipItem::selectedBgColor() const
{
    return background();
}

int TimelineScene::FakeAudioClipItem::height() const
{
    return Height;
}

QColor TimelineScene::FakeAudioClipItem::background() const
{
    TimelineStyle const* const look = style();
    // Without a style the colour is an invalid QColor.
    return look ? look->fakeAudioClipBg() : QColor();
}
