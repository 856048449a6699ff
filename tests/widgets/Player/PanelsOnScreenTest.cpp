// Titles and overlays edited on the player, and what the real player then shows: a project of
// clips made by FFmpeg on the program's controllers, played into the OpenGL window of the player
// view under the strip of player panels, as the main window builds them. The tests edit through
// the panels with the mouse and the keyboard, press "Apply", and judge the frame that the X
// server shows in the player.
#include "PlayerPanelFixture.h"
#include "SceneToolFixture.h"
#include "DefaultTheme.h"
#include "ScreenGrab.h"
#include "SharedTestMedia.h"
#include "TestWaits.h"

#include "Edit/TimelineAgent.h"
#include "Player/OverlayPresetEditor.h"
#include "Player/PiPEditor.h"
#include "Player/PictureInPictureEditor.h"
#include "Player/TitleEditor.h"
#include "Title/StockPresets.h"
#include "Workspace/PlayerControlPanel.h"
#include "Workspace/PlayerEditWidget.h"
#include "Workspace/PlayerSceneView.h"
#include "Workspace/PlayerView.h"

#include "Effect/Helper.h"
#include "Effect/PictureInPicture.h"
#include "Message/Publisher.h"
#include "PixmapItem.h"
#include "SceneHelper.h"
#include "Timeline/TitleAddRequest.h"
#include "Timeline/TrackType.h"

#include <QFrame>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Timeline::Clip;

// What the timeline scene sends when a title is dropped.
class TitleDrop : public Message::Publisher<Timeline::TitleAddRequest>
{
public:
    TitleDrop()
        : Message::Details::Agent("TitleDrop")
    {
    }
};

using ColourTest = std::function<bool(QColor const&)>;

