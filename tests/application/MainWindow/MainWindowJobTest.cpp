// The user's edits from the workspace pages, the player, the tools and the timeline's handles on one
// project of media made by other tools: each is one undo step; the edited project is saved,
// reopened equal and exported.
#include "MainWindowEndToEndFixture.h"

#include "DefaultTheme.h"

#include "Player/OverlayPresetEditor.h"
#include "Player/TitleEditor.h"
#include "Project/Bundle.h"
#include "Timeline/ClipItem.h"
#include "Timeline/TimelineScene.h"
#include "Timeline/TimelineWidget.h"
#include "Timeline/TrackHeaderItem.h"
#include "Workspace/PlayerEditWidget.h"
#include "Workspace/PlayerSceneView.h"
#include "Workspace/PlayerView.h"

#include "Effects/Register.h"
#include "Title/Register.h"
#include "Transition/Register.h"

#include "Effect/Crop.h"
#include "Title/Preset.h"

#include <QDrag>
#include <QDropEvent>
#include <QGraphicsView>
#include <QMap>
#include <QMimeData>
#include <QRegularExpression>
#include <QSlider>
#include <QTextDocument>
#include <QTimeEdit>
#include <QWindow>

#include <cstdlib>
#include <functional>

namespace {

// The clips of a track, by start.
std::vector<Timeline::Clip const*> clipsOf(Timeline::Object const& timeline, int track)
{
    std::vector<std::pair<long long, Timeline::Clip const*>> found;
    for (auto const& [clip, timing] : timeline.clips)
        if (timing.track == track)
            found.emplace_back(timing.timestamp, clip);
    std::sort(found.begin(), found.end());
    std::vector<Timeline::Clip const*> clips;
    for (auto const& entry : found)
        clips.push_back(entry.second);
    return clips;
}

// The project as it would be saved, as a sorted list of lines without the numbers that each
// writing gives its objects and pictures anew (the order of the object table follows memory
// as well), then where each clip lies with what it carries: two documents that give the same
// text are the same project.
QString projectText(Timeline::Object const& timeline)
{
    QByteArray xml;
    QMap<QString, QByteArray> images;
    State::WriteBundle(xml, images, &timeline);
    static QRegularExpression const numbering(
        QStringLiteral(R"re((objectId|type="ObjectRef" value|type="ImageRef" ref)="(\d+|\{[-0-9a-f]+\})")re"));
    QStringList lines = QString::fromUtf8(xml).replace(numbering, QStringLiteral("\\1=\"\"")).split('\n');
    lines.sort();
    for (int const track : {Timeline::VideoTrack, Timeline::TitleTrack, Timeline::MusicTrack})
    {
        for (Timeline::Clip const* clip : clipsOf(timeline, track))
        {
            Timeline::ClipTiming const& timing = timeline.clips.at(clip);
            lines << QStringLiteral("track %1 at %2 for %3: transition %4, effects %5, title %6")
                         .arg(track)
                         .arg(timing.timestamp)
                         .arg(timing.duration)
                         .arg(clip->transition != nullptr)
                         .arg(clip->effects.size())
                         .arg(clip->overlay != nullptr);
        }
    }
    return lines.join('\n');
}

// The lines of one project text that the other lacks, each way, as often as it lacks them (a
// line may stand more than once): what a failed comparison tells.
std::string differingLines(QString const& expected, QString const& actual)
{
    QMap<QString, int> surplus;
    for (QString const& line : expected.split('\n'))
        ++surplus[line];
    for (QString const& line : actual.split('\n'))
        --surplus[line];
    QStringList missing;
    QStringList unexpected;
    for (auto line = surplus.cbegin(); line != surplus.cend(); ++line)
    {
        for (int time = 0; time < std::abs(line.value()); ++time)
            (line.value() > 0 ? missing : unexpected) << line.key();
    }
    return QStringLiteral("missing:\n%1\nunexpected:\n%2").arg(missing.join('\n'), unexpected.join('\n')).toStdString();
}

// The steps of the table below drive the window through these.
class MainWindowJobTest : public MainWindowEndToEndTest
{
public:
    MainWindowJobTest()
    {
        // The program's own stock, as its entry registers it after the first paint.
        Transition::Register();
        Effect::Register();
        Overlay::Register();
        // The timeline's handles and the pages' pictures come from the theme, as in the program.
        qApp->setStyleSheet(defaultTheme());
    }

