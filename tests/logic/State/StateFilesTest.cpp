#include "StateTestSupport.h"
#include "ZipFiles.h"

#include "Project/Bundle.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace StateTest;
using Timeline::Clip;

// What one clip of a project file plays.
struct ClipSpec
{
    QString file;
    long long start;
    long long duration;
    QString original = QString();
    QString stabilized = QString();
};

// A project as written: one media file record per distinct path, shared by its clips.
class ProjectDraft
{
public:
    explicit ProjectDraft(std::vector<ClipSpec> const& specs)
    {
        for (ClipSpec const& spec : specs)
        {
            Media::File*& file = files[spec.file];
            if (file == nullptr)
            {
                file = new Media::File;
                file->path = text(spec.file);
                file->length = 20000;
                file->videoTracks.push_back(new Media::File::Track::Video);
            }
            auto* const clip = new Clip;
            clip->type = Clip::VideoClip;
            clip->sourceDuration = 20000;
            clip->file = file;
            clip->name = text(QFileInfo(spec.file).fileName());
            clip->pathOriginal = text(spec.original.isEmpty() ? spec.file : spec.original);
            clip->pathStabilized = spec.stabilized.isEmpty() ? nullptr : text(spec.stabilized);
            Timeline::ClipTiming timing;
            timing.track = Timeline::VideoTrack;
            timing.timestamp = spec.start;
            timing.duration = spec.duration;
            timing.sourceDuration = 20000;
            document.clips[clip] = timing;
        }
        document.width = 1280;
        document.height = 720;
    }

    ~ProjectDraft()
    {
        for (auto const& entry : document.clips)
            delete entry.first;
        for (Media::File* file : files)
            FileOwner::destroy(file);
    }

    ProjectDraft(ProjectDraft const&) = delete;
    ProjectDraft& operator=(ProjectDraft const&) = delete;

    void write(QString const& path) const
    {
        ASSERT_TRUE(State::WriteBundle(path, &document));
    }

    QByteArray archive() const
    {
        QByteArray xml;
        QMap<QString, QByteArray> images;
        State::WriteBundle(xml, images, &document);
        return xml;
    }

    Document document;

private:
    Types::String const* text(QString const& value)
    {
        strings.push_back(std::make_unique<Types::String>(value));
        return strings.back().get();
    }

    QMap<QString, Media::File*> files;
    std::vector<std::unique_ptr<Types::String>> strings;
};

class StateFiles : public DocumentState
{
protected:

    QString missing(QString const& name) const
    {
        return settings.path("gone/" + name);
    }

    std::vector<QString> filePaths(Document const* document) const
    {
        std::vector<QString> paths;
        for (Clip const* clip : videoTrack(document))
            paths.push_back(clip->file != nullptr && clip->file->path != nullptr ? QString(*clip->file->path) : QString());
        return paths;
    }

    // Loads the file as the window does, answering through the observer, and lets the load end.
    void loadAndFinish(StateWatcher& watcher, Document const* document, QString const& path)
    {
        watcher.load(document, path);
        ASSERT_NE(observer.current(), nullptr);
        observer.finish();
        pumpAWhile();
    }

    LoadObserver observer;
};

// The autosave names: a hidden copy beside its project that no dialog offers, never the
// project's own name, and every project comes back from its copy's name; a name that is no
// copy's stays as it is, whatever it says.
TEST_F(StateFiles, AutoSaveNamesNeverEqualTheProjectAndLeadBackToIt)
{
    QString const projects = settings.projects();
    struct Case
    {
        QString savePath;
        QString autoSavePath;
    };
    Case const cases[] = {
        {"/a/b/trip.pelproj", "/a/b/.trip.pelproj.autosave"},
        {"", projects + "/.autosave"},
        {"/a/b/trip.PELPROJ", "/a/b/.trip.PELPROJ.autosave"},
        {"/a/b/trip", "/a/b/.trip.autosave"},
        {"/a/b/.autosave", "/a/b/..autosave.autosave"},
        {"/a/b/trip.autosave.pelproj", "/a/b/.trip.autosave.pelproj.autosave"},
        {"trip.pelproj", ".trip.pelproj.autosave"},
    };
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.savePath.toStdString());
        Types::String const name = State::Controller::savePath2autoSavePath(row.savePath);
        EXPECT_EQ(QString(name), row.autoSavePath);
        EXPECT_NE(QString(name), row.savePath);
        EXPECT_FALSE(name.endsWith(".pelproj"));
        EXPECT_EQ(QString(State::Controller::autoSavePath2savePath(name)), row.savePath);
    }
    EXPECT_EQ(QString(State::Controller::autoSavePath2savePath("/any/folder/.autosave")), QString());
    for (QString const project : {"/a/b/trip.pelproj", "/a/b/trip.autosave.pelproj", "/a/b/autosave.pelproj", "/a/.b"})
        EXPECT_EQ(QString(State::Controller::autoSavePath2savePath(project)), project);
}

