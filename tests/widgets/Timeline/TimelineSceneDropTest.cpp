#include "TimelineSceneTestSupport.h"

#include "Timeline/PlaceholderLineItem.h"
#include "Timeline/TrackHeaderItem.h"

#include "Effect/Object.h"
#include "Task/Controller.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"
#include "Types/String.h"
#include "serialize/FormatterQDS.h"
#include "serialize/ISerializer.h"
#include "serialize/LocalContentReceiver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using Timeline::Clip;

QByteArray archiveOf(Serialize::ISerializable const* record)
{
    QByteArray bytes;
    QMap<QString, QByteArray> images;
    Serialize::LocalContentReceiver receiver(images);
    std::unique_ptr<Serialize::IFormatter> formatter(Serialize::MakeFormatter(bytes, receiver));
    std::unique_ptr<Serialize::ISerializer> writer(Serialize::ISerializer::MakeSerializer(*formatter));
    *writer & record;
    writer.reset();
    formatter.reset();
    return bytes;
}

class SceneDrop : public TimelineSceneTest
{
protected:
    SceneDrop()
    {
        scene->setDropExtensions({QStringLiteral("*.jpg"), QStringLiteral("*.mp4")});
    }

    // Two photos of 5 s end to end, at 25 ms a pixel.
    Timeline::Object const* showTwoPhotos()
    {
        Timeline::Object* const document = draft();
        first = place(*document, photo(QStringLiteral("First")), Timeline::VideoTrack, 0, 5000);
        second = place(*document, photo(QStringLiteral("Second")), Timeline::VideoTrack, 5000, 5000);
        Timeline::Object const* const shown = show(document);
        scene->clearSelection();
        scene->setScaleFactor(25);
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
        settle();
        return shown;
    }

    QString file(QString const& name)
    {
        QString const path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
        return path;
    }

    static std::unique_ptr<QMimeData> urls(QStringList const& paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> list;
        for (QString const& path : paths)
            list.append(QUrl::fromLocalFile(path));
        data->setUrls(list);
        return data;
    }

    static std::unique_ptr<QMimeData> carrying(Serialize::ISerializable const* record, QString const& format)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(format, archiveOf(record));
        return data;
    }

    // One event of a drag over the scene at a scene point; the action the scene chose.
    Qt::DropAction send(QEvent::Type type, QMimeData const* data, QPointF const& at, QWidget* source = nullptr)
    {
        QGraphicsSceneDragDropEvent event(type);
        event.setMimeData(data);
        event.setScenePos(at);
        event.setScreenPos(view->viewport()->mapToGlobal(viewPoint(at)));
        event.setSource(source);
        event.setPossibleActions(Qt::CopyAction | Qt::MoveAction);
        event.setProposedAction(Qt::CopyAction);
        event.setDropAction(Qt::CopyAction);
        event.ignore();
        QApplication::sendEvent(scene, &event);
        accepted = event.isAccepted();
        return event.dropAction();
    }

    // Enter, a move and the drop at one point, as a user's drag ends.
    Qt::DropAction dropAt(QMimeData const* data, QPointF const& at, QWidget* source = nullptr)
    {
        send(QEvent::GraphicsSceneDragEnter, data, at, source);
        send(QEvent::GraphicsSceneDragMove, data, at, source);
        Qt::DropAction const action = send(QEvent::GraphicsSceneDrop, data, at, source);
        settle();
        return action;
    }

    double videoY() const
    {
        return scene->trackInfo(Timeline::VideoTrack).header->sceneBoundingRect().center().y();
    }

    // Folders are walked by a task.
    Task::Controller tasks;
    QTemporaryDir folder;
    QWidget source;
    bool accepted = false;
    Clip const* first = nullptr;
    Clip const* second = nullptr;
    Heard<Timeline::FileAddRequest> files;
    Heard<Timeline::TransitionAddRequest> transitions;
    Heard<Timeline::TitleAddRequest> titles;
};