    ~MainWindowJobTest() override { qApp->setStyleSheet(QString()); }

    QGraphicsView* timelineView() const
    {
        return window->findChild<TimelineWidget*>("timeline")->findChild<QGraphicsView*>();
    }

    TimelineScene* timelineScene() const { return static_cast<TimelineScene*>(timelineView()->scene()); }

    Timeline::Clip const* videoClip(std::size_t index) const { return clipsOf(timeline(), Timeline::VideoTrack).at(index); }

    // The scene rectangle of a clip on the timeline.
    QRectF itemRect(Timeline::Clip const* clip) const
    {
        for (QGraphicsItem* item : static_cast<QGraphicsScene*>(timelineScene())->items())
        {
            auto* const clipItem = dynamic_cast<TimelineScene::ClipItem*>(item);
            if (clipItem != nullptr && clipItem->clip == clip && clipItem->isVisible())
                return clipItem->sceneBoundingRect();
        }
        return QRectF();
    }

    void clickOnTimeline(Timeline::Clip const* clip)
    {
        QTest::mouseClick(timelineView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          timelineView()->mapFromScene(itemRect(clip).center()));
        pumpAWhile();
    }

    // Drags on the timeline from one scene point to another, as the mouse does.
    void dragOnTimeline(QPointF const& from, QPointF const& to)
    {
        auto windowPoint = [this](QPointF const& scenePoint) {
            return timelineView()->viewport()->mapTo(window.get(), timelineView()->mapFromScene(scenePoint));
        };
        QWindow* const handle = window->windowHandle();
        QPoint const start = windowPoint(from);
        QPoint const end = windowPoint(to);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
        int const steps = std::max(1, (end - start).manhattanLength() / 10);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(handle, start + (end - start) * i / steps);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end);
        pumpAWhile();
    }

    // Whether the clip plays the file of that name.
    static bool plays(Timeline::Clip const* clip, char const* name)
    {
        return clip->pathOriginal != nullptr && QString(*clip->pathOriginal).endsWith(QString::fromLatin1(name));
    }

    // The length of a clip on the timeline, in ms.
    long long lengthOf(Timeline::Clip const* clip) const { return timeline().clips.at(clip).duration; }

    // Selects the clip, which shows its handles, and drags its end by `milliseconds` of the
    // timeline, as the mouse does.
    void dragEnd(Timeline::Clip const* clip, double milliseconds)
    {
        clickOnTimeline(clip);
        QRectF const bounds = itemRect(clip);
        dragOnTimeline({bounds.right(), bounds.center().y()}, {bounds.right() + milliseconds, bounds.center().y()});
    }

    // Whether the button shows some of itself, not scrolled out of its page.
    bool shows(char const* name) const
    {
        auto const* const button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
        return button != nullptr && !button->visibleRegion().isEmpty();
    }