bool isWhite(QColor const& c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

bool isRed(QColor const& c)
{
    return c.red() > 170 && c.green() < 90 && c.blue() < 90;
}

bool isBlue(QColor const& c)
{
    return c.blue() > 150 && c.red() < 100 && c.blue() > c.green() + 40;
}

bool isGreen(QColor const& c)
{
    return c.green() > 130 && c.red() < 100 && c.blue() < 110;
}

// The pixels of the area that pass the test, and the box around them.
struct Count
{
    int pixels = 0;
    int of = 0;
    QRect box;

    double share() const { return of > 0 ? double(pixels) / of : 0; }
};

Count count(QImage const& image, QRect const& area, ColourTest const& test)
{
    Count found;
    for (int y = area.top(); y <= area.bottom(); ++y)
    {
        for (int x = area.left(); x <= area.right(); ++x)
        {
            ++found.of;
            if (!test(image.pixelColor(x, y)))
                continue;
            ++found.pixels;
            found.box |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// Where the frame lies in the player: the lit part of the picture, inside the dark padding.
QRect frameIn(QImage const& shown)
{
    return count(shown, shown.rect(), [](QColor const& c) { return c.value() > 60; }).box;
}

// The part of the frame that a rectangle in fractions of the frame covers, shrunk by a twentieth
// of the frame on each side so that its edges do not count.
QRect partOf(QRect const& frame, QRectF const& fractions)
{
    QRectF const area(frame.x() + fractions.x() * frame.width(), frame.y() + fractions.y() * frame.height(),
                      fractions.width() * frame.width(), fractions.height() * frame.height());
    double const inset = frame.width() / 20.0;
    return area.adjusted(inset, inset, -inset, -inset).toRect();
}

// The program's controllers on a 1280x720 project of clips made by FFmpeg, the strip of player
// panels over the player view and the transport, in a window on the X display.
class PanelsOnScreen : public testing::Test
{
protected:
    PanelsOnScreen()
    {
        qApp->setStyleSheet(defaultTheme());
        auto* const layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(strip);
        layout->addWidget(view, 1);
        layout->addWidget(transport);
        view->sceneView()->setSceneHelper(helper.get());
        strip->setSceneHelper(helper.get());
        window.resize(960, 680);
    }

    ~PanelsOnScreen() override
    {
        strip->setTimeline(nullptr);
        delete strip;
        delete transport;
        delete view;
        helper.reset();
        edits.setTimeline(nullptr);
        project.close();
        program.waitForRest();
        pumpAWhile();
        qApp->setStyleSheet(QString());
    }

    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Typing on the player needs an active window.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        project.start(1280, 720);
        edits.setTimeline(project.document);
    }

    // Adds the files one after the other to the video track and waits for their clips.
    void addFiles(std::initializer_list<char const*> names)
    {
        for (char const* name : names)
            project.addFile(QString::fromStdString(SharedTestMedia(name)));
        ASSERT_TRUE(waitUntil([&] {
            return document()->trackTiming(Timeline::VideoTrack).size() == names.size()
                && document()->composition != nullptr;
        }));
    }

    // Drops a title of the preset onto the title track and returns its clip.
    Clip const* addTitle(Overlay::Preset const& preset, long long start, long long duration)
    {
        Timeline::TitleAddRequest request;
        request.target = document();
        request.preset = new Overlay::Preset(preset);
        request.position = start;
        request.duration = duration;
        TitleDrop().publish(request);
        auto const& titles = document()->trackTiming(Timeline::TitleTrack);
        EXPECT_EQ(titles.size(), 1u);
        return titles.empty() ? nullptr : titles.begin()->second;
    }

    // Moves the clip onto the overlay track at the start, as a drag on the timeline does, which
    // gives it a picture in picture.
    void moveToOverlay(Clip const* clip)
    {
        {
            TimelineAgent::TimelineChain move = edits.timelineChange();
            move->clips.at(clip).track = Timeline::OverlayTrack;
            move->clips.at(clip).timestamp = 0;
        }
        ASSERT_EQ(document()->timingOf(clip)->track, Timeline::OverlayTrack);
        ASSERT_FALSE(clip->effects.empty());
    }

    // Hands the project to the player, as the main window does.
    void play()
    {
        ASSERT_TRUE(waitUntil([this] { return document()->composition->range != nullptr; }));
        transport->setComposition(document()->composition);
        view->setPlayback(transport->playback());
        strip->setPlayback(transport->playback());
        transport->setVideoDevice(view->videoOutput());
        strip->setTimeline(document());
        ASSERT_TRUE(waitUntil([this] { return showsVideo(); }));
    }

    // Selects the clip and hands it to the strip, as the window does when it is clicked on the
    // timeline, and waits for the panel to put its items on the player.
    void open(Clip const* clip, std::function<bool()> const& loaded)
    {
        picker.select(project.document, {clip});
        pumpAWhile();
        strip->edit(clip);
        ASSERT_TRUE(waitUntil([&] { return loaded() && view->currentPage() == PlayerView::ScenePage; }))
            << "page " << view->currentPage();
        pumpAWhile();
    }

    // Presses the shown panel's "Apply", which ends the edit and gives the player back.
    void pressApply()
    {
        QToolButton* shown = nullptr;
        for (QToolButton* button : strip->findChildren<QToolButton*>(QStringLiteral("pushButtonApply")))
            shown = button->isVisible() ? button : shown;
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return !strip->isVisible() && showsVideo(); }));
    }

    // The frame at the time as the player shows it, once it rests there and the window system
    // shows a frame other than `earlier` (what it showed before an edit).
    QImage frameAt(long long ms, QImage const& earlier = QImage())
    {
        transport->seekTo(ms);
        EXPECT_TRUE(waitUntil([&] { return showsVideo() && transport->currentPosition() == ms; }));
        auto* const container = view->findChild<QFrame*>(QStringLiteral("playerContainer"));
        // The player draws on its own thread as frames come: the picture counts once it has
        // stayed the same for two looks in a row.
        QImage shown;
        QImage previous;
        EXPECT_TRUE(waitUntil([&] {
            QTest::qWait(40);
            previous = shown;
            shown = shownIn(container);
            return frameIn(shown).width() > container->width() / 2 && shown != earlier && shown == previous;
        })) << "the player shows a new frame";
        return shown;
    }

    bool showsVideo() const
    {
        Playback::Object const* const playback = transport->playback();
        return view->currentPage() == PlayerView::VideoPage && !playback->isBusy && !playback->isWaiting;
    }

    Timeline::Object const* document() const { return project.document; }

    // Drags with the left button between two points of the edit scene, on the player.
    void drag(QPointF const& from, QPointF const& to)
    {
        PlayerSceneView* const scene = view->sceneView();
        QPoint const start = scene->mapFromScene(from);
        QPoint const end = scene->mapFromScene(to);
        QTest::mousePress(scene->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(scene->viewport(), start + (end - start) * step / 8);
        QTest::mouseRelease(scene->viewport(), Qt::LeftButton, Qt::NoModifier, end);
    }

    void saveScreenshot(char const* name) const
    {
        QByteArray const folder = qgetenv("PELORIN_SCREENSHOTS");
        if (!folder.isEmpty())
            shownIn(&window).save(QString::fromUtf8(folder) + "/" + QString::fromLatin1(name) + ".png");
    }

    PlayingControllers program;
    Effect::SettingsFactory effectSettings;
    Effect::Helper effectHelper;
    SceneToolTest::Project project;
    SceneToolTest::ClipPicker picker;
    TimelineAgent edits{"OnScreenEdits"};

    QWidget window;
    std::unique_ptr<SceneHelper> helper = std::make_unique<SceneHelper>(new QGraphicsScene, nullptr);
    PlayerEditWidget* strip = new PlayerEditWidget(nullptr);
    PlayerView* view = new PlayerView;
    PlayerControlPanel* transport = new PlayerControlPanel;
};

// A stock title over a blue clip: its white text, retyped on the player and coloured red through
// the colour panel, shows in the player in red with the new text's shape, and no white is left.
TEST_F(PanelsOnScreen, TheEditedTitleShowsInThePlayerInItsNewTextAndColour)
{
    addFiles({"colour_bt709.mp4"});
    Clip const* const title = addTitle(PlayerPanelTest::stockPreset<Overlay::PresetSimpleText>(), 0, 1000);
    ASSERT_NE(title, nullptr);
    play();
    QImage const before = frameAt(500);
    QRect const frame = frameIn(before);
    ASSERT_GT(frame.width(), 400) << "the clip shows";
    EXPECT_GT(count(before, frame, isBlue).share(), 0.5);
    Count const oldText = count(before, frame, isWhite);
    EXPECT_GT(oldText.pixels, 300) << "the stock title is white";
    EXPECT_EQ(count(before, frame, isRed).pixels, 0);

    open(title, [this] { return !strip->findChild<OverlayPresetEditor*>()->itemEditors().empty(); });
    auto* const editor = dynamic_cast<TitleEditor*>(strip->findChild<OverlayPresetEditor*>()->itemEditors().at(1));
    ASSERT_NE(editor, nullptr);
    saveScreenshot("title-edited-on-the-player");
    QWidget* const viewport = view->sceneView()->viewport();
    QPoint const text = view->sceneView()->mapFromScene(editor->editorItem()->sceneBoundingRect().center());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, text);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, text);
    QTest::keyClick(viewport, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(viewport, QStringLiteral("Pier nine"));
    QTest::keyClick(viewport, Qt::Key_A, Qt::ControlModifier);
    QTest::mouseClick(strip->findChild<QToolButton*>(QStringLiteral("colorSettingsButton")), Qt::LeftButton);
    PlayerPanelTest::pickColor(editor->colorSettingsPage()->findChild<QWidget*>(QStringLiteral("fontColorPicker")),
                               QColor(230, 20, 20));
    pressApply();

    QImage const after = frameAt(500, before);
    saveScreenshot("title-played-after-apply");
    EXPECT_EQ(frameIn(after), frame);
    Count const newText = count(after, frame, isRed);
    EXPECT_GT(newText.pixels, 300) << "the text shows in red";
    EXPECT_LT(count(after, frame, isWhite).pixels, 20) << "no white text is left";

    // The red text lies where the composition draws the new text: its box is that of the title
    // drawn alone, scaled into the player, and not the box of the old text.
    QRect const drawn = count(PlayerPanelTest::drawnTitle(*title->overlay, 1000, 500), QRect(0, 0, 1280, 720), isRed).box;
    double const scale = frame.width() / 1280.0;
    QRect const expected(frame.x() + int(drawn.x() * scale), frame.y() + int(drawn.y() * scale),
                         int(drawn.width() * scale), int(drawn.height() * scale));
    int const slack = frame.width() / 40;
    EXPECT_NEAR(newText.box.left(), expected.left(), slack);
    EXPECT_NEAR(newText.box.right(), expected.right(), slack);
    EXPECT_NEAR(newText.box.top(), expected.top(), slack);
    EXPECT_NEAR(newText.box.bottom(), expected.bottom(), slack);
    EXPECT_GT(std::abs(newText.box.width() - oldText.box.width()), 3 * slack) << "the text is new";
}

