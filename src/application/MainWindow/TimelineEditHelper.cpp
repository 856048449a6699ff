/*
 * Turns signals of the timeline and the panels into calls on the widgets that serve them: the
 * constructor makes the connections, and from then on the helper acts when a signal arrives. Edit
 * requests end in editClips(), with one clip from the timeline or the provider's selection, unless
 * a selected transition takes the request first. The clips are sorted by kind, the tools page is
 * opened where needed, and at most one overlay and one title go on to the player's editor. Since
 * editInPlayer() can run a nested event loop, the project may change while a request is served, so
 * the clip is looked up again afterwards.
 */
#include "TimelineEditHelper.h"

#include "TimelineProvider.h"

#include "ClipPropertiesInspector.h"
#include "ControlAvailabilityController.h"

#include "Edit/EditPanel.h"
#include "Playback/Object.h"
#include "Composition/Marker.h"
#include "Timeline/Clip.h"
#include "Timeline/ClipTiming.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Timeline/TimelineWidget.h"
#include "Workspace/PlayerControlPanel.h"
#include "Workspace/PlayerEditWidget.h"
#include "Workspace/WorkspaceWidget.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <vector>

MainWindow::TimelineEditHelper::TimelineEditHelper(MainWindow* owner, TimelineProvider* timelineProvider,
                                                   TimelineWidget* timelineWidget, EditPanel* panel,
                                                   PlayerEditWidget* playerEditWidget, WorkspaceWidget* workspaceWidget,
                                                   PlayerControlPanel* playerPanel,
                                                   Action::ControlAvailabilityController* controls,
                                                   ClipPropertiesInspector* transitionInspector)
    : QObject(owner)
    , window(owner)
    , provider(timelineProvider)
    , timeline(timelineWidget)
    , editPanel(panel)
    , playerEdit(playerEditWidget)
    , workspace(workspaceWidget)
    , player(playerPanel)
    , availability(controls)
    , inspector(transitionInspector)
{
    // The connections use the members as senders and receivers, so they come after the initializer
    // list has filled them.
    connectTimeline();
    connectPanels();
}

void MainWindow::TimelineEditHelper::connectTimeline()
{
    connect(timeline, &TimelineWidget::transitionSelected, this,
            [this](Timeline::Clip const* clip) { availability->setTransitonSelected(clip != nullptr); });
    // A null clip clears the remembered transition, so editSelection() falls back to the selected
    // clips.
    connect(timeline, &TimelineWidget::transitionSelected, this,
            [this](Timeline::Clip const* clip) { selectedTransition = clip; });
    connect(timeline, &TimelineWidget::transitionInspectorRequested, inspector,
            &ClipPropertiesInspector::showTransitionInspector);
    // Start and finish must come in pairs: without editFinished both groups of controls stay
    // disabled.
    connect(timeline, &TimelineWidget::editStarted, this, [this] {
        availability->setEditingEnabled(false);
        availability->setProjectActionsEnabled(false);
    });
    connect(timeline, &TimelineWidget::editFinished, this, [this] {
        availability->setEditingEnabled(true);
        availability->setProjectActionsEnabled(true);
    });
}

