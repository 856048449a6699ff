/*
 * Sets up a strip of player panels above a graphics view of one scene and drives them with
 * synthetic mouse and key events. The constructor drafts a document holding a background video
 * clip. A test then calls one of the offer methods, which places a second clip, offers the
 * document and hands it to the strip, and after that opens the clip for editing. Clicks and drags
 * start from scene items and are mapped to the view's viewport.
 */
#include "PlayerPanelFixture.h"

#include "Player/OverlayPresetEditor.h"
#include "Player/PiPEditor.h"
#include "Workspace/PlayerEditWidget.h"

#include "Effect/PictureInPicture.h"
#include "Title/TitleOverlayProvider.h"

#include <QColorDialog>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGraphicsItem>
#include <QPainter>
#include <QTest>
#include <QTimeLine>
#include <QToolButton>
#include <QVBoxLayout>

namespace PlayerPanelTest {

PlayerPanelFixture::PlayerPanelFixture()
{
    qputenv("PELORIN_RESOURCES", PELORIN_SOURCE_DIR);
    content = draft();
    content->width = 1280;
    content->height = 720;
    background = place(*content, video(20000), Timeline::VideoTrack, 0, 10000);

    auto* const layout = new QVBoxLayout(&window);
    strip = new PlayerEditWidget(&window);
    view = new QGraphicsView(scene, &window);
    // Four pixels more than the scene each way leave room for a frame of 2 pixels a side. With the
    // scroll bars off as well, the whole scene fits without scrolling.
    view->setFixedSize(1284, 724);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(strip);
    layout->addWidget(view);
    strip->setSceneHelper(&helper);
    window.show();
    QApplication::processEvents();
}

PlayerPanelFixture::~PlayerPanelFixture()
{
    // Lets go of the document while window and helper still live. Members die afterwards in
    // reverse order of declaration, so the window with its strip and view goes before the helper.
    strip->setTimeline(nullptr);
    // The clips of a document never offered have no owner to delete them.
    if (document == nullptr)
    {
        for (auto const& entry : content->clips)
            delete entry.first;
    }
}

Clip const* PlayerPanelFixture::offerWithTitle(Overlay::Preset const& preset, long long start, long long duration)
{
    Clip* const clip = title();
    // The clip gets its own copy, so the caller may pass a temporary such as the result of
    // stockPreset.
    clip->overlay = new Overlay::Preset(preset);
    place(*content, clip, Timeline::TitleTrack, start, duration);
    document = offer(content);
    strip->setTimeline(document);
    return clip;
}

Clip const* PlayerPanelFixture::offerWithOverlay(long long start, long long duration)
{
    Clip* const clip = video(20000);
    clip->effects.push_back(new Effect::PictureInPicture);
    place(*content, clip, Timeline::OverlayTrack, start, duration);
    document = offer(content);
    strip->setTimeline(document);
    return clip;
}

void PlayerPanelFixture::open(Clip const* clip)
{
    select({clip});
    pumpAWhile();
    strip->edit(clip);
    pumpAWhile();
}

void PlayerPanelFixture::pressApply(QWidget* panel)
{
    QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("pushButtonApply")), Qt::LeftButton);
    pumpAWhile();
}

namespace {

// The strip's panel of the kind, built if the strip has not built its panels yet.
template <class Panel>
Panel* panelOf(PlayerEditWidget* strip)
{
    for (AbstractPlayerPanel* const panel : strip->playerPanels())
    {
        if (auto* const found = qobject_cast<Panel*>(panel))
            return found;
    }
    // Marks the test failed without stopping it, so the caller goes on with null.
    ADD_FAILURE() << Panel::staticMetaObject.className();
    return nullptr;
}

} // namespace

OverlayPresetEditor* PlayerPanelFixture::titlePanel() const
{
    return panelOf<OverlayPresetEditor>(strip);
}

PiPEditor* PlayerPanelFixture::overlayPanel() const
{
    return panelOf<PiPEditor>(strip);
}

namespace {

QPoint viewPoint(QGraphicsView const* view, QGraphicsItem* item, QPointF at)
{
    // A null point stands for the centre. QPointF(0, 0) is null too, so an item's own origin
    // cannot be aimed at this way.
    QPointF const scenePoint = at.isNull() ? item->sceneBoundingRect().center() : item->mapToScene(at);
    return view->mapFromScene(scenePoint);
}

} // namespace

void PlayerPanelFixture::click(QGraphicsItem* item, QPointF at) const
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint(view, item, at));
}

void PlayerPanelFixture::doubleClick(QGraphicsItem* item, QPointF at) const
{
    QPoint const point = viewPoint(view, item, at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

void PlayerPanelFixture::drag(QGraphicsItem* item, QPointF distance) const
{
    QPoint const from = viewPoint(view, item, {});
    QPoint const to = from + distance.toPoint();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // The distance is added in view pixels, which equal scene pixels while the view is unscaled. A
    // drag of 80 pixels moves in steps of 10, and step 8 lands exactly on the release point.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(view->viewport(), from + (to - from) * step / 8);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

void pickColor(QWidget* picker, QColor const& color)
{
    QTest::mouseClick(picker, Qt::LeftButton);
    QColorDialog* dialog = nullptr;
    // Hidden dialogs among the picker's children are passed over. The picker must open its dialog
    // without blocking, or the click above would not return before the dialog closed.
    for (QColorDialog* open : picker->findChildren<QColorDialog*>())
        dialog = open->isVisible() ? open : dialog;
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(color);
    dialog->accept();
}

QImage drawnTitle(Overlay::Preset const& preset, int length, int time)
{
    QGraphicsScene scene(0, 0, 1280, 720);
    QTimeLine timeLine(length);
    timeLine.setFrameRange(0, length);
    TitleOverlayProvider::instance().createOverlayPreset(preset, 0, length, &timeLine, &scene);
    // The time line is moved by hand, never started, and only after the overlay is created, so
    // that whatever was tied to it there follows the jump.
    timeLine.setCurrentTime(time);
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    scene.render(&painter);
    return frame;
}

void PlayerPanelFixture::choose(QComboBox* box, QString const& text)
{
    int const index = box->findText(text, Qt::MatchExactly);
    ASSERT_GE(index, 0) << qPrintable(text);
    choose(box, index);
}

void PlayerPanelFixture::choose(QComboBox* box, int index)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* const list = box->view();
    ASSERT_TRUE(list->isVisible()) << "the list is open";
    // Home makes the start independent of the current entry: index 2 is Home, Down, Down, Return.
    // If the keys skip a disabled row, the check at the end fails.
    QTest::keyClick(list, Qt::Key_Home);
    for (int row = 0; row < index; ++row)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(box->currentIndex(), index);
}

} // namespace PlayerPanelTest
