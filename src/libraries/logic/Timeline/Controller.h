#pragma once

#include "Timeline/ClipMap.h"
#include "Timeline/ClipPathChangeRequest.h"
#include "Timeline/FileAddCancelRequest.h"
#include "Timeline/KeptOrder.h"
#include "Timeline/View.h"

#include "Message/Subscriber.h"
#include "Util/Scheduler.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>

#include <cstddef>
#include <cstdint>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Media {
class File;
} // namespace Media

namespace Timeline {

// The owner of every timeline document of the program. Every edit of a timeline reaches it as
// a proposed new content, which its edit rules correct before it is swapped in: the video
// track stays gap-free with its transitions in bounds, timings stay inside their sources,
// linked clips follow their masters and overlapping clips are spread over lines. Around each
// timeline it keeps what makes it playable: a composition engine that turns the clips into
// the ranges of a composition, one clip engine per clip that owns the clip record with its
// range and media sources, and a file engine that opens the media files clips need. It also
// answers the timeline's requests (files, clips, titles, transitions, splits, path changes)
// and makes clips from media files once they have opened. GUI thread only; other subsystems
// reach it only through messages.
class Controller
    : public QObject
    , protected View
    , protected Message::Subscriber<FileAddRequest, FileAddCancelRequest, TitleAddRequest, SplitRequest,
                                    TransitionAddRequest, ClipAddRequest, ClipPathChangeRequest>
{
    Q_OBJECT

public:
    class ClipEngine;
    class FileEngine;
    class CpstEngine;
    class EmptyEngine;
    struct RangeDesc;

    Controller();
    ~Controller() override;

    Controller(Controller const&) = delete;
    Controller& operator=(Controller const&) = delete;

    // Called by the file engine when a followed file opens or fails.
    void fileOpened(Media::File const* file);
    void fileFailed(Media::File const* file);
    // The composition of the timeline is rebuilt on its engine's next scheduled run.
    void invalidateComposition(Object const* timeline);
    // The timelines' composition pointers are brought in step with their engines later.
    void scheduleCpstUpdate();

    // The engine of a clip; null for a clip of no owned timeline.
    ClipEngine* clipEngine(Clip const* clip) const;

protected:
    // Owner side of the timelines.
    void addRequested(Object* timeline) override;
    void changeRequested(Object* timeline, Object* proposed) override;
    void removeRequested(Object* timeline) override;
    // Every change of an owned timeline.
    void timelineChanged(Object const* timeline, Object const* old, Object const* now) override;

    void notify(FileAddRequest const& request) override;
    void notify(FileAddCancelRequest const& request) override;
    void notify(TitleAddRequest const& request) override;
    void notify(SplitRequest const& request) override;
    void notify(TransitionAddRequest const& request) override;
    void notify(ClipAddRequest const& request) override;
    void notify(ClipPathChangeRequest const& request) override;

private:
    using TimelineChain = ObjectView::SetterChain;

    // Edit rules: sort an edit into added, changed and removed clips and correct the
    // proposed content.
    // The engines of added clips belong to `owner`, by default the current content.
    void processClipsAdded(Object const* current, Object const* proposed, Object const* owner = nullptr);
    void processClipsChanges(Object const* current, Object* proposed);
    // Drops the proposal's links of clips it lacks; whether a link makes a video clip follow a
    // master. `sameClips`: the proposal has the clips of the current content, on the video track
    // or off it as they were.
    bool checkLinks(Object const* current, Object* proposed, bool sameClips);
    void processClipsRemoved(Object const* previous, Object const* current);
    // The clips the edit kept map their sources from their new timings. Returns how many
    // clips of `timeline` `previous` lacks.
    std::size_t updateSources(Object const& timeline, Object const& previous);
    static void updateDuration(Object* proposed, Object const* current, Clip const* clip);
    // With `videoLaidOut`, the video track stands as its layout leaves it.
    void handleClipMoved(Object* proposed, Object const* current, Clip const* clip, bool videoLaidOut);
    void handleClipInserted(Object* proposed, Clip const* clip);
    void handleClipRemoved(Object* proposed, Object const* current, Clip const* clip);
    static void updateTiming(Object* timeline, Clip const* clip);
    // Deletes the engine of a clip that left and notes the files it may have been the last to
    // need: its own and the replacements that waited for it alone.
    void cleanup(Clip const* clip, std::vector<Media::File const*>& candidates);
    // Releases each file that no clip plays any more and no clip waits to be switched to.
    void releaseUnneeded(std::vector<Media::File const*> const& candidates);

    // Track layout: the placement rules of one track or one clip.
    // A master and one of its slaves.
    struct SlaveEntry
    {
        Clip const* master;
        Clip const* slave;
        // The slave's offset in the links the index was made of.
        long long offset;
        // Where the slave's timing lay among the clips of the document the index was made for;
        // past their end for a slave that document lacked.
        std::size_t place;
    };
    // By master, each master's slaves in identity order.
    using SlaveIndex = std::vector<SlaveEntry>;
    // The entries of one master's slaves in the index.
    using SlaveRange = std::pair<SlaveIndex::const_iterator, SlaveIndex::const_iterator>;
    static SlaveRange slavesOf(SlaveIndex const& index, Clip const* master);
    // The slave's timing in the document, null for a slave it lacks: where the index found it
    // while the document has it there still.
    static ClipTiming* slaveTimingIn(Object* timeline, SlaveEntry const& entry);
    void updateLayout(Object* timeline, int track);
    void layoutVideoTrack(Object* timeline);
    // A clip of a track with its timing in the document, and its start when the list was made.
    struct TrackStart
    {
        long long start;
        Clip const* clip;
        ClipTiming* timing;
    };
    // A track's clips by start, those that start together in clip order, as Object::trackTiming
    // lists them: one array, where a layout of a track of thousands makes no tree of it and
    // looks up no timing. The timings stay where they are while no clip comes or goes.
    using TrackStarts = std::vector<TrackStart>;
    static TrackStarts trackStarts(Object& timeline, int track);
    // Where the track ends, as Object::trackDuration has it.
    static long long trackEnd(TrackStarts const& starts);
    // Links the clip, whose timing is given, to the video clip it starts on. A link that stands
    // as it would be made is left as it is, and with it the links the document may share.
    static void updateMaster(Object* timeline, Clip const* clip, ClipTiming const& timing,
                             TrackStarts const& videoTrack);
    // Moves the master's `slaves` with it to where its timing, the master's own in the document,
    // now lies; `index` lists each master's slaves in identity order. With `linksStand` the
    // document has the links the index was made of, and the index's are read.
    static void alignSlaves(Object* timeline, Clip const* master, ClipTiming const& masterTiming, SlaveRange slaves,
                            SlaveIndex const& index, bool linksStand);
    static void alignSlavesOnce(Object* timeline, Clip const* master, ClipTiming const& masterTiming,
                                SlaveRange slaves, SlaveIndex const& index, bool linksStand,
                                std::set<Clip const*>& aligned);
    // The index of the document's links. It is kept with the links it was made of, and links
    // that still share their entries with them have it again.
    std::shared_ptr<SlaveIndex const> slaveIndex(Object* timeline);
    std::vector<std::uint32_t> const& slaveOrderOf(Object::Links const& links);
    // Takes the orders of the links and of the video track that layouts keep, so that the first
    // edit of a loaded timeline finds them taken.
    void takeLayoutOrders(Object* timeline);
    void updateEffects(Object const* current, Clip const* clip, ClipTiming const& timing);

    // Deferred work.
    void scheduledCpstUpdate();
    void scheduledClipAdd();
    void scheduledClipSourceUpdate();
    void scheduledClipSourceInit();

    // Makes the engine of a clip new to the timeline and lets it take the record over, with
    // its sources filled from `timing`.
    ClipEngine* adoptClip(Clip* clip, Object const* timeline, ClipTiming const& timing);
    // The clips made from one opened file in a batch.
    std::deque<Clip const*> makeFileClips(Object* proposed, Object const* timeline, Media::File const* file,
                                          QMap<int, long long>& nextPositions);
    // The owned timeline a deferred edit works on: `preferred` when it is owned, else the one
    // of lowest identity; null when the controller owns none.
    Object const* editedTimeline(Object const* preferred) const;
    void forgetPendingFile(Media::File const* file);

    QMap<Object const*, CpstEngine*> cpstEngines;
    ClipMap<ClipEngine*> clipEngines;
    // How many clip engines came or went: what a composition engine knows of their ranges holds
    // while the count stays.
    std::uint64_t engineTurnover = 0;
    // The orders the last layout took: the links by master, named by slave and master, and the
    // video track by start. GUI thread, like every layout.
    KeptOrder<std::pair<Clip const*, Clip const*>> slaveOrder;
    KeptOrder<Clip const*> videoTrackOrder;
    // The links the last slave index was made of, sharing their entries with the document that
    // had them, and the index. GUI thread.
    Object::Links indexedLinks;
    std::shared_ptr<SlaveIndex const> lastSlaveIndex;
    // The links the edit rules last checked, sharing their entries with the proposal that had
    // them, and whether they made a video clip follow a master then. GUI thread.
    struct CheckedLinks
    {
        Object::Links links;
        bool videoClipFollows = false;
    };
    CheckedLinks checkedLinks;
    FileEngine* fileEngine;
    QList<Media::File const*> pendingFiles;
    QMap<Media::File const*, long long> filePositions;
    QMap<Media::File const*, QPair<int, int>> fileTracks;
    QList<Media::File const*> filesToSelect;
    QMap<Media::File const*, QList<Clip const*>> sourceUpdates;
    // Files opened since their clips last got their sources.
    QSet<Media::File const*> openedFiles;
    Zanvel::Util::Scheduler<Controller> clipAddScheduler;
    Zanvel::Util::Scheduler<Controller> cpstUpdateScheduler;
    Zanvel::Util::Scheduler<Controller> clipSourceUpdateScheduler;
    Zanvel::Util::Scheduler<Controller> clipSourceInitScheduler;
};

} // namespace Timeline
