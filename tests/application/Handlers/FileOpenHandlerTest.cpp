#include "FileOpenHandler.h"
#include "ProgressController.h"

#include "BoxAnswerer.h"
#include "FilesTestSupport.h"

#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace TimelineFilesTest;
using Timeline::Clip;

// Eighteen pictures and clips as users have them: from several tools, a phone clip turned on
// its side, camera clips.
QStringList visualFiles()
{
    QStringList files;
    for (int slide = 1; slide <= 10; ++slide)
        files << GeneratedMedia::path("slide_" + std::to_string(slide) + ".png");
    for (char const* name : {"beach.png", "photo_cjpeg.jpg", "photo_ffmpeg.jpg", "photo_orientation_3.jpg",
                             "photo_orientation_6.jpg", "phone_portrait.mp4", "short.mp4", "holiday.mp4"})
        files << GeneratedMedia::path(name);
    return files;
}

// Sixteen of them with two pieces of music: eighteen files that open.
QStringList usableFiles()
{
    return visualFiles().mid(0, 16) + QStringList{GeneratedMedia::path("music.wav"), GeneratedMedia::path("audio.wav")};
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Files that cannot be opened: a text file and a clip cut off in its header.
QStringList const unusable = {GeneratedMedia::path("notes.txt"), GeneratedMedia::path("truncated.mp4")};

// The project's window with its progress dialogs and the handler of its timeline.
class FileOpenHandlerTest : public TimelineFilesFixture
{
protected:
    FileOpenHandlerTest()
    {
        window.resize(640, 480);
        window.show();
        handler->setTimeline(timeline);
    }

    ~FileOpenHandlerTest() override
    {
        handler.reset();
    }

    QProgressDialog* shownDialog() const
    {
        for (QProgressDialog* dialog : window.findChildren<QProgressDialog*>())
        {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // No other question comes while the event loop turns a while.
    static bool noFurtherQuestion()
    {
        BoxAnswerer const another(BoxAnswerer::click(QMessageBox::Ok));
        pumpAWhile();
        return !another.answered;
    }

    QMainWindow window;
    Progress::Controller progress{&window};
    std::unique_ptr<FileOpenHandler> handler = std::make_unique<FileOpenHandler>(&window);
};

TEST_F(FileOpenHandlerTest, AnalysingCountsTheFilesAndOneQuestionTellsOfTheUnusable)
{
    std::vector<std::shared_ptr<Gate>> held;
    for (QString const& path : unusable)
        held.push_back(program.executors.hold(path));
    QStringList const files = usableFiles() + unusable;
    for (QString const& path : files)
        user.addFile(path, -1);

    QString const label = "Analysing file 18 of 20. Please Wait.";
    ASSERT_TRUE(waitUntil([this, &label] { return shownDialog() != nullptr && shownDialog()->labelText() == label; }));
    QProgressDialog* const dialog = shownDialog();
    EXPECT_EQ(dialog->windowTitle(), "Analysing files");
    EXPECT_EQ(dialog->maximum(), 20);
    EXPECT_EQ(dialog->value(), 18);

    BoxAnswerer const answer(BoxAnswerer::click(QMessageBox::Ok));
    for (auto const& gate : held)
        gate->open();
    ASSERT_TRUE(waitUntil([&answer] { return answer.answered; }));
    EXPECT_EQ(answer.title, "Can't open files");
    EXPECT_EQ(answer.text, "Some of the files can't be opened.");
    EXPECT_EQ(answer.standardButtons, QMessageBox::Ok) << "no clip uses them: nothing to remove";
    EXPECT_TRUE(noFurtherQuestion());
    ASSERT_TRUE(filesSettled());
    EXPECT_EQ(shownDialog(), nullptr);
    QStringList placed;
    for (auto const& [clip, timing] : timeline->clips)
        placed << text(clip->pathOriginal);
    placed.removeDuplicates();
    EXPECT_EQ(sorted(placed).join('\n').toStdString(), sorted(usableFiles()).join('\n').toStdString());
}

TEST_F(FileOpenHandlerTest, FilesThatOpenWellAskNothing)
{
    for (QString const& path : usableFiles().mid(0, 4))
        user.addFile(path, -1);
    ASSERT_TRUE(waitForClips(4));
    ASSERT_TRUE(filesSettled());
    EXPECT_TRUE(noFurtherQuestion());
    EXPECT_EQ(shownDialog(), nullptr);
}

// After a cancel the dialog goes, and the next add shows a fresh one that can be cancelled,
// also when no file had finished when the user cancelled and nothing else is left to handle.
TEST_F(FileOpenHandlerTest, CancelDropsTheWaitingFilesAndTheNextAddStartsAfresh)
{
    std::shared_ptr<Gate> const first = program.executors.hold(media.holiday);
    std::shared_ptr<Gate> const other = program.executors.hold(media.shortVideo);
    user.addFile(media.shortVideo, -1);
    user.addFile(media.holiday, -1);
    ASSERT_TRUE(waitUntil([this] { return shownDialog() != nullptr; }));
    // The user reads the dialog a while: every change the adds brought has been handled.
    pumpAWhile();
    QPushButton* const cancel = shownDialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    pumpAWhile();
    EXPECT_EQ(shownDialog(), nullptr);

    std::shared_ptr<Gate> const second = program.executors.hold(media.photo);
    user.addFile(media.photo, -1);
    ASSERT_TRUE(waitUntil([this] { return shownDialog() != nullptr; }));
    QPushButton* const again = shownDialog()->findChild<QPushButton*>();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isEnabled());
    EXPECT_EQ(shownDialog()->labelText(), "Analysing file 0 of 1. Please Wait.");
    second->open();
    ASSERT_TRUE(waitForClips(1));
    ASSERT_TRUE(waitUntil([this] { return shownDialog() == nullptr; }));
    first->open();
    other->open();
    ASSERT_TRUE(filesSettled());
    EXPECT_EQ(timeline->clips.size(), 1u) << "the files waiting at the cancel were dropped";
}

// Presses Cancel of the progress dialog while the dialog takes in the label it was given: inside
// the change that set the label, as a click that arrives during it would. Nothing of the
// handler's runs again after the cancel but what the cancel itself starts.
class CancelDuringLabelChange : public QObject
{
public:
    explicit CancelDuringLabelChange(QString label)
        : label(std::move(label))
    {
        qApp->installEventFilter(this);
    }

    ~CancelDuringLabelChange() override
    {
        qApp->removeEventFilter(this);
    }

    bool pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* const dialog = qobject_cast<QProgressDialog*>(watched);
        if (pressed || dialog == nullptr || !dialog->isVisible() || dialog->labelText() != label
            || event->type() != QEvent::LayoutRequest)
            return false;
        pressed = true;
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        return false;
    }

private:
    QString const label;
};

TEST_F(FileOpenHandlerTest, ACancelDuringALabelChangeStillEndsTheDialog)
{
    std::shared_ptr<Gate> const first = program.executors.hold(media.shortVideo);
    std::shared_ptr<Gate> const held = program.executors.hold(media.holiday);
    CancelDuringLabelChange const user_(QStringLiteral("Analysing file 1 of 2. Please Wait."));
    user.addFile(media.shortVideo, -1);
    user.addFile(media.holiday, -1);
    // The dialog shows once the work has lasted a moment; the next label comes while it shows.
    ASSERT_TRUE(waitUntil([this] { return shownDialog() != nullptr; }));
    first->open();
    ASSERT_TRUE(waitUntil([&user_] { return user_.pressed; }));
    pumpAWhile();
    EXPECT_EQ(shownDialog(), nullptr);

    std::shared_ptr<Gate> const next = program.executors.hold(media.photo);
    user.addFile(media.photo, -1);
    ASSERT_TRUE(waitUntil([this] { return shownDialog() != nullptr; }));
    QPushButton* const cancel = shownDialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(shownDialog()->labelText(), "Analysing file 0 of 1. Please Wait.");
    next->open();
    held->open();
    ASSERT_TRUE(waitForClips(1));
    ASSERT_TRUE(waitUntil([this] { return shownDialog() == nullptr; }));
}

// A project whose clips play files that cannot be used any more: one failed, one that has no
// picture for a picture clip.
class LoadedProjectTest : public FileOpenHandlerTest
{
protected:
    LoadedProjectTest()
    {
        user.removeTimeline();
        loaded = new Timeline::Object;
        QStringList const files = visualFiles() + QStringList{media.notes, media.music};
        long long start = 0;
        for (QString const& path : files)
        {
            Clip const* const clip = user.loadedClip(loaded, path, start, 1000);
            start += 1000;
            (path == media.notes || path == media.music ? unusableClips : usableClips).push_back(clip);
        }
        handler->setTimeline(loaded);
        timeline = user.addTimeline(loaded);
    }

    Timeline::Object* loaded = nullptr;
    std::vector<Clip const*> usableClips;
    std::vector<Clip const*> unusableClips;
};

TEST_F(LoadedProjectTest, TheUserRemovesTheClipsOfUnusableFiles)
{
    BoxAnswerer const answer(BoxAnswerer::click("Remove"));
    ASSERT_TRUE(waitUntil([&answer] { return answer.answered; }));
    EXPECT_EQ(answer.text, "Some of the files can't be opened.\nPlease choose:\nRemove unopened files from the "
                           "project or keep them?");
    EXPECT_EQ(sorted(answer.customButtons), (QStringList{"Keep", "Remove"}));
    EXPECT_TRUE(noFurtherQuestion());
    for (Clip const* clip : unusableClips)
        EXPECT_EQ(timeline->clips.count(clip), 0u) << nameOf(clip).toStdString();
    for (Clip const* clip : usableClips)
        EXPECT_EQ(timeline->clips.count(clip), 1u) << nameOf(clip).toStdString();
}

TEST_F(LoadedProjectTest, KeptClipsStayBroken)
{
    BoxAnswerer const answer(BoxAnswerer::click("Keep"));
    ASSERT_TRUE(waitUntil([&answer] { return answer.answered; }));
    EXPECT_TRUE(noFurtherQuestion());
    for (Clip const* clip : unusableClips)
    {
        ASSERT_EQ(timeline->clips.count(clip), 1u);
        EXPECT_TRUE(clip->broken) << nameOf(clip).toStdString();
    }
    for (Clip const* clip : usableClips)
        EXPECT_FALSE(clip->broken) << nameOf(clip).toStdString();
}

// Why a file cannot be used, for a timeline that the test writes itself.
TEST(FileOpenHandlerUsabilityTest, AFileIsUnusableWhenItFailedOrLacksWhatItsClipPlays)
{
    using Usability = FileOpenHandler::Usability;
    QMainWindow window;
    FileOpenHandler handler(&window);
    Media::File::Track::Video picture;
    Media::File::Track::Audio sound;
    struct Case
    {
        char const* what;
        int clipType;
        bool opening;
        bool failed;
        bool withPicture;
        bool withSound;
        Usability expected;
    };
    Case const cases[] = {
        {"failed", Clip::VideoClip, false, true, true, true, FileOpenHandler::Failed},
        {"a picture clip of sound", Clip::VideoClip, false, false, false, true, FileOpenHandler::NoVideoForVideoClip},
        {"a sound clip of a picture", Clip::AudioClip, false, false, true, false, FileOpenHandler::NoAudioForAudioClip},
        {"still opening", Clip::VideoClip, true, false, false, false, FileOpenHandler::Usable},
        {"used by no clip", 0, false, false, false, false, FileOpenHandler::Usable},
        {"a picture clip of a picture", Clip::VideoClip, false, false, true, false, FileOpenHandler::Usable},
    };
    for (Case const& test : cases)
    {
        Media::File file;
        file.isOpening = test.opening;
        file.isFailed = test.failed;
        if (test.withPicture)
            file.videoTracks.push_back(&picture);
        if (test.withSound)
            file.audioTracks.push_back(&sound);
        Clip clip;
        clip.type = test.clipType;
        clip.file = &file;
        Timeline::Object document;
        if (test.clipType != 0)
            document.clips[&clip] = Timeline::ClipTiming();
        handler.setTimeline(&document);
        EXPECT_EQ(handler.resolve(&file), test.expected) << test.what;
        handler.setTimeline(nullptr);
    }
}

} // namespace
