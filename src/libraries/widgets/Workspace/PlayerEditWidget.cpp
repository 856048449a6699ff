#include "Workspace/PlayerEditWidget.h"

#include "Player/OverlayPresetEditor.h"
#include "Player/PiPEditor.h"
#include "ui_PlayerEditWidget.h"

#include "Timeline/Object.h"
#include "Zanvel/Util/ExclusiveClient.h"
#include "Zanvel/Util/ExclusiveService.h"

PlayerEditWidget::PlayerEditWidget(QWidget* parent)
    : QFrame(parent)
    , ui(new Ui::PlayerEditWidget)
    , service(new Zanvel::Util::ExclusiveService(this))
{
    ui->setupUi(this);
    pages.insert(ui->overlayPresetEditor->playerEditor.playerClient(), ui->overlayPage);
    pages.insert(ui->pipEditor->playerEditor.playerClient(), ui->pipPage);
    panels = {ui->overlayPresetEditor, ui->pipEditor};
    for (AbstractPlayerPanel* panel : panels)
    {
        panel->playerEditor.setPlayerService(service);
        connect(panel, &AbstractPlayerPanel::undoRequested, this, &PlayerEditWidget::undoRequested);
    }
    connect(service, &Zanvel::Util::ExclusiveService::clientChanged, this, &PlayerEditWidget::onPlayerClientChanged);
    hide();
}

PlayerEditWidget::~PlayerEditWidget() = default;

void PlayerEditWidget::setTimeline(Timeline::Object const* timeline)
{
    for (AbstractPlayerPanel* panel : panels)
        panel->timelineAgent.setTimeline(timeline);
    for (AbstractPlayerPanel* panel : panels)
        panel->sceneEditor.setVideo(timeline);
}

void PlayerEditWidget::setPlayback(Playback::Object const* playback)
{
    for (AbstractPlayerPanel* panel : panels)
        panel->playbackTracker.setPlayback(playback);
}

void PlayerEditWidget::setSceneHelper(SceneHelper* helper)
{
    for (AbstractPlayerPanel* panel : panels)
        panel->sceneEditor.setSceneHelper(helper);
}

void PlayerEditWidget::edit(Timeline::Clip const* clip)
{
    for (AbstractPlayerPanel* panel : panels)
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
    QWidget* const page = pages.value(client);
    if (page != nullptr)
    {
        ui->panelStackedWidget->setCurrentWidget(page);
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
