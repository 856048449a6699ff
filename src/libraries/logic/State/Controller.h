#pragma once

#include "State/View.h"

#include "Media/View.h"
#include "Timeline/View.h"
#include "Types/String.h"
#include "Util/Scheduler.h"
#include "serialize/SharedPictures.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QUndoCommand;
class QUndoStack;

namespace Media {
class File;
} // namespace Media

namespace Serialize {
class ObjectStorage;
} // namespace Serialize

namespace State {

// The keeper of everything known about the state of each timeline document beyond its
// content: where it is saved, its autosave copy, its undo history, its clipboard and its open
// transaction. It follows every timeline, answers the four state requests for any of them and
// publishes each document's state as the state records views ask for. Edits reach it as the
// changes of timelines and clips; those of one event-loop turn become one undo step. It names
// every clip and media file it meets by an id of its own, so that undo data and the clipboard
// never keep pointers to objects that are deleted and made again.
//
// An interrupted session is recovered through a document's state record: when the document
// appears, the autosave copy of the recent project, else that of a document never saved, is
// its autoSavePath; the window offers it and restores it with the SaveLoad action Restore (or
// Load of that very path). Only that copy, or one the controller wrote, loads as a copy: the
// document stays unsaved under the project's path. Any other file loads as a project, whatever
// its name, and no copy is ever written or removed where the user saved or opened a project.
// A save or autosave that fails leaves the old file and tells why in saveFailure.
//
// GUI thread only; every member is owned by that thread.
class Controller
    : public QObject
    , protected Timeline::View
    , protected State::View<Timeline::Object>
    , protected Media::View<Media::Video>
    , protected Media::View<Media::Audio>
{
    Q_OBJECT

public:
    class Engine;
    class LoadEngine;
    class MessageHelper;
    class ReorderCommand;
    class ClipCommand;
    struct Clipboard;
    struct PasteContext;

    using StateRecord = Object<Timeline::Object>;
    // Clip id to timing.
    using Timings = QMap<long long, Timeline::ClipTiming>;
    // Slave clip id to (master clip id, offset in ms).
    using Links = QMap<long long, QPair<long long, long long>>;
    // Milliseconds of a clock that never goes back.
    using Clock = std::function<long long()>;

    // The strings and pictures of objects the controller read; shared by the objects read
    // together.
    using Storage = std::shared_ptr<Serialize::ObjectStorage>;

    // What the controller keeps of one clip: while it lies in a document, the clip itself;
    // while it is removed, its snapshot and the id of its media file. It lives while its clip
    // lies in a followed document or an undo step or the clipboard refers to it.
    struct ClipInfo
    {
        // References held by undo steps and the clipboard.
        long long refCount = 0;
        long long id = 0;
        // Set when the clip is removed; 0 for a clip without a file.
        long long fileId = 0;
        Timeline::Clip const* clip = nullptr;
        QByteArray archive;
        Serialize::Pictures images;
        // The live clip was made anew from the snapshot and has not changed since, so the
        // snapshot, kept until then, serves its next removal.
        bool snapshotCurrent = false;
        // What the live clip and the parts it holds were read into, while it holds them.
        std::vector<Storage> storages;
    };

    // What the controller keeps of one media file: the file while a clip plays it, else its
    // snapshot.
    struct FileInfo
    {
        long long id = 0;
        Media::File const* file = nullptr;
        QByteArray archive;
        Serialize::Pictures images;
        // What the live file was read into, when the controller read it.
        Storage storage;
    };

    explicit Controller(Clock clock = steadyClock());
    ~Controller() override;

    Controller(Controller const&) = delete;
    Controller& operator=(Controller const&) = delete;

    static Clock steadyClock();

    // The autosave naming, with the projects folder of the settings.
    static Types::String savePath2autoSavePath(QString const& savePath);
    static Types::String autoSavePath2savePath(QString const& autoSavePath);

    // Null for a timeline the controller does not follow.
    QUndoStack* undoStack(Timeline::Object const* timeline) const;

    // The most recent project, set by the program entry; the autosave copy beside it is
    // offered to the first document.
    Types::String recentProjectPath;

public slots:
    // Writes the autosave copy of every document whose changes are 10 s or more newer than
    // its last autosave.
    void periodic();

protected:
    // Documents and their formats.
    using Timeline::View::timelineChanged;
    void timelineAdded(Timeline::Object const* document) override;
    void timelineChanged(Timeline::Object const* document, Timeline::Object const* previous) override;
    void timelineRemoved(Timeline::Object const* document) override;
    using Timeline::View::clipChanged;
    void clipChanged(Timeline::Clip const* clip, Timeline::Clip const* old) override;
    using Media::View<Media::Video>::videoChanged;
    void videoChanged(Media::Video const* video, Media::Video const* old) override;
    using Media::View<Media::Audio>::audioChanged;
    void audioChanged(Media::Audio const* audio, Media::Audio const* old) override;

    // Owner side of the state records.
    void addRequested(StateRecord* record) override;
    void removeRequested(StateRecord* record) override;
    void changeRequested(StateRecord* record, StateRecord* value) override;

private:
    using StateRecordView = Message::View<StateRecord>;

    Engine* engine(Timeline::Object const* document) const;

    // Undo steps, transactions and the published state.
    QUndoCommand* scheduledCommand(Timeline::Object const* document);
    void commitScheduledCommands();
    void markAsDirty(Timeline::Object const* document);
    void changeSaveState(Timeline::Object const* document, QString const& path, bool saved, bool autoSaved);
    void updateState(Timeline::Object const* document);
    void syncSlaveStates(Engine& engine);
    void undo(Timeline::Object const* document);
    void redo(Timeline::Object const* document);
    void nodo(Timeline::Object const* document);
    void flushUndoStack(Engine& engine);
    void transactionStart(Timeline::Object const* document);
    void transactionCommit(Timeline::Object const* document);
    void transactionRollback(Timeline::Object const* document);

    // Files.
    void save(Timeline::Object const* document, QString const& path);
    void load(Timeline::Object const* document, QString const& path);
    void restore(Timeline::Object const* document);
    void prepare(Timeline::Object const* document);
    void ready(Timeline::Object const* document);
    void flush(Timeline::Object const* document);
    void autoSaveNow(Timeline::Object const* document);
    // Puts what a finished load read into the document; the document takes the clips over.
    // `copy` tells a load of the document's own autosave copy from that of a project file.
    void applyLoad(Timeline::Object const* document, QString const& path, Timeline::Object const& loaded, bool copy);
    void probeAutoSave(Engine& engine);
    void autoSave(Engine& engine, long long now);
    // Tells the window why a save or autosave failed.
    void reportSaveFailure(Engine& engine, QString const& failure);
    void loadEngineEnded(LoadEngine* loadEngine);
    // Removes an autosave copy, unless the user saved to or opened a file at that path.
    void removeCopy(QString const& path);
    bool isUserFile(QString const& path) const;
    void rememberUserFile(QString const& path);

    // Clip and file records.
    ClipInfo& clipRecord(Timeline::Clip const* clip);
    FileInfo& fileRecord(Media::File const* file);
    ClipInfo& rememberClip(Timeline::Clip const* clip);
    FileInfo& rememberFile(Media::File const* file);
    void slaughterClip(Timeline::Clip const* clip);
    void slaughterFile(Media::File const* file);
    Timeline::Clip* raiseClip(long long id, Timeline::Object const* document, Storage const& storage);
    Media::File* raiseFile(long long id, Storage const& storage);
    void forgetClip(long long id);
    void forgetFile(long long id);
    void cleanupFileInfos();
    void retainClip(long long id);
    void releaseClip(long long id);
    // Forgets the record of a removed clip that nothing refers to any more.
    void forgetIfUnused(long long id);
    // A file no clip of a followed document plays any more leaves its record as a snapshot.
    void fileLeft(Media::File const* file);
    bool isPlayed(Media::File const* file) const;
    // A live clip changed: a snapshot kept for it no longer describes it.
    void dropSnapshotOf(Timeline::Clip const* clip);

    // Storages. A storage lives while an object read into it lies in a followed document;
    // one its objects left goes on a later turn of the event loop (tidyUp), after the change
    // that took them out has reached every observer and their owners have deleted them.
    // The clip, when the document holds it, keeps the storage, and so does its file when the
    // controller has not read that file.
    void holdStorage(Timeline::Object const* document, Timeline::Clip const* clip, Storage const& storage);
    // Every clip of the document and its file keep the storage they were loaded into.
    void shareStorage(Timeline::Object const* document, Storage storage);
    void retire(Storage storage);
    // The file records no clip record or live clip refers to are forgotten in one pass on a
    // later turn, however many clip records are forgotten before it.
    void forgetUnusedFilesLater();
    void scheduleTidyUp();
    void tidyUp();
    // Gives the document's history the length the settings allow; its stack must be empty.
    static void limitHistory(Engine& engine);

    // Reorder steps.
    void recordReorder(Timeline::Object const* document, Timeline::Object const* previous);
    void reorder(Timeline::Object const* document, Timings const& from, Timings const& to, Links const& linksFrom,
                 Links const& linksTo);

    // Clip steps.
    void clip(long long id, Timeline::Clip const* applying, QMap<void const*, QByteArray> const& transitions,
              QMap<void const*, QByteArray> const& overlays, QMap<void const*, QByteArray> const& beats,
              QList<QByteArray> const& effects);
    void keepParts(long long id, Storage const& storage, bool replacedAll);

    // The clipboard.
    void copy(Timeline::Object const* document);
    void cut(Timeline::Object const* document);
    void paste(Timeline::Object const* document, long long position);
    void clearClipboard(Engine& engine);
    void pasteSubtree(long long id, long long masterId, PasteContext& context);
    void pasteNode(long long id, long long masterId, PasteContext& context);
    Timeline::Clip* pastedClip(long long id, Clipboard const& clipboard, Serialize::ObjectStorage& storage);

    Clock clock;
    std::unique_ptr<MessageHelper> messageHelper;
    QMap<Timeline::Object const*, Engine*> engines;
    // Engines of removed documents waiting for their deletion by the event loop.
    QList<QPointer<Engine>> retiredEngines;
    QList<QPointer<LoadEngine>> loadEngines;
    Zanvel::Util::Scheduler<Controller> scheduler;
    Zanvel::Util::Scheduler<Controller> tidyScheduler;
    bool tidyUpScheduled = false;
    bool unusedFilesPending = false;
    // Set while the controller applies or commits undo data: the changes it causes are not
    // recorded again.
    bool committing = false;
    long long nextClipId = 1;
    long long nextFileId = 1;
    QMap<long long, ClipInfo> clipInfos;
    QMap<Timeline::Clip const*, ClipInfo*> clipInfoByClip;
    QMap<long long, FileInfo> fileInfos;
    QMap<Media::File const*, FileInfo*> fileInfoByFile;
    // The project files the user saved to or opened in this run, as clean absolute paths: no
    // autosave copy is written or removed at any of them, whatever their names.
    QSet<QString> userFiles;
    // Storages whose objects left; dropped by tidyUp.
    std::vector<Storage> retiredStorages;
};

} // namespace State