// A changed document is written 10 s after its last autosave, not 9; edits 3 s apart give one.
TEST_F(StateFiles, AutoSaveWaitsTenSecondsAndWritesOnceForEditsInBetween)
{
    Document const* const document = emptyTimeline();
    StateWatcher watcher;
    watcher.follow(document);
    QString const copy = settings.projects() + "/.autosave";

    edit(document);
    time.advance(9999);
    state->periodic();
    EXPECT_FALSE(watcher.record.isAutoSaved);
    time.advance(1);
    state->periodic();
    EXPECT_TRUE(watcher.record.isAutoSaved);
    EXPECT_TRUE(QFileInfo(copy).isFile());
    EXPECT_FALSE(QFileInfo(copy + ".tmp").exists());
    state->periodic();

    QFile::remove(copy);
    time.advance(5000);
    edit(document);
    time.advance(3000);
    state->periodic();
    edit(document);
    time.advance(1999);
    state->periodic();
    EXPECT_FALSE(QFileInfo(copy).exists());
    time.advance(1);
    state->periodic();
    EXPECT_TRUE(QFileInfo(copy).isFile());
    QFile::remove(copy);
    time.advance(10000);
    state->periodic();
    EXPECT_FALSE(QFileInfo(copy).exists()) << "nothing changed since";
}

// Asked for, the copy is written at once, but only of changes it lacks; the ten seconds then
// count from that copy.
TEST_F(StateFiles, AnAutoSaveAskedForIsWrittenAtOnceOnlyWhenSomethingChanged)
{
    Document const* const document = emptyTimeline();
    StateWatcher watcher;
    watcher.follow(document);
    QString const copy = settings.projects() + "/.autosave";

    watcher.saveLoad(document, SaveLoad::AutoSave);
    EXPECT_FALSE(QFileInfo(copy).exists()) << "nothing to keep";
    edit(document);
    time.advance(10);
    watcher.saveLoad(document, SaveLoad::AutoSave);
    EXPECT_TRUE(watcher.record.isAutoSaved);
    ASSERT_TRUE(QFileInfo(copy).isFile());
    EXPECT_EQ(StateWatcher::text(watcher.record.autoSavePath), copy);

    QFile::remove(copy);
    watcher.saveLoad(document, SaveLoad::AutoSave);
    EXPECT_FALSE(QFileInfo(copy).exists()) << "the copy already holds every change";
    edit(document);
    time.advance(9999);
    state->periodic();
    EXPECT_FALSE(QFileInfo(copy).exists());
}

