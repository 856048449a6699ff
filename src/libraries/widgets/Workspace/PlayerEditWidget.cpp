/*
 * Hosts the clip editing panels and lets the exclusive service decide which one is visible.
 * Timeline, playback and scene helper are stored as they arrive and passed to the panels that
 * exist; panels built later get the stored values. An edit is offered to the panels in turn, and
 * the strip shows or hides itself only when the service reports a new client.
 */
#include "Workspace/PlayerEditWidget.h"

#include "Player/OverlayPresetEditor.h"
#include "Player/PiPEditor.h"
#include "ui_PlayerEditWidget.h"

#include "Timeline/Object.h"
#include "Zanvel/Util/ExclusiveClient.h"
#include "Zanvel/Util/ExclusiveService.h"

#include <QLayout>

PlayerEditWidget::PlayerEditWidget(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::PlayerEditWidget)
    , service(new Zanvel::Util::ExclusiveService(this))
{
    ui->setupUi(this);
    connect(service, &Zanvel::Util::ExclusiveService::clientChanged, this, &PlayerEditWidget::onPlayerClientChanged);
    hide();
}

// Defined here, where the Ui class is complete, as the unique_ptr needs to delete it.
PlayerEditWidget::~PlayerEditWidget() = default;

std::vector<AbstractPlayerPanel*> const& PlayerEditWidget::playerPanels()
{
    if (!panels.empty())
        return panels;
    // The order counts: edit gives a clip to the first panel that accepts it, so the overlay panel
    // comes before this one's successor.
    add(new OverlayPresetEditor(ui->overlayPage), "overlayPresetEditor");
    add(new PiPEditor(ui->pipPage), "pipEditor");
    // Comes before the signal, so that its listeners find panels that already have their inputs.
    handOver();
    emit panelsBuilt();
    return panels;
}

void PlayerEditWidget::add(AbstractPlayerPanel* panel, char const* name)
{
    panel->setObjectName(QLatin1String(name));
    // The page must already have a layout; it isn't checked.
    panel->parentWidget()->layout()->addWidget(panel);
    panels.push_back(panel);
    panel->playerEditor.setPlayerService(service);
    connect(panel, &AbstractPlayerPanel::undoRequested, this, &PlayerEditWidget::undoRequested);
}

void PlayerEditWidget::handOver()
{
    setTimeline(timeline);
    setSceneHelper(sceneHelper);
    setPlayback(playback);
}

void PlayerEditWidget::setTimeline(Timeline::Object const* edited)
{
    timeline = edited;
    for (AbstractPlayerPanel* panel : panels)
        panel->timelineAgent.setTimeline(timeline);
    // A second pass, so that every panel's timeline agent has the new timeline before any scene
    // editor gets it.
    for (AbstractPlayerPanel* panel : panels)
        panel->sceneEditor.setVideo(timeline);
}

void PlayerEditWidget::setPlayback(Playback::Object const* shown)
{
    playback = shown;
    for (AbstractPlayerPanel* panel : panels)
        panel->playbackTracker.setPlayback(playback);
}

void PlayerEditWidget::setSceneHelper(SceneHelper* helper)
{
    sceneHelper = helper;
    for (AbstractPlayerPanel* panel : panels)
        panel->sceneEditor.setSceneHelper(sceneHelper);
}

void PlayerEditWidget::edit(Timeline::Clip const* clip)
{
    // Going through playerPanels builds the panels on the first edit.
    for (AbstractPlayerPanel* panel : playerPanels())
    {
        if (panel->canAccept(clip))
        {
            panel->edit(clip);
            return;
        }
    }
}

void PlayerEditWidget::onPlayerClientChanged(QObject* client)
{
    // Reads the member directly, so a client change never builds panels. Passing from one panel to
    // the other emits editStarted again, with no editFinished between.
    for (AbstractPlayerPanel* panel : panels)
    {
        if (panel->playerEditor.playerClient() != client)
            continue;
        ui->panelStackedWidget->setCurrentWidget(panel->parentWidget());
        show();
        emit editStarted();
        return;
    }
    hide();
    emit editFinished();
}

void PlayerEditWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
}
