/*
 * Follows files from the moment the timeline announces them until they prove usable or are
 * dropped. Additions and changes only schedule work for the next turn of the event loop, where
 * processOpening keeps the progress record up to date and processErrors deals with the files that
 * failed or don't fit their clips. Errors are looked at only when no observed file is still
 * opening. The timeline, its clips and the progress record are changed through the view base
 * classes, and the handler's slots do nothing without a timeline.
 */
#include "FileOpenHandler.h"

#include "Messages/Dialog.h"
#include "Progress/Object.h"
#include "Timeline/Object.h"
#include "Util/ScopedFlagInvert.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

// Set while the slot of that name runs, for every handler: the question box pumps events, which
// may bring the next call before the first has returned.
bool openingBusy = false;
bool errorsBusy = false;

QString handlerText(char const* text)
{
    return QCoreApplication::translate("FileOpenHandler", text);
}

} // namespace

FileOpenHandler::FileOpenHandler(QMainWindow* window)
    : Message::Details::Agent("FileOpenHandler")
    , QObject(window)
{
}

FileOpenHandler::~FileOpenHandler()
{
    // Removes a progress record still on show, whose texts live in this object.
    closeProgress();
}

// The old timeline has to be left, both as subscription and as observed record, before the pointer
// to it is overwritten. Files observed so far stay observed.
void FileOpenHandler::setTimeline(Timeline::Object const* document)
{
    if (timeline != nullptr)
    {
        Message::Subscriber<Timeline::FileAddingNotification>::unsubscribe(timeline);
        timelineForget(timeline);
    }
    timeline = document;
    if (timeline == nullptr)
        return;
    timelineObserve(timeline);
    Message::Subscriber<Timeline::FileAddingNotification>::subscribe(timeline);
}

// Renews only the title and the button of a record on show; the label is built again by the next
// showProgress.
void FileOpenHandler::retranslate()
{
    if (progress == nullptr)
        return;
    title = Types::String(handlerText("Analysing files"));
    cancelText = Types::String(handlerText("Cancel"));
    ProgressRecords::SetterChain chain(*this, progress);
    chain->title = &title;
    chain->cancelButtonText = &cancelText;
}

// The order of the tests matters. A failed file is unusable even without a timeline or a clip. A
// file still opening passes, since its track lists may not be filled yet. After that the first
// clip that doesn't fit decides: a video clip on a file with audio tracks alone gives
// NoVideoForVideoClip.
FileOpenHandler::Usability FileOpenHandler::resolve(Media::File const* file) const
{
    if (file->isFailed)
        return Failed;
    if (timeline == nullptr || file->isOpening)
        return Usable;
    for (auto const& [clip, timing] : timeline->clips)
    {
        if (clip == nullptr || clip->file != file)
            continue;
        if (clip->type == Timeline::Clip::VideoClip && file->videoTracks.empty())
            return NoVideoForVideoClip;
        if (clip->type == Timeline::Clip::AudioClip && file->audioTracks.empty())
            return NoAudioForAudioClip;
    }
    return Usable;
}

// The dialog shows as soon as a file is being analysed, also one that takes long to change.
void FileOpenHandler::notify(Timeline::FileAddingNotification const& notification)
{
    // A file announced twice is observed once.
    if (notification.file == nullptr || fileIsObserved(notification.file))
        return;
    fileObserve(notification.file);
    scheduleOpening();
}

// A project of many files changes them thousands of times while it opens: the changes of one
// turn of the event loop are looked at once, on the next.
void FileOpenHandler::fileChanged(Media::File const*, Media::File const*)
{
    if (changesScheduled)
        return;
    changesScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so that a change arriving during it, for instance while the
        // question box is open, schedules another look.
        changesScheduled = false;
        std::vector<Media::File const*> const files = observedFiles();
        bool const anyOpening = std::any_of(files.begin(), files.end(), [](auto file) { return file->isOpening; });
        if (!anyOpening)
            processErrors();
        processOpening();
    });
}

// A file the media controller dropped (as after a cancel) may have been the last one analysed.
void FileOpenHandler::fileRemoved(Media::File const*)
{
    scheduleOpening();
}

// Several calls within one turn lead to a single processOpening.
void FileOpenHandler::scheduleOpening()
{
    if (openingScheduled)
        return;
    openingScheduled = true;
    QTimer::singleShot(0, this, [this] {
        openingScheduled = false;
        processOpening();
    });
}

// Counts the observed files that no clip plays yet. With five such files, two of them opening, it
// calls showProgress(5, 2); once none is opening the record is closed, even if some files still
// wait for a clip.
void FileOpenHandler::processOpening()
{
    if (openingBusy || timeline == nullptr)
        return;
    Zanvel::Util::ScopedFlagInvert const busy(openingBusy);
    int pending = 0;
    int opening = 0;
    std::set<Media::File const*> const used = filesOfClips();
    for (Media::File const* file : observedFiles())
    {
        if (used.count(file) != 0)
            continue;
        ++pending;
        if (file->isOpening)
            ++opening;
    }
    if (opening > 0)
        showProgress(pending, opening);
    else
        closeProgress();
}