// A folder that can not be written: a save there changes nothing, and an autosave there is
// not counted and is tried again once the folder can be written.
TEST_F(StateFiles, WritesThatFailChangeNoFileAndNoFlag)
{
    QString const blocker = media("blocker");
    Document const* const document = emptyTimeline();
    StateWatcher watcher;
    watcher.follow(document);
    edit(document);
    time.advance(10000);
    state->periodic();
    QString const copy = settings.projects() + "/.autosave";
    ASSERT_TRUE(QFileInfo(copy).isFile());
    edit(document);

    watcher.save(document, blocker + "/trip.pelproj");
    EXPECT_TRUE(QFileInfo(copy).isFile()) << "the copy may be the only one of the work";
    EXPECT_FALSE(watcher.record.isSaved);
    EXPECT_EQ(watcher.record.savePath, nullptr);
    EXPECT_EQ(StateWatcher::text(watcher.record.autoSavePath), copy);

    QByteArray const before = ProjectTest::readFile(copy);
    Settings::setProjectPath(blocker + "/projects");
    time.advance(10000);
    state->periodic();
    EXPECT_FALSE(watcher.record.isAutoSaved);
    EXPECT_EQ(StateWatcher::text(watcher.record.autoSavePath), copy);
    EXPECT_EQ(ProjectTest::readFile(copy), before);

    Settings::setProjectPath(settings.projects());
    time.advance(10000);
    state->periodic();
    EXPECT_TRUE(watcher.record.isAutoSaved);
    EXPECT_NE(ProjectTest::readFile(copy), before);
}

// Loading a project file: the document takes its clips and formats, is saved under its path
// and starts with no history.
TEST_F(StateFiles, LoadingAProjectReplacesTheContentWithoutHistory)
{
    QString const first = media("first.mov");
    QString const bundle = settings.path("trip.pelproj");
    {
        ProjectDraft draft({{first, 0, 4000}, {first, 4000, 2000}});
        draft.write(bundle);
    }
    Document const* const document = documentWith({1000});
    StateWatcher watcher;
    watcher.follow(document);
    edit(document);
    nextTurn();
    ASSERT_TRUE(watcher.record.canUndo);

    loadAndFinish(watcher, document, bundle);
    EXPECT_EQ(observer.removals, 1);
    ASSERT_EQ(videoTrack(document).size(), 2u);
    EXPECT_EQ(filePaths(document), (std::vector<QString>{first, first}));
    EXPECT_EQ(starts(document, videoTrack(document)), (std::vector<long long>{0, 4000}));
    EXPECT_EQ(document->width, 1280);
    EXPECT_EQ(StateWatcher::text(watcher.record.savePath), bundle);
    EXPECT_TRUE(watcher.record.isSaved);
    EXPECT_TRUE(watcher.record.isAutoSaved);
    nextTurn();
    EXPECT_FALSE(watcher.record.canUndo);
    EXPECT_EQ(state->undoStack(document)->count(), 0);
}

// Bundles that can not be loaded fail the load and leave the document as it was, whatever
// their reading throws.
TEST_F(StateFiles, UnreadableBundlesFailAndLeaveTheDocumentAlone)
{
    QString const first = media("first.mov");
    ProjectDraft draft({{first, 0, 4000}});
    QByteArray const xml = draft.archive();
    QString const bundle = settings.path("broken.pelproj");
    QByteArray const versions = ProjectTest::versionFile("10");
    Media::File otherRoot;
    struct Case
    {
        char const* name;
        std::function<void()> make;
        bool obsolete;
    };
    Case const cases[] = {
        {"no bundle (version 0)", [&] { ProjectTest::writeFile(bundle, "plain text"); }, false},
        {"the legacy format (version 1)",
         [&] {
             QByteArray legacy;
             QDataStream stream(&legacy, QIODevice::WriteOnly);
             stream << QStringLiteral("v0.0001") << QStringLiteral("old content");
             ProjectTest::writeFile(bundle, legacy);
         },
         true},
        {"version 11", [&] { ProjectTest::writeZip(bundle, {{"versions.xml", ProjectTest::versionFile("11")}, {"project.xml", xml}}); }, false},
        {"damaged XML", [&] { ProjectTest::writeZip(bundle, {{"versions.xml", versions}, {"project.xml", xml.left(xml.size() / 2)}}); }, false},
        {"an unregistered type",
         [&] {
             QByteArray renamed = xml;
             renamed.replace("Timeline::Clip", "Timeline::Clop");
             ProjectTest::writeZip(bundle, {{"versions.xml", versions}, {"project.xml", renamed}});
         },
         false},
        {"a root that is no timeline", [&] { ASSERT_TRUE(State::WriteBundle(bundle, &otherRoot)); }, false},
        {"a stabilized clip without its original",
         [&] {
             ProjectDraft stabilized({{first, 0, 4000, QString(), first}});
             const_cast<Clip*>(stabilized.document.clips.begin()->first)->pathOriginal = nullptr;
             stabilized.write(bundle);
         },
         false},
    };
    Document const* const document = documentWith({1000, 2000});
    std::vector<Clip const*> const clips = videoTrack(document);
    StateWatcher watcher;
    watcher.follow(document);
    for (Case const& row : cases)
    {
        SCOPED_TRACE(row.name);
        QFile::remove(bundle);
        row.make();
        observer.published.clear();
        watcher.load(document, bundle);
        ASSERT_FALSE(observer.published.empty());
        LoadRecord const& first = observer.published.front();
        EXPECT_TRUE(first.isStarted);
        EXPECT_TRUE(first.isFailed);
        EXPECT_EQ(first.isObsolete, row.obsolete);
        EXPECT_TRUE(first.invalidPath2updatedPath.empty());
        observer.finish();
        pumpAWhile();
        EXPECT_EQ(observer.current(), nullptr);
        EXPECT_EQ(videoTrack(document), clips);
        EXPECT_EQ(watcher.record.savePath, nullptr);
    }
}