void MainWindow::TimelineEditHelper::connectPanels()
{
    connect(playerEdit, &PlayerEditWidget::editFinished, timeline, &TimelineWidget::focusRequested);
    connect(playerEdit, &PlayerEditWidget::undoRequested, window, &MainWindow::executeUndo);
    connect(workspace, &WorkspaceWidget::currentPageChanged, editPanel, &EditPanel::clearHighlight);
    connect(workspace, &WorkspaceWidget::transitionsPageOpened, editPanel, &EditPanel::highlightSlideshowButton);
    using Settings = void (WorkspaceWidget::*)();
    std::vector<std::pair<void (EditPanel::*)(), Settings>> const toolRequests = {
        {&EditPanel::rotateRequested, &WorkspaceWidget::gotoRotateSettings},
        {&EditPanel::colorCorrectionRequested, &WorkspaceWidget::gotoColorCorrectionSettings},
        {&EditPanel::cropRequested, &WorkspaceWidget::gotoCropSettings},
    };
    // The init capture copies the member pointer into the lambda, which outlives the local table.
    // A structured binding cannot be captured by its plain name before C++20.
    for (auto const& [request, settings] : toolRequests)
        connect(editPanel, request, this, [this, settings = settings] {
            window->gotoToolsPage();
            (workspace->*settings)();
        });
    connect(editPanel->voiceOverButton(), &QAbstractButton::toggled, window, &MainWindow::gotoVoiceOverPage);
    connect(editPanel, &EditPanel::editRequested, this, &TimelineEditHelper::editSelection);
    connect(timeline, &TimelineWidget::clipEditRequested, this,
            [this](Timeline::Clip const* clip) { editClips({clip}); });
}

bool MainWindow::TimelineEditHelper::isInProject(Timeline::Clip const* clip) const
{
    // Looks the pointer up as a key and reads no member of the clip here, which is why it is asked
    // about pointers that may be stale.
    return clip != nullptr && provider->timeline->clips.count(clip) != 0;
}

void MainWindow::TimelineEditHelper::editSelection()
{
    // A transition still in the project wins over selected clips. If its clip has gone, the
    // request is treated as one for the selection.
    if (isInProject(selectedTransition))
    {
        inspector->showTransitionInspector(selectedTransition);
        return;
    }
    editClips(provider->selectedClips());
}

void MainWindow::TimelineEditHelper::editClips(std::set<Timeline::Clip const*> const& clips)
{
    std::vector<Timeline::Clip const*> titles;
    std::vector<Timeline::Clip const*> overlays;
    std::size_t others = 0;
    for (Timeline::Clip const* clip : clips)
    {
        if (clip == nullptr || clip->timeline == nullptr)
            continue;
        Timeline::ClipTiming const* const timing = clip->timeline->timingOf(clip);
        int const track = timing != nullptr ? timing->track : Timeline::NoTrack;
        // Clips on this track count for nothing: one title selected together with one such clip
        // still opens the title's editor, without the tools page.
        if (track == Timeline::VideoSoundTrack)
            continue;
        // The overlay member is tested before the track, so a clip that has one is a title on
        // whichever track it lies.
        if (clip->overlay != nullptr)
            titles.push_back(clip);
        else if (track == Timeline::OverlayTrack)
            overlays.push_back(clip);
        else
            ++others;
    }
    // Comes before the player's editors because editInPlayer() may hold this function for the
    // grace time. An editor opens for exactly one clip of a kind: two overlays open the page
    // alone, two titles open nothing.
    if (others != 0 || !overlays.empty())
        window->gotoToolsPage();
    if (overlays.size() == 1)
        editInPlayer(overlays.front());
    if (titles.size() == 1)
        editInPlayer(titles.front());
}

void MainWindow::TimelineEditHelper::editInPlayer(Timeline::Clip const* clip)
{
    Playback::Object const* const playback = player->playback();
    if (playback != nullptr && playback->state == Playback::Object::Play)
    {
        // Taken before the wait, so the player returns to where it was at the request: asked at
        // 12000, it plays on for 500 ms, stops and goes back to 12000.
        long long const position = playback->position != nullptr ? playback->position->position : 0;
        QPointer<TimelineEditHelper> alive(this);
        QEventLoop grace;
        QTimer::singleShot(playingGraceMs, &grace, &QEventLoop::quit);
        grace.exec();
        // The nested loop delivers events that may destroy the helper. In that case no member may
        // be touched, so the function leaves at once.
        if (alive == nullptr)
            return;
        player->stop();
        player->seekTo(position);
    }
    // An undo, a delete or an add of another application may have taken the clip meanwhile.
    if (isInProject(clip))
        playerEdit->edit(clip);
}
