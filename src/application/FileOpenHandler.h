#pragma once

#include "Media/View.h"
#include "Progress/View.h"
#include "Timeline/Details/ClipViewBase.h"
#include "Timeline/Details/ObjectViewBase.h"
#include "Timeline/FileAddCancelRequest.h"
#include "Timeline/FileAddingNotification.h"
#include "Types/String.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QObject>

#include <set>
#include <vector>

class QMainWindow;

// Watches the media files the project's timeline adds. While files are being analysed it
// shows "Analysing files" with a count and a Cancel button (through a progress record); once
// all have finished it asks once whether to remove the files that cannot be used from the
// project or keep them, marks their clips broken and, on "Remove", takes the clips off the
// timeline in one change. Cancel drops the files still waiting and closes the dialog; the next
// add gets a fresh one. GUI thread only.
class FileOpenHandler
    : public QObject
    , protected Media::View<Media::File>
    , protected Timeline::Details::ObjectViewBase
    , protected Timeline::Details::ClipViewBase
    , protected Progress::View
    , protected Message::Subscriber<Timeline::FileAddingNotification>
    , protected Message::Publisher<Timeline::FileAddCancelRequest>
{
    Q_OBJECT

public:
    // Why a file cannot be used; Usable for a file that can, is still opening or has no clip.
    enum Usability
    {
        Usable = 0,
        NoVideoForVideoClip = 1,
        NoAudioForAudioClip = 2,
        Failed = 3,
    };

    explicit FileOpenHandler(QMainWindow* window);
    ~FileOpenHandler() override;

    // Follows the timeline's file adds; null for none. The timeline is not owned.
    void setTimeline(Timeline::Object const* timeline);
    void retranslate();

    Usability resolve(Media::File const* file) const;

public slots:
    void processOpening();
    void processErrors();

protected:
    void notify(Timeline::FileAddingNotification const& notification) override;

    using Media::View<Media::File>::fileChanged;
    using Media::View<Media::File>::fileRemoved;
    void fileChanged(Media::File const* file, Media::File const* old) override;
    void fileRemoved(Media::File const* file) override;

    using Progress::View::canceled;
    void canceled(Progress::Object const* progress) override;

private:
    using FileRecords = Media::View<Media::File>;
    using ProgressRecords = Progress::Details::ObjectViewBase;

    std::vector<Media::File const*> observedFiles() const;
    // The files that clips of the timeline play.
    std::set<Media::File const*> filesOfClips() const;
    void scheduleOpening();
    void showProgress(int pending, int busy);
    void closeProgress();
    void dropUnusable(bool remove);

    Timeline::Object const* timeline = nullptr;
    Progress::Object const* progress = nullptr;
    // Set while a look at the files waits for the next turn of the event loop.
    bool openingScheduled = false;
    bool changesScheduled = false;
    // The texts the progress record points to while it is sent.
    Types::String title;
    Types::String cancelText;
    Types::String label;
};