// Two clips of one missing file ask once; the replacement reaches both clips and their file,
// and a replacement left empty keeps the missing path instead of clearing it.
TEST_F(StateFiles, MissingFilesAreListedOnceAndReplaced)
{
    QString const gone = missing("gone.mov");
    QString const other = missing("other.mov");
    QString const found = media("found.mov");
    QString const bundle = settings.path("trip.pelproj");
    {
        ProjectDraft draft({{gone, 0, 4000}, {gone, 4000, 2000}, {other, 6000, 1000}});
        draft.write(bundle);
    }
    Document const* const document = emptyTimeline();
    StateWatcher watcher;
    watcher.follow(document);
    watcher.load(document, bundle);
    ASSERT_NE(observer.current(), nullptr);
    std::vector<QString> paths = observer.missingPaths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<QString>{gone, other}));

    observer.replace(gone, found);
    observer.replace(other, "");
    for (auto const& entry : observer.current()->invalidPath2updatedPath)
        ASSERT_NE(entry.second, nullptr);
    observer.finish();
    pumpAWhile();
    EXPECT_EQ(filePaths(document), (std::vector<QString>{found, found, other}));
    std::vector<Clip const*> const clips = videoTrack(document);
    EXPECT_EQ(QString(*clips[0]->pathOriginal), found);
    EXPECT_EQ(QString(*clips[0]->name), "found.mov");
    EXPECT_EQ(QString(*clips[2]->pathOriginal), other);
}

// A clip of a stabilized copy that is gone plays its original, with a warning; an original
// that is gone is asked for.
TEST_F(StateFiles, MissingStabilizedCopiesFallBackToTheOriginal)
{
    QString const original = media("shaky.mov");
    QString const copy = missing("steady.mov");
    QString const bundle = settings.path("trip.pelproj");
    {
        ProjectDraft draft({{copy, 0, 4000, original, copy}});
        draft.write(bundle);
    }
    Document const* const document = emptyTimeline();
    StateWatcher watcher;
    watcher.follow(document);
    LogCapture capture(0);
    watcher.load(document, bundle);
    ASSERT_NE(observer.current(), nullptr);
    EXPECT_TRUE(observer.current()->invalidPath2updatedPath.empty());
    std::vector<std::string> const warnings = capture.texts(google::GLOG_WARNING);
    std::string const expected = "Stabilized file " + copy.toStdString() + " missing. Replace with original one";
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), expected), warnings.end());
    observer.finish();
    pumpAWhile();
    EXPECT_TRUE(observer.lastStabilizedFilesMissing);
    EXPECT_EQ(filePaths(document), (std::vector<QString>{original}));
}