// All files of one drop go to one position: the drop's time, truncated, never negative.
TEST_F(SceneDrop, AsksForTheDroppedFilesAtTheDropTime)
{
    showTwoPhotos();
    std::unique_ptr<QMimeData> const two = urls({file(QStringLiteral("a.jpg")), file(QStringLiteral("b.mp4"))});
    EXPECT_EQ(dropAt(two.get(), QPointF(3500.7, videoY())), Qt::CopyAction);
    ASSERT_EQ(files.messages.size(), 2U);
    EXPECT_EQ(QString(*files.messages[0].path), folder.filePath(QStringLiteral("a.jpg")));
    EXPECT_EQ(files.messages[0].position, 3500);
    EXPECT_EQ(files.messages[1].position, 3500);

    std::unique_ptr<QMimeData> const one = urls({file(QStringLiteral("c.jpg"))});
    dropAt(one.get(), QPointF(-200, videoY()));
    ASSERT_EQ(files.messages.size(), 3U);
    EXPECT_EQ(files.messages[2].position, 0);
}

// A folder brings the supported files inside it once its walk ends.
TEST_F(SceneDrop, AsksForTheSupportedFilesOfADroppedFolder)
{
    showTwoPhotos();
    file(QStringLiteral("holiday/one.jpg"));
    file(QStringLiteral("holiday/notes.txt"));
    file(QStringLiteral("holiday/day2/two.mp4"));
    std::unique_ptr<QMimeData> const data = urls({folder.filePath(QStringLiteral("holiday"))});
    EXPECT_EQ(dropAt(data.get(), QPointF(1000, videoY())), Qt::CopyAction);
    for (int wait = 0; wait < 100 && files.messages.size() < 2; ++wait)
        settle();
    ASSERT_EQ(files.messages.size(), 2U);
    EXPECT_TRUE(QString(*files.messages[0].path).endsWith(QStringLiteral("one.jpg")));
    EXPECT_TRUE(QString(*files.messages[1].path).endsWith(QStringLiteral("two.mp4")));
}

// What brings nothing is refused: unsupported files, a foreign drag of a private format, a
// payload of another class, and a stock entry that is a link.
TEST_F(SceneDrop, RefusesADropThatBringsNothing)
{
    showTwoPhotos();
    Transition::Object transition;
    Effect::Object effect;
    Import::Object link;
    link.type = Import::Object::LINK;
    link.location = "https://example.invalid/stock";
    struct Case
    {
        char const* why;
        std::unique_ptr<QMimeData> data;
        QWidget* from;
    };
    std::vector<Case> cases;
    cases.push_back({"an unsupported file", urls({file(QStringLiteral("notes.txt"))}), nullptr});
    cases.push_back({"a foreign transition", carrying(&transition, Transition::Object::mimeType), nullptr});
    cases.push_back({"an effect under the transition format", carrying(&effect, Transition::Object::mimeType), &source});
    cases.push_back({"a stock link", carrying(&link, Import::Object::mimeType), &source});
    for (Case const& entry : cases)
    {
        EXPECT_EQ(dropAt(entry.data.get(), QPointF(4800, videoY()), entry.from), Qt::IgnoreAction) << entry.why;
        EXPECT_FALSE(accepted) << entry.why;
    }
    EXPECT_TRUE(files.messages.empty());
    EXPECT_TRUE(transitions.messages.empty());
}

// A transition dragged near a cut snaps to the end of the clip before it and goes to that
// clip with the default duration.
TEST_F(SceneDrop, PutsADroppedTransitionOnTheCutItSnappedTo)
{
    showTwoPhotos();
    Transition::Object transition;
    std::unique_ptr<QMimeData> const data = carrying(&transition, Transition::Object::mimeType);
    EXPECT_EQ(dropAt(data.get(), QPointF(5600, videoY()), &source), Qt::CopyAction);
    ASSERT_EQ(transitions.messages.size(), 1U);
    EXPECT_EQ(transitions.messages[0].clip, first);
    EXPECT_EQ(transitions.messages[0].duration, Clip::DEFAULT_TRANSITION_DURATION);
}

