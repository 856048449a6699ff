// How the main window joins its panels to the project, the playback and the previews: the
// construction steps between the form and the deferred initialisation.

#include "MainWindow.h"

#include "AudioCaptureObserver.h"
#include "PreviewProviders.h"
#include "TimelineEditHelper.h"
#include "TimelineProvider.h"
#include "ui_MainWindow.h"

#include "ActionParse.h"
#include "BeatDetectionHandler.h"
#include "ClipPropertiesInspector.h"
#include "ControlAvailabilityController.h"
#include "IPCController.h"
#include "Project.h"
#include "Update.h"

#include "Dialogs/ExtensionGroups.h"
#include "Timeline/ClipSet.h"
#include "Workspace/PlayerSceneView.h"

#include "SceneHelper.h"

#include <QGraphicsScene>
#include <QMetaType>

namespace {

QSet<QString> asSet(QStringList const& list)
{
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

void MainWindow::wireBeatDetection()
{
    beatDetection = new BeatDetectionHandler(this);
    connect(beatDetection, &BeatDetectionHandler::started, this, &MainWindow::disableTimeline);
    connect(beatDetection, &BeatDetectionHandler::done, this, &MainWindow::enableTimeline);
    connect(form->timeline, &TimelineWidget::beatDetectionRequested, beatDetection,
            &BeatDetectionHandler::detectBeats);
}

// The playback, the previews, the project's timeline and the scene helper go to every panel
// that shows them.
void MainWindow::wirePanels()
{
    Playback::Object const* const playback = form->playerControlPanel->playback();
    form->playerView->setPlayback(playback);
    form->workspaceWidget->setPlayback(playback);
    form->playerEditWidget->setPlayback(playback);
    beatDetection->setPlayback(playback);

    transitionPreviews = new TransitionPreviewProvider(this);
    overlayPreviews = new OverlayPreviewProvider(this);
    effectPreviews = new EffectPreviewProvider(this);
    importPreviews = new ImportPreviewProvider(this);
    audioCaptureObserver = new AudioCaptureObserver(this, availability.get());
    provider = new TimelineProvider(this);
    Timeline::Object const* const timeline = provider->timeline;

    form->timeline->setTimeline(timeline);
    form->timeline->setSupportedFileExtensions(asSet(Filesystem::supportedClipFileExtensions()));
    // The previews reach the workspace once they are registered, after the first paint.

    form->editPanel->setTimeline(timeline);
    transitionInspector->setTimeline(timeline);
    availability->setTimeline(timeline);
    form->workspaceWidget->setTimeline(timeline);
    form->playerEditWidget->setTimeline(timeline);
    beatDetection->setTimeline(timeline);

    sceneHelper = new SceneHelper(new QGraphicsScene, this);
    form->playerEditWidget->setSceneHelper(sceneHelper);
    form->playerView->sceneView()->setSceneHelper(sceneHelper);
    form->workspaceWidget->setSceneHelper(sceneHelper);
}

void MainWindow::wire()
{
    qRegisterMetaType<Timeline::ClipSet>("Timeline::ClipSet");
    wireBeatDetection();
    wirePanels();
    editHelper = new TimelineEditHelper(this, provider, form->timeline, form->editPanel, form->playerEditWidget,
                                        form->workspaceWidget, form->playerControlPanel, availability.get(),
                                        transitionInspector);
    connect(&IPC::Controller::instance(), &IPC::Controller::childProcessTerminated, this, &MainWindow::activate);
    form->playerControlPanel->setVideoDevice(form->playerView->videoOutput());
    form->scaleSlider->setRange(0, form->timeline->scalesCount() - 1);
    form->scaleSlider->setValue(form->timeline->defaultScale());

    QList<QAction*> const timelineActions = form->timeline->menuActions();
    Action::parse(form->menubar);
    Action::parse(timelineActions);
    Action::parse(form->workspaceWidget->actionButtons());
    Update::autoCheck(this);
    availability->parse(static_cast<QWidget*>(this));
    // The voice-over page takes its content in when it first opens; its start button follows its
    // condition from then on.
    connect(form->workspaceWidget, &WorkspaceWidget::voiceOverPageOpened, this,
            [this] { availability->parse(form->workspaceWidget); });
    // So do the player's panels, built at the first edit on the player.
    connect(form->playerEditWidget, &PlayerEditWidget::panelsBuilt, this,
            [this] { availability->parse(form->playerEditWidget); });
    availability->parse(form->menubar);
    availability->parse(timelineActions);
    availability->setEditingEnabled(true);
    Project::registerProjectLoader(this, SLOT(openProject(QString)));
}