// An aborted load deletes what it read and leaves the document as it was.
TEST_F(StateFiles, AnAbortedLoadLeavesTheDocumentAsItWas)
{
    QString const bundle = settings.path("trip.pelproj");
    {
        ProjectDraft draft({{missing("gone.mov"), 0, 4000}});
        draft.write(bundle);
    }
    Document const* const document = documentWith({1000, 2000});
    std::vector<Clip const*> const clips = videoTrack(document);
    StateWatcher watcher;
    watcher.follow(document);
    watcher.load(document, bundle);
    observer.abort();
    observer.finish();
    pumpAWhile();
    EXPECT_EQ(observer.removals, 1);
    EXPECT_EQ(videoTrack(document), clips);
    EXPECT_EQ(watcher.record.savePath, nullptr);
}

// A load whose document goes first names it no more: its record is detached, and the load
// ends, logged as it goes, without reaching the document.
TEST_F(StateFiles, ALoadWhoseDocumentGoesFirstNamesItNoMore)
{
    QString const bundle = settings.path("trip.pelproj");
    {
        ProjectDraft draft({{missing("gone.mov"), 0, 4000}});
        draft.write(bundle);
    }
    Document const* const document = emptyTimeline();
    StateWatcher watcher;
    watcher.follow(document);
    watcher.load(document, bundle);
    ASSERT_NE(observer.current(), nullptr);
    LogCapture capture(0);
    remove(document);
    EXPECT_EQ(observer.current()->target, nullptr);
    observer.finish();
    pumpAWhile();
    EXPECT_EQ(observer.removals, 1);
}

// The copy of a saved project found at the start is restored unsaved under the project's
// path and stays on disk until the work is saved; the copy of a never-saved document, found
// for a new document and loaded as the window does, leaves the path empty.
TEST_F(StateFiles, RestoredCopiesStayUntilTheWorkIsSaved)
{
    QString const trip = settings.path("trip.pelproj");
    QString const tripCopy = settings.path(".trip.pelproj.autosave");
    QString const first = media("first.mov");
    {
        ProjectDraft draft({{first, 0, 4000}});
        draft.write(tripCopy);
    }
    state->recentProjectPath = Types::String(trip);
    Document const* const document = emptyTimeline();
    StateWatcher watcher;
    watcher.follow(document);
    ASSERT_EQ(StateWatcher::text(watcher.record.autoSavePath), tripCopy);

    watcher.saveLoad(document, SaveLoad::Restore);
    observer.finish();
    pumpAWhile();
    EXPECT_EQ(videoTrack(document).size(), 1u);
    EXPECT_EQ(StateWatcher::text(watcher.record.savePath), trip);
    EXPECT_EQ(StateWatcher::text(watcher.record.autoSavePath), tripCopy);
    EXPECT_FALSE(watcher.record.isSaved);
    EXPECT_TRUE(watcher.record.isAutoSaved);
    EXPECT_TRUE(QFileInfo(tripCopy).isFile());

    watcher.save(document, trip);
    EXPECT_FALSE(QFileInfo(tripCopy).exists());

    QString const never = settings.projects() + "/.autosave";
    QFile::copy(trip, never);
    Document const* const unsaved = emptyTimeline();
    StateWatcher unsavedWatcher;
    unsavedWatcher.follow(unsaved);
    ASSERT_EQ(StateWatcher::text(unsavedWatcher.record.autoSavePath), never);
    loadAndFinish(unsavedWatcher, unsaved, never);
    EXPECT_EQ(unsavedWatcher.record.savePath, nullptr);
    EXPECT_FALSE(unsavedWatcher.record.isSaved);
    EXPECT_TRUE(QFileInfo(never).isFile());
}

// A finished load whose deferred end never came is dropped when the controller goes, without
// touching the document.
TEST_F(StateFiles, PendingLoadsAreDiscardedAtShutdown)
{
    QString const bundle = settings.path("trip.pelproj");
    {
        ProjectDraft draft({{media("first.mov"), 0, 4000}});
        draft.write(bundle);
    }
    Document const* const document = documentWith({1000});
    std::vector<Clip const*> const clips = videoTrack(document);
    {
        StateWatcher watcher;
        watcher.follow(document);
        watcher.load(document, bundle);
        observer.finish();
    }
    state.reset();
    EXPECT_EQ(observer.removals, 1);
    EXPECT_EQ(videoTrack(document), clips);
    pumpAWhile();
    EXPECT_EQ(videoTrack(document), clips);
}

} // namespace