// A blue clip over a green one: its picture sits in the top right quarter until it is dragged by
// its frame on the player to the bottom left, where the player then shows it, with the green
// clip everywhere else.
TEST_F(PanelsOnScreen, TheOverlayDraggedToTheBottomLeftShowsThereInThePlayer)
{
    addFiles({"green_screen.mp4", "colour_bt709.mp4"});
    Clip const* const overlay = document()->trackTiming(Timeline::VideoTrack).rbegin()->second;
    moveToOverlay(overlay);
    play();
    QRectF const topRight(0.5, 0, 0.5, 0.5);
    QRectF const bottomLeft(0, 0.5, 0.5, 0.5);
    QRectF const topLeft(0, 0, 0.5, 0.5);
    QImage const before = frameAt(500);
    QRect const frame = frameIn(before);
    ASSERT_GT(frame.width(), 400) << "the clips show";
    EXPECT_GT(count(before, partOf(frame, topRight), isBlue).share(), 0.9) << "the default place";
    EXPECT_EQ(count(before, partOf(frame, bottomLeft), isBlue).pixels, 0);

    // The panel enters the strip when it takes the player.
    auto const picture = [this]() -> PixmapItem* {
        auto* const panel = strip->findChild<PiPEditor*>();
        if (panel == nullptr)
            return nullptr;
        auto* const editor = dynamic_cast<PictureInPictureEditor*>(panel->modeEditors().value(12));
        return editor != nullptr ? editor->pictureItem() : nullptr;
    };
    open(overlay, [&] { return picture() != nullptr; });
    QPointF const centre = picture()->sceneBoundingRect().center();
    drag(centre, centre + QPointF(-640, 360));
    pumpAWhile();
    saveScreenshot("overlay-dragged-on-the-player");
    pressApply();
    auto const* const placed = dynamic_cast<Effect::PictureInPicture const*>(overlay->effects.back());
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->offsetX, 0.0, 0.01);
    EXPECT_NEAR(placed->offsetY, 0.5, 0.01);

    QImage const after = frameAt(500, before);
    saveScreenshot("overlay-played-after-apply");
    EXPECT_EQ(frameIn(after), frame);
    EXPECT_GT(count(after, partOf(frame, bottomLeft), isBlue).share(), 0.9) << "the overlay moved there";
    for (QRectF const& elsewhere : {topRight, topLeft})
    {
        EXPECT_EQ(count(after, partOf(frame, elsewhere), isBlue).pixels, 0) << "no overlay in " << elsewhere.x();
        EXPECT_GT(count(after, partOf(frame, elsewhere), isGreen).share(), 0.6) << "the main clip in " << elsewhere.x();
    }
}

} // namespace