    void click(char const* name)
    {
        auto* const button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); })) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        pumpAWhile();
    }

    // Drags the first item of a page's collection onto the timeline at the scene point, as the
    // user does: the page starts the drag with its own payload; while the drag runs, the drop
    // lands on the timeline's view, and the release ends the drag.
    void dragToTimeline(char const* page, char const* collection, QPointF const& to)
    {
        click(page);
        auto* const source = window->findChild<QWidget*>(QString::fromLatin1(collection))->findChild<QGraphicsView*>();
        QGraphicsItem* first = nullptr;
        for (QGraphicsItem* item : source->items())
        {
            bool const selectable = item->isVisible() && (item->flags() & QGraphicsItem::ItemIsSelectable);
            if (selectable && (first == nullptr || item->sceneBoundingRect().top() < first->sceneBoundingRect().top()))
                first = item;
        }
        ASSERT_NE(first, nullptr) << collection;
        bool dropped = false;
        QTimer::singleShot(0, [&] {
            QList<QDrag*> const drags = source->findChildren<QDrag*>(QString(), Qt::FindDirectChildrenOnly);
            if (drags.isEmpty())
                return;
            QMimeData* const data = drags.last()->mimeData();
            QWidget* const target = timelineView()->viewport();
            QPoint const at = timelineView()->mapFromScene(to);
            QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            dropped = drop.isAccepted();
            QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(target, &release);
        });
        QRectF const bounds = first->sceneBoundingRect();
        QPoint const from = source->mapFromScene(QPointF(bounds.center().x(), bounds.top() + 20));
        QWidget* const viewport = source->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        int const distance = QApplication::startDragDistance();
        for (int step = 1; step <= 3; ++step)
        {
            QPoint const at = from + QPoint(step * distance, step);
            QMouseEvent drag(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &drag);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(3 * distance, 3));
        pumpAWhile();
        EXPECT_TRUE(dropped) << collection;
    }

    // Opens the selected title in the player and types its first text anew, as the user does:
    // a double click into the text, everything selected and replaced, another control taken,
    // then "Apply".
    void retypeTitle(Timeline::Clip const* title, QString const& text)
    {
        // The title's text goes to the clip when the text loses the keyboard, which only an
        // active window's widgets take from it: as the window a person types into is.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        clickOnTimeline(title);
        click("editButton");
        auto* const editor = window->findChild<OverlayPresetEditor*>("overlayPresetEditor");
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(waitUntil([&] { return editor->isVisible() && !editor->itemEditors().empty(); }));
        TitleEditor* textEditor = nullptr;
        for (auto const& [index, itemEditor] : editor->itemEditors())
            if (textEditor == nullptr)
                textEditor = dynamic_cast<TitleEditor*>(itemEditor);
        ASSERT_NE(textEditor, nullptr);
        QGraphicsView* const player = window->findChild<PlayerView*>("playerView")->sceneView();
        QPoint const at = player->mapFromScene(textEditor->editorItem()->sceneBoundingRect().center());
        QTest::mouseClick(player->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(player->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::keyClick(player->viewport(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(player->viewport(), text);
        QTest::mouseClick(editor->findChild<QTimeEdit*>("timeEdit"), Qt::LeftButton);
        QTest::mouseClick(editor->findChild<QToolButton*>("pushButtonApply"), Qt::LeftButton);
        // The edit has ended, and its last change gone to the clip, once the editor is gone.
        ASSERT_TRUE(waitUntil([&] { return !editor->isVisible(); }));
        pumpAWhile();
    }

    // The title clip of the project; null when there is none.
    Timeline::Clip const* title() const
    {
        std::vector<Timeline::Clip const*> const titles = clipsOf(timeline(), Timeline::TitleTrack);
        return titles.empty() ? nullptr : titles.front();
    }

    // The texts of the title's elements, as plain text.
    QStringList titleTexts() const
    {
        QStringList texts;
        if (title() == nullptr || title()->overlay == nullptr)
            return texts;
        for (Overlay::Item const& item : title()->overlay->items)
        {
            QTextDocument text;
            text.setHtml(QString::fromStdString(item.text));
            texts << text.toPlainText();
        }
        return texts;
    }
};

// One edit of the user's, and what it must leave in the project.
struct JobStep
{
    char const* name;
    std::function<void(MainWindowJobTest&)> edit;
    std::function<bool(MainWindowJobTest const&)> done;
};

TEST_F(MainWindowJobTest, EachEditIsOneUndoStepAndTheEditedProjectIsSavedReopenedAndExported)
{
    addMedia();
    // Close enough to see the cuts: 10 ms a pixel.
    window->findChild<QSlider*>("scaleSlider")->setValue(5);
    pumpAWhile();

    // The last clip's length before its trim; the trim takes 300 ms off, give or take a pixel.
    long long lastLength = 0;
    auto const trimmed = [&lastLength](MainWindowJobTest const& test) {
        return std::abs(test.lengthOf(test.videoClip(2)) - (lastLength - 300)) <= 20;
    };
    std::vector<JobStep> const steps = {
        {"PortraitPhotoFirst",
         [](MainWindowJobTest& test) {
             QRectF const first = test.itemRect(test.videoClip(0));
             QRectF const second = test.itemRect(test.videoClip(1));
             test.dragOnTimeline(first.center(), {second.right() - 20, first.center().y()});

         },
         [](MainWindowJobTest const& test) { return plays(test.videoClip(0), "photo_magick_600x900.jpg"); }},
        {"TransitionOnTheFirstCut",
         [](MainWindowJobTest& test) {
             QRectF const first = test.itemRect(test.videoClip(0));
             test.dragToTimeline("transitionsButton", "transitionCollection", {first.right() - 50, first.center().y()});
         },
         [](MainWindowJobTest const& test) { return test.videoClip(0)->transition != nullptr; }},
        {"TitleOverTheSecondPhoto",
         [](MainWindowJobTest& test) {
             double const y = test.timelineScene()->trackInfo(Timeline::TitleTrack).header->sceneBoundingRect().center().y();
             test.dragToTimeline("titlesButton", "tileCollection", {test.itemRect(test.videoClip(1)).left() + 200, y});
         },
         [](MainWindowJobTest const& test) { return test.title() != nullptr; }},
        {"TitleTextTypedOnThePlayer",
         [](MainWindowJobTest& test) { test.retypeTitle(test.title(), QStringLiteral("Harbour lights")); },
         [](MainWindowJobTest const& test) { return test.titleTexts().contains(QStringLiteral("Harbour lights")); }},
        {"FilterOnThePhoneClip",
         [](MainWindowJobTest& test) {
             test.dragToTimeline("effectsButton", "effectsCollection", test.itemRect(test.videoClip(2)).center());
         },
         [](MainWindowJobTest const& test) { return !test.videoClip(2)->effects.empty(); }},
        {"CropOfTheFirstPhoto",
         [](MainWindowJobTest& test) {
             test.clickOnTimeline(test.videoClip(0));
             test.click("cropButton");
             EXPECT_TRUE(test.shows("applyButton")) << "the crop tool's Apply shows";
             test.click("applyButton");
         },
         [](MainWindowJobTest const& test) {
             auto const& effects = test.videoClip(0)->effects;
             return std::any_of(effects.begin(), effects.end(),
                                [](Effect::Object const* effect) { return dynamic_cast<Effect::Crop const*>(effect); });
         }},
        {"TrimOfTheLastClipByItsEnd",
         [&lastLength](MainWindowJobTest& test) {
             lastLength = test.lengthOf(test.videoClip(2));
             test.dragEnd(test.videoClip(2), -300);
         },
         trimmed},
    };
    for (JobStep const& step : steps)
    {
        SCOPED_TRACE(step.name);
        QString const before = projectText(timeline());
        step.edit(*this);
        ASSERT_TRUE(waitUntil([&] { return step.done(*this); }));
        pumpAWhile();
        QString const after = projectText(timeline());
        trigger("actionUndo");
        EXPECT_TRUE(waitUntil([&] { return projectText(timeline()) == before; }))
            << "one undo takes the whole edit; " << differingLines(before, projectText(timeline()));
        trigger("actionRedo");
        ASSERT_TRUE(waitUntil([&] { return projectText(timeline()) == after; }));
    }

    QString const edited = projectText(timeline());
    QString const project = path(QStringLiteral("harbour.") + projectExtension);
    {
        ScriptedDialogs dialogs({{project}});
        trigger("actionSaveProject");
    }
    ASSERT_TRUE(waitUntil([&] { return provider()->isSaved(); }));
    trigger("actionNewProject");
    ASSERT_TRUE(waitUntil([&] { return timeline().clips.empty(); }));
    window->openProject(project);
    ASSERT_TRUE(waitUntil([&] { return projectText(timeline()) == edited; }));
    EXPECT_TRUE(titleTexts().contains(QStringLiteral("Harbour lights")));
    EXPECT_TRUE(trimmed(*this)) << lengthOf(videoClip(2)) << " ms of " << lastLength;

    // Inside the second photo, under the title.
    Timeline::ClipTiming const& second = timeline().clips.at(videoClip(1));
    exportAndCheck(QStringLiteral("harbour"), (second.timestamp + second.duration / 2) / 1000.0);
}

} // namespace