// A title dragged over the title header stands where the pointer is, on the title track,
// never right of the end of the video track.
TEST_F(SceneDrop, PlacesADroppedTitleOnTheTitleTrackUnderThePointer)
{
    showTwoPhotos();
    Overlay::Preset preset;
    std::unique_ptr<QMimeData> const data = carrying(&preset, Overlay::Preset::mimeType);
    double const titleY = scene->trackInfo(Timeline::TitleTrack).header->sceneBoundingRect().center().y();
    EXPECT_EQ(dropAt(data.get(), QPointF(2345.6, titleY), &source), Qt::CopyAction);
    EXPECT_EQ(dropAt(data.get(), QPointF(14000, titleY), &source), Qt::CopyAction);
    ASSERT_EQ(titles.messages.size(), 2U);
    EXPECT_EQ(titles.messages[0].position, 2345);
    EXPECT_EQ(titles.messages[0].track, Timeline::TitleTrack);
    EXPECT_EQ(titles.messages[0].duration, Clip::DEFAULT_OVERLAY_CLIP_DURATION);
    EXPECT_EQ(titles.messages[1].position, 10000);
}

// A change of the document while a title is dragged in from outside gives the line the anchors
// of the document as the change left it: the title snaps to where the first photo now ends, no
// more to where it ended before.
TEST_F(SceneDrop, SnapsADraggedTitleToTheDocumentAsAChangeDuringTheDragLeftIt)
{
    Timeline::Object const* const shown = showTwoPhotos();
    Overlay::Preset preset;
    std::unique_ptr<QMimeData> const data = carrying(&preset, Overlay::Preset::mimeType);
    QPointF const pointer(4100, videoY());
    send(QEvent::GraphicsSceneDragEnter, data.get(), pointer, &source);
    send(QEvent::GraphicsSceneDragMove, data.get(), pointer, &source);
    QList<TimelineScene::PlaceholderLineItem*> const lines = itemsOfKind<TimelineScene::PlaceholderLineItem>();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.front()->position(), 5000);

    owner.change(shown, [this](Timeline::Object& copy) { copy.clips.at(first).duration = 4000; });
    settle();
    ASSERT_EQ(shown->clips.at(second).timestamp, 4000);
    send(QEvent::GraphicsSceneDragMove, data.get(), pointer, &source);
    EXPECT_EQ(lines.front()->position(), 4000);
    EXPECT_EQ(send(QEvent::GraphicsSceneDrop, data.get(), pointer, &source), Qt::CopyAction);
    settle();
    ASSERT_EQ(titles.messages.size(), 1U);
    EXPECT_EQ(titles.messages[0].position, 4000);
}

// An effect dropped on a photo goes last into its effects; beside the clips it adds nothing.
TEST_F(SceneDrop, AppendsADroppedEffectToTheClipUnderIt)
{
    showTwoPhotos();
    Effect::Object effect;
    effect.id = 5;
    effect.uniqueId = 5;
    std::unique_ptr<QMimeData> const data = carrying(&effect, Effect::Object::mimeType);
    double const below = itemOf(first)->sceneBoundingRect().bottom() + 200;
    EXPECT_EQ(dropAt(data.get(), QPointF(2000, below), &source), Qt::IgnoreAction);
    EXPECT_EQ(dropAt(data.get(), itemOf(second)->sceneBoundingRect().center(), &source), Qt::CopyAction);
    EXPECT_TRUE(first->effects.empty());
    ASSERT_EQ(second->effects.size(), 1U);
    EXPECT_EQ(second->effects.back()->id, 5U);
}

} // namespace
