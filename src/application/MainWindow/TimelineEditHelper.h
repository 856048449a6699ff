#pragma once

#include "MainWindow.h"

#include <QObject>

#include <set>

class EditPanel;
class PlayerControlPanel;
class PlayerEditWidget;
class TimelineWidget;
class WorkspaceWidget;

namespace Timeline {
class Clip;
} // namespace Timeline

// Routes the editing requests of the timeline, the edit panel and the player's editors to the
// places that serve them: the transition inspector, the tools page, the player's editors, and
// the availability of the window's controls while an edit runs. GUI thread only.
class MainWindow::TimelineEditHelper : public QObject
{
    Q_OBJECT

public:
    TimelineEditHelper(MainWindow* window, TimelineProvider* provider, TimelineWidget* timeline, EditPanel* editPanel,
                       PlayerEditWidget* playerEdit, WorkspaceWidget* workspace, PlayerControlPanel* player,
                       Action::ControlAvailabilityController* availability, ClipPropertiesInspector* inspector);

    // Sorts the clips into titles, overlays and others and opens their editors.
    void editClips(std::set<Timeline::Clip const*> const& clips);

    // How long a playing player goes on before an editor stops it.
    static constexpr int playingGraceMs = 500;

private:
    void connectTimeline();
    void connectPanels();
    void editSelection();
    // Opens the clip's editor in the player, once the player stopped; nothing when the clip left
    // the project meanwhile.
    void editInPlayer(Timeline::Clip const* clip);
    bool isInProject(Timeline::Clip const* clip) const;

    MainWindow* window;
    TimelineProvider* provider;
    TimelineWidget* timeline;
    EditPanel* editPanel;
    PlayerEditWidget* playerEdit;
    WorkspaceWidget* workspace;
    PlayerControlPanel* player;
    Action::ControlAvailabilityController* availability;
    ClipPropertiesInspector* inspector;
    // The clip whose transition the timeline reported selected last; it may have left the
    // project since.
    Timeline::Clip const* selectedTransition = nullptr;
};
