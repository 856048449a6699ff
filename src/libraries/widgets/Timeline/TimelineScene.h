#pragma once

#include "Timeline/SettledItems.h"
#include "Timeline/SnapAnchors.h"
#include "Timeline/SpanIndex.h"
#include "Timeline/Sticky/StepMaker.h"

#include "Capture/AudioView.h"
#include "Composition/View.h"
#include "Media/Time.h"
#include "Ruler/View.h"
#include "State/View.h"
#include "Timeline/ClipMap.h"
#include "Timeline/KeptOrder.h"
#include "Timeline/TrackType.h"
#include "Timeline/View.h"

#include "Types/String.h"

#include <boost/function.hpp>

#include <QGraphicsScene>
#include <QList>
#include <QMap>
#include <QMargins>
#include <QMarginsF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class DroppedFilesScan;
class QAction;
class QGraphicsLineItem;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QMenu;
class StickyArea;
class StickyCompositeArea;
class TimelineGraphicsView;
class VideoTrackShifts;

// The graphics scene of the timeline editor: one timeline document shown as clip items on
// tapes, one tape per track, with a header left of each tape, the play head, and the picture
// that invites the user to add media while the document is empty.
//
// Scene x is timeline time in milliseconds and scene y view pixels; the view scales x only.
// Tapes that grow upward (overlay, then titles) lie above y 0, the others below it.
//
// The scene is a view of the document and its clips, of the document's composition (for the
// play head), of voice-over recordings, of the time ruler and of the document state. An edit
// moves only the items while it runs; at its end the whole arrangement goes into one change of
// the document (exportToModel), and the scene follows the change that the model announces.
// GUI thread only.
class TimelineScene
    : public QGraphicsScene
    , public Timeline::View
    , public Capture::AudioView
    , public Composition::View
    , public Ruler::View
    , public State::View<Timeline::Object>
{
    Q_OBJECT

public:
    // The empty tag base of every timeline item type; items are told apart by dynamic_cast.
    template <class T>
    class BaseItem
    {
    };

    class ClipItem;
    class VideoClipItem;
    class AudioClipItem;
    class TitleClipItem;
    class FakeAudioClipItem;
    class ResizeDecoration;
    class EffectsIndicator;
    class TransitionItem;
    class LinkItem;
    class MarkerItem;
    class PlaceholderItem;
    class PlaceholderLineItem;
    class TapeIndicator;
    class TrackHeaderItem;
    class ClipLinksSynchronizer;
    class ClipMoveController;
    template <class T>
    class TapeItem;
    class VideoTape;
    class MultiTape;

    // A tape with its header and the delimiter line at the header's edge; the scene owns all
    // three.
    struct TrackEngine
    {
        TrackHeaderItem* header = nullptr;
        StickyArea* area = nullptr;
        TapeIndicator* indicator = nullptr;
    };

    // The actions of the context menu.
    enum MenuAction
    {
        ActionProperties = 0,
        ActionTogglePlaying = 1,
        ActionPlayAll = 2,
        ActionSplit = 3,
        ActionCopy = 4,
        ActionCut = 5,
        ActionPaste = 6,
        ActionRemove = 7,
        ActionFileInfo = 8,
        ActionRemoveTransition = 9,
        ActionRemoveAllTransitions = 10,
        ActionTransitionProperties = 11,
        ActionEditTitle = 12,
        ActionDetectBeats = 13,
        ActionRemoveBeats = 14,
    };

    // How the drop line of a drag from outside finds its place on a track.
    enum PlaceholderLineMode
    {
        // Where the pointer is.
        FreeLine = 1,
        // At the nearest anchor.
        SnapLine = 2,
    };

    // The view is the scene's parent and its style.
    explicit TimelineScene(TimelineGraphicsView* view);
    ~TimelineScene() override;

    void setTimeline(Timeline::Object const* timeline);
    void setRuler(Ruler::Object const* ruler);
    // The patterns ("*." and a lower-case suffix) of the files a drop may bring.
    void setDropExtensions(QSet<QString> const& patterns);
    // Asks for the files at the end of their tracks.
    void addFiles(QStringList const& paths);

    // The tape of a track, made on first use; null for a value that is no track.
    StickyArea* getTape(Timeline::TrackType track);
    void destroyTape(Timeline::TrackType track);
    // The tape's entry, or one of null pointers.
    TrackEngine trackInfo(Timeline::TrackType track) const;
    // A clip is being resized or dragged.
    bool editInProgress() const;
    // No edit may start: one runs, or a voice-over is being recorded.
    bool editLocked() const;
    // The scene is placing its items after a change of the document; links and their marks are
    // made afresh once they all stand.
    bool placingItems() const;

    TimelineGraphicsView* timelineView() const;
    // The timeline document shown; null for none.
    Timeline::Object const* timeline() const;

    // Every text of the scene and its items in the interface's language again.
    void retranslate();
    // The context-menu actions in the order of their keys.
    QList<QAction*> menuActions() const;

    // The clip items among the selected items, in the order the scene lists them; at most the
    // first `most` of them when that is not negative.
    QList<ClipItem*> selectedClips(int most = -1) const;
    // A double click on a clip item or on a transition.
    void requestEditClip(Timeline::Clip const* clip);
    void requestShowTransitionInspector(Timeline::Clip const* clip);

    // The user moves the play head to a time (negative times to 0).
    void markerUserChange(long long time);

    // Snapping: rebuilds the anchors of the kinds in `flags` (SnapAnchors::Kind bits) from every
    // clip that `skip` (may be empty) does not leave out and that no running edit moves; the
    // snapped time of an edge on a track; the track the running edit snaps on (0: none).
    void updateMouseAnchors(int flags, boost::function<bool(Timeline::Clip const*)> skip);
    long long findNearestAnchor(Timeline::TrackType track, long long time) const;
    Timeline::TrackType currentAnchorTrack() const;

    // Scrolls the view when `pos` lies in the band of the margins inside the visible clips.
    void applyAutoscroll(QPointF const& pos, QMarginsF const& margins);
    // The style's pixel margins and speed of autoscroll in scene units; during drops from
    // outside the right margin is wider.
    QMarginsF autoscrollMargins() const;
    QMarginsF autoscrollDropMargins() const;
    double autoscrollSpeed() const;

    // Geometry in scene units. The part of the scene the viewport shows right of the track
    // headers and inside the scroll bars; the same with the headers; the whole viewport.
    QRectF visibleClipsArea() const;
    QRectF viewArea() const;
    QRectF viewportArea() const;
    // The room the visible scroll bars take (right and bottom), in pixels.
    QMargins scrollbarsMargins() const;
    // The scene rectangle from time 0 on.
    QRectF clipsArea() const;
    // The visible clips area in the item's coordinates, within its bounds.
    QRectF visibleArea(QGraphicsItem const* item) const;
    // The length of the longest tape (ms).
    long long duration() const;
    // The track of the tape that is the area; 0 for none.
    Timeline::TrackType tapeTrack(StickyArea const* area) const;

signals:
    void playbackStopRequested();
    void playbackToggleRequested();
    void playbackPlayAllRequested(bool);
    void splitRequested();
    void fileInfoRequested(Media::File const*);
    void transitionSelected(Timeline::Clip const*);
    void transitionInspectorRequested(Timeline::Clip const*);
    void clipEditRequested(Timeline::Clip const*);
    void focusRequested();
    void editStarted();
    void editFinished();
    void beatDetectionRequested(Timeline::Clip const*);

public slots:
    void setScaleFactor(double msPerPixel);
    void setLeftHeaderSpace(int pixels);
    void setFreeSpace(int pixels);
    void selectAll();
    void selectTrack(Timeline::TrackType track);
    void copy();
    void cut();
    void paste();
    void remove();
    void makeStep(StepMaker::Direction direction);
    void onSelectionChanged();
    void onDragStarted();
    void onDragFinished(QList<QGraphicsItem*> items);
    void onResizeStarted();
    void onResizeProgress(Media::Time time);
    void onResizeFinished(Media::Time time);
    void exportToModel();
    void actionProperties();
    void actionTogglePlaying();
    void actionPlayAll();
    void actionSplit();
    void actionCopy();
    void actionCut();
    void actionPaste();
    void actionRemove();
    void actionFileInfo();
    void actionRemoveAllTransitions();
    void actionEditTitle();
    void actionDetectBeats();
    void actionRemoveBeats();

    // The layout: the zoom and the scene rectangle; the static items; the tapes and headers
    // stacked from y 0.
    void rescale();
    void updateStaticContent();

protected:
    using Timeline::View::timelineChanged;
    void timelineAdded(Timeline::Object const* timeline) override;
    void timelineChanged(Timeline::Object const* object, Timeline::Object const* old,
                         Timeline::Object const* current) override;
    void timelineRemoved(Timeline::Object const* timeline) override;
    using Timeline::Details::ClipViewBase::clipChanged;
    void clipChanged(Timeline::Clip const* clip, Timeline::Clip const* old) override;
    using Composition::View::markerChanged;
    void markerAdded(Composition::Marker const* marker) override;
    void markerChanged(Composition::Marker const* marker) override;
    void markerRemoved(Composition::Marker const* marker) override;
    using Selection::View<Timeline::Clip>::selectionChanged;
    void selectionChanged(Timeline::Clip const* clip) override;
    using Capture::AudioView::audioChanged;
    void audioChanged(Capture::Audio const* record, Capture::Audio const* old, Capture::Audio const* now) override;
    void audioChanged(Capture::Audio const* record, Capture::Audio const* old) override;
    void captureStarted() override;
    void captureStopped() override;
    using Ruler::Details::ObjectViewBase::rulerChanged;
    void rulerChanged(Ruler::Object const* ruler) override;

    // The clips under the pointer make their tool tips before the scene shows one.
    void helpEvent(QGraphicsSceneHelpEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // What a drag from outside carries, in the order the formats are tested.
    enum class DragKind
    {
        None,
        Transition,
        Title,
        Effect,
        StockMedia,
        Files,
    };

    // The state of the voice-over at its last change.
    struct CaptureState
    {
        int state = 0;
        QString path;
        long long duration = 0;
    };

    // The zoom, the scene rectangle and the static items, as rescale() lays them out before it
    // updates every clip item.
    void layOutScene();
    void alignTracks();
    void updateTrackHeaders();
    void updateTrackHeadersVisibility();
    void updateInvitationItem();

    // The items of the clips that left the old content, and those made for the clips that
    // arrived in the current one; `videoTrack` holds the current content's shifts, read once
    // for the whole change.
    void processClipsRemoved(Timeline::Object const* old, std::vector<Timeline::Clip const*> const& left);
    void deleteRemovedItems();
    std::deque<Timeline::Clip const*> processClipsAdded(Timeline::Object const* current,
                                                        std::vector<Timeline::Clip const*> const& arrived,
                                                        VideoTrackShifts const& videoTrack,
                                                        std::vector<ClipItem const*>& made);
    void processClipsMoved(Timeline::Object const* old, Timeline::Object const* current,
                           VideoTrackShifts const& videoTrack, std::vector<ClipItem const*> const& made);
    // The items not known to stand are looked at once the change is over.
    void settleItems(Timeline::Object const* current, VideoTrackShifts const& videoTrack);
    std::vector<StickyArea const*> tapeAreas() const;
    // Links the items as the document's links say; a change that kept every clip, and so every
    // item, and every link (`linksKept`) asks for the links the last load asked for.
    void loadLinks(Timeline::Object const* current, bool linksKept);
    // Which tapes lay out once the work that held them is done.
    enum class HeldLayout
    {
        EveryTape,
        // Those the work changed: the others stand as a layout right before it left them.
        ChangedTapes,
    };
    // Runs the work with every tape holding still, then lays out the tapes `layout` names, each
    // once; the caller rescales afterwards.
    void holdTapes(std::function<void()> const& work, HeldLayout layout);
    void followComposition(Timeline::Object const* timeline);
    // The new clips become the selection, in the change that makes them selectable.
    void selectOnly(Selection::View<Timeline::Clip>::Chain& chain, std::deque<Timeline::Clip const*> const& added,
                    Timeline::Object const* current);
    void moveToEarliest(std::deque<Timeline::Clip const*> const& added, Timeline::Object const* current);
    void updateEditedItem();
    void updateZOrder();
    // After a change of the document: notes the items that its links hide (hiddenByDocument)
    // and, outside an edit, orders the items as updateZOrder does. Only the items whose
    // visibility, selection or depth changed since, and those made since, are looked at.
    void followItemStates();
    bool showsExactly(std::set<Timeline::Clip const*> const& clips) const;
    // The first clip of the sound track linked to each clip.
    static std::map<Timeline::Clip const*, Timeline::Clip const*> videoSounds(Timeline::Object const& document);
    void sendClipboard(Timeline::Object const* document, std::uint32_t action, long long position);
    void updatePlaybackHighlight();
    // The clip items the play head at `position` lies in, from the index of the items by start,
    // made again first when an item came, went, moved or changed its length since.
    std::vector<ClipItem*> itemsUnder(long long position);
    // For the clip items: the index of their spans is out of date.
    void clipItemMoved() { spansStale = true; }
    void scrollToMarker(bool user);

    // The clip item a clip of that type is shown by; null for other types.
    ClipItem* createClipItem(Timeline::Clip const* clip);
    // The composition's play-head marker while it is observed; null otherwise.
    Composition::Marker const* playHead() const;
    // The root range of the shown composition; null for none.
    Composition::Range const* rootRange() const;
    Ruler::Object const* ruler() const;
    // Keeps a path for the requests that refer to it.
    Types::String const* keepPath(QString const& path);
    // Gathers the work's edits of the document into one undo step.
    void inOneStep(std::function<void()> const& work);

    // Snapping (TimelineSceneAnchors.cpp).
    void applyMouseAnchors(QGraphicsSceneMouseEvent* event) const;
    // Where the play head goes when the press turns out a plain click on a clip; none for
    // other presses.
    std::optional<long long> playHeadOfClick(QGraphicsSceneMouseEvent const* press) const;
    SnapAnchors::Exclusion editExclusion() const;
    // The margins of the style's autoscroll margin (pixels) for mouse gestures.
    QMarginsF pixelMargins(int horizontal, int right, int vertical) const;

    // Drops (TimelineSceneDrops.cpp).
    DragKind dragKind(QGraphicsSceneDragDropEvent const* event) const;
    bool hasVideoTrackClip() const;
    bool hasVideoClip() const;
    ClipItem* videoClipItemAt(QPointF const& scenePos) const;
    void updatePlaceholderLine(QMap<Timeline::TrackType, PlaceholderLineMode> const& modes, QPointF const& pos,
                               long long duration);
    long long videoTrackEnd() const;
    // Adds what the drop brings; false when it brings nothing.
    bool dropTransition(QGraphicsSceneDragDropEvent* event);
    bool dropTitle(QGraphicsSceneDragDropEvent* event);
    bool dropEffect(QGraphicsSceneDragDropEvent* event);
    bool dropStockMedia(QGraphicsSceneDragDropEvent* event, long long position);
    bool dropFiles(QGraphicsSceneDragDropEvent* event, long long position);
    void requestFiles(QStringList const& paths, long long position);
    void scannedFilesFound(QStringList const& files, QString const& message);

    // Actions and the context menu (TimelineSceneActions.cpp).
    void createActions();
    void retranslateActions();
    bool fillContextMenu(QMenu* menu, QGraphicsItem* item);
    // The clip under the context menu while the document still holds it; null otherwise.
    Timeline::Clip const* contextMenuClip() const;
    void removeTransition(Timeline::Clip const* clip);

    // Raised while exportToModel runs and while a clip change is shown; both return at once
    // when it is raised already.
    bool exportGuard = false;
    // Raised while a document change places the items again.
    bool placingGuard = false;
    // Raised while holdTapes runs: a tape's new height waits for the rescale that follows.
    bool tapesHeld = false;
    bool mouseMoveGuard = false;
    bool selectionGuard = false;
    TimelineGraphicsView* view;
    double scaleFactor = 1.0;
    int leftHeaderSpace = 0;
    int freeSpace = 500;
    MarkerItem* markerItem;
    ClipMoveController* moveController;
    ClipLinksSynchronizer* linksSynchronizer;
    ResizeDecoration* resizeDecoration;
    QMap<Timeline::TrackType, TrackEngine> tapes;
    StickyCompositeArea* compositeArea = nullptr;
    Timeline::ClipMap<ClipItem*> items;
    // The items of `items` by where they start, as they stand unless spansStale is raised.
    SpanIndex<ClipItem*> spansByStart;
    bool spansStale = true;
    // The clips whose items the play head marks.
    std::vector<Timeline::Clip const*> playbackMarked;
    // Items of removed clips, hidden, until the event that removed them is over.
    std::vector<ClipItem*> removedItems;
    // The items beside the video track that stand as their timings say since the last change.
    SettledItems settled;
    // The order of the video track by start that the scene last found. GUI thread.
    KeptOrder<Timeline::Clip const*> videoTrackOrder;
    ClipItem* editedItem = nullptr;
    bool followMarker = true;
    QGraphicsRectItem* headerBackground;
    QGraphicsLineItem* delimiterLine;
    QGraphicsPixmapItem* invitationItem;
    QSet<QString> dropExtensions;
    QGraphicsRectItem* selectionRect;
    Timeline::Clip const* contextClip = nullptr;
    PlaceholderLineItem* placeholderLine;
    long long mouseAnchorOffset = 0;
    // The play head's time of the last press on a clip, taken by its release unless an edit
    // started meanwhile.
    std::optional<long long> clickedPlayHead;
    SnapAnchors mouseAnchors;
    // A change of the document left the anchors as they were: the ordinary ones of the document
    // as it is are due before the next snap outside an edit, which collects its own.
    bool mouseAnchorsDue = false;
    QMap<MenuAction, QAction*> actions;
    TransitionItem* selectedTransition = nullptr;
    Timeline::Clip const* lastSelectedClip = nullptr;
    StepMaker stepMaker;
    FakeAudioClipItem* recordingItem = nullptr;
    CaptureState capture;
    // The clips whose items the document itself hides (linked clips outside their masters):
    // an edit removes only what it hid.
    std::set<Timeline::Clip const*> hiddenByDocument;
    // The clips whose items were made, shown or hidden, selected or not, or given another depth
    // since followItemStates last looked at them.
    std::set<Timeline::Clip const*> itemStatesDue;
    // Whether a header was made since updateTrackHeaders last set them all.
    bool trackHeadersDue = true;
    // The folder walk of the last drop of folders, the document and position it goes to.
    DroppedFilesScan* folderScan = nullptr;
    Timeline::Object const* scanTarget = nullptr;
    long long scanPosition = 0;
    // The paths of the file requests sent; the model refers to them.
    std::deque<Types::String> sentPaths;
};