// Gathers all unusable files into one question. askToRemove is true when at least one of them is
// played by a clip, as only then is there something to take off the timeline.
void FileOpenHandler::processErrors()
{
    if (errorsBusy || timeline == nullptr)
        return;
    Zanvel::Util::ScopedFlagInvert const busy(errorsBusy);
    bool anyUnusable = false;
    bool askToRemove = false;
    std::set<Media::File const*> const used = filesOfClips();
    for (Media::File const* file : observedFiles())
    {
        if (resolve(file) == Usable)
            continue;
        anyUnusable = true;
        askToRemove = askToRemove || used.count(file) != 0;
    }
    if (!anyUnusable)
        return;
    bool const remove = Dialog::showHasFailedFiles(askToRemove);
    dropUnusable(remove);
}

// Looks for the unusable files again rather than taking a list from processErrors, because files
// and clips may have changed while the question was open.
void FileOpenHandler::dropUnusable(bool remove)
{
    std::set<Media::File const*> unusable;
    for (Media::File const* file : observedFiles())
    {
        if (resolve(file) != Usable)
            unusable.insert(file);
    }
    std::vector<Timeline::Clip const*> clips;
    if (timeline != nullptr)
    {
        for (auto const& [clip, timing] : timeline->clips)
        {
            if (clip != nullptr && unusable.count(clip->file) != 0)
                clips.push_back(clip);
        }
    }
    // Forgotten files are not observed any more, so the next processErrors doesn't ask about them
    // again.
    for (Media::File const* file : unusable)
        fileForget(file);
    if (clips.empty())
        return;
    // Kept clips stay on the timeline and are only marked broken.
    if (!remove)
    {
        for (Timeline::Clip const* clip : clips)
            clipChange(clip)->broken = true;
        return;
    }
    // The chain gathers all removals and sends them when it goes out of scope. Each clip is marked
    // broken in a change of its own before that.
    Timeline::Details::ObjectViewBase::SetterChain change(*this, timeline);
    for (Timeline::Clip const* clip : clips)
    {
        clipChange(clip)->broken = true;
        change->clips.erase(clip);
    }
}

// Reacts only to the handler's own record; a cancel of any other progress is ignored.
void FileOpenHandler::canceled(Progress::Object const* record)
{
    if (record != progress || timeline == nullptr)
        return;
    Timeline::FileAddCancelRequest cancel;
    cancel.target = timeline;
    publish(cancel);
    // The record goes once the dialog's cancel has been handled: the next add starts afresh.
    QTimer::singleShot(0, this, &FileOpenHandler::closeProgress);
}

// Returns a copied list, so a caller's loop isn't disturbed when records are added or forgotten
// meanwhile.
std::vector<Media::File const*> FileOpenHandler::observedFiles() const
{
    std::vector<Media::File const*> files;
    for (auto const& entry : FileRecords::records)
        files.push_back(entry.first);
    return files;
}

// Needs a timeline; both callers check for one first. A clip without a file adds null, which
// matches no observed file.
std::set<Media::File const*> FileOpenHandler::filesOfClips() const
{
    std::set<Media::File const*> files;
    for (auto const& [clip, timing] : timeline->clips)
    {
        if (clip != nullptr)
            files.insert(clip->file);
    }
    return files;
}

void FileOpenHandler::showProgress(int pending, int busy)
{
    // The first call creates the record and later ones only update it. The texts are members
    // because the record holds pointers to them, and they must outlast this call.
    if (progress == nullptr)
    {
        title = Types::String(handlerText("Analysing files"));
        cancelText = Types::String(handlerText("Cancel"));
        auto* const record = new Progress::Object;
        record->total = pending;
        record->title = &title;
        record->cancelButtonText = &cancelText;
        // Set before the record is added, so that canceled recognises it from the start.
        progress = record;
        ProgressRecords::doAdd(record, false);
    }
    label = Types::String(handlerText("Analysing file %1 of %2. Please Wait.").arg(pending - busy).arg(pending));
    ProgressRecords::SetterChain chain(*this, progress);
    // The files already analysed: 5 pending with 2 busy gives 3.
    chain->passed = pending - busy;
    chain->label = &label;
}

void FileOpenHandler::closeProgress()
{
    if (progress == nullptr)
        return;
    Progress::Object const* const record = progress;
    // Cleared before the removal, so a nested call finds no record and can't remove it twice.
    progress = nullptr;
    ProgressRecords::doRemove(record);
}
