/*
 * Brings the window up in stages, then keeps its panels in step with the project. The constructor
 * builds the form and queues deferredInit; the first paint queues the registration of the
 * previews, and a paint after restoreSettings queues start, which restores or creates a project.
 * The five button pages open through showPage, which remembers the page for goBack, and whatever
 * the player shows goes through setPlayerComposition, which also sets whether editing is enabled.
 * Two single-shot timers pace the save indicator and the project information.
 */
#include "MainWindow.h"

#include "CommandProvider.h"
#include "PreviewProviders.h"
#include "TimelineProvider.h"
#include "ui_MainWindow.h"

#include "AudioCaptureObserver.h"
#include "ClipPropertiesInspector.h"
#include "ControlAvailabilityController.h"
#include "ExportDialog.h"
#include "ProgressController.h"
#include "Project.h"
#include "Workaround.h"

#include "Composition/Range.h"
#include "Format/Format.h"
#include "Settings/Customization.h"
#include "Settings/Settings.h"
#include "Workspace/WorkspaceWidget.h"

#include <utility>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QPalette>
#include <QTimer>

namespace {

// Pages of the save indicator.
enum SaveStatePage
{
    // The values are page indexes of stackedSaveState, so they must match the order of its pages
    // in the form.
    EmptyPage = 0,
    SavedPage = 1,
    SavingPage = 2,
    AutoSavingPage = 3,
};

// Duration of one indicator step: a save shows the saving page for 500 ms and the saved page for
// another 500, so it is blank after one second unless another save restarts the timer.
constexpr int saveStateMs = 500;
constexpr int projectInfoMs = 100;
constexpr int startDelayMs = 500;

// The start runs once per process, whatever windows come and go.
bool startScheduled = false;

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , form(new Ui_MainWindow)
    , progress(std::make_unique<Progress::Controller>(this))
    , availability(std::make_unique<Action::ControlAvailabilityController>())
    , saveStateTimer(new QTimer(this))
    , projectInfoTimer(new QTimer(this))
    , transitionInspector(new ClipPropertiesInspector(this))
    , toolButtons(new QButtonGroup(this))
{
    form->setupUi(this);
    Workaround::Ui::apply(this);
    // The provider pointer starts out null and updateWindowTitle below reads through it, so the
    // wiring has to come first.
    wire();
    // A zero delay runs this from the event loop, after the constructor has returned.
    QTimer::singleShot(0, this, &MainWindow::deferredInit);
    saveStateTimer->setInterval(saveStateMs);
    saveStateTimer->setSingleShot(true);
    connect(saveStateTimer, &QTimer::timeout, this, &MainWindow::updateSaveStateDelayed);
    projectInfoTimer->setInterval(projectInfoMs);
    projectInfoTimer->setSingleShot(true);
    updateWindowTitle();
    // Gives goBack a target before any page has been opened.
    lastPage = [this] { gotoAddMediaPage(); };
    toolButtons->setExclusive(true);
    // In the exclusive group, so checking it unchecks the page buttons, but it gets no page
    // handler in the loop below.
    toolButtons->addButton(form->editPanel->voiceOverButton());
    // A page opens when its button becomes checked: by a click, or by an assistive tool's
    // toggle, which checks the button without clicking it.
    for (auto const& [button, page] : {std::pair{form->mediaButton, &MainWindow::gotoAddMediaPage},
                                       std::pair{form->effectsButton, &MainWindow::gotoEffectsPage},
                                       std::pair{form->transitionsButton, &MainWindow::gotoTransitionsPage},
                                       std::pair{form->titlesButton, &MainWindow::gotoTitlesPage},
                                       std::pair{form->settingsButton, &MainWindow::gotoToolsPage}})
    {
        toolButtons->addButton(button);
        // Changing pages also emits toggled(false) from the button that loses its check; that
        // signal must open nothing.
        connect(button, &QAbstractButton::toggled, this, [this, page = page](bool checked) {
            if (checked)
                (this->*page)();
        });
    }
    Customization::apply(this);
}

MainWindow::~MainWindow()
{
    // Cut first, so that the provider cannot reach back into a window that is being torn down.
    if (provider != nullptr)
        provider->window = nullptr;
    // The previews go first, while the player they may still show is there; what their removal
    // changes reaches the window no more.
    transitionPreviews->forgetWindow();
    overlayPreviews->forgetWindow();
    effectPreviews->forgetWindow();
    importPreviews->forgetWindow();
    delete transitionPreviews;
    delete overlayPreviews;
    delete effectPreviews;
    delete importPreviews;
    delete form;
}

void MainWindow::deferredInit()
{
    form->workspaceWidget->init();
    exportDialog = new ExportDialog(this);
    exportDialog->timelineObserve(provider->timeline);
    exportDialog->videoObserve(provider->timeline);
    exportDialog->audioObserve(provider->timeline);
    connect(exportDialog, &ExportDialog::projectSettingsRequested, this, &MainWindow::showProjectSettings);
    // A timeout before this connection does nothing; retranslate() below fills in the information
    // anyway.
    connect(projectInfoTimer, &QTimer::timeout, this, &MainWindow::updateProjectInfo, Qt::UniqueConnection);
    retranslate();
}

void MainWindow::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (!previewsRegistered)
    {
        // Set before the timer fires, so that further paints in between do not queue a second
        // registration.
        previewsRegistered = true;
        QTimer::singleShot(0, this, &MainWindow::registerPreviews);
    }
    // Without restored settings nothing is scheduled, and a later paint tries again.
    if (startScheduled || !settingsRestored)
        return;
    startScheduled = true;
    QTimer::singleShot(startDelayMs, this, &MainWindow::start);
}

void MainWindow::registerPreviews()
{
    transitionPreviews->registerPreview();
    overlayPreviews->registerPreview();
    effectPreviews->registerPreview();
    importPreviews->registerPreview();
    form->workspaceWidget->setTransitionPreview(transitionPreviews->preview());
    form->workspaceWidget->setOverlayPreview(overlayPreviews->preview());
    form->workspaceWidget->setEffectPreview(effectPreviews->preview());
    form->workspaceWidget->setImportPreview(importPreviews->preview());
}

void MainWindow::start()
{
    bool const restored = provider->hasAutoSave() && restoreProject();
    emit projectReady();
    // Tested after projectReady, so a project opened by a directly connected slot counts and is
    // not replaced by an empty one.
    if (!restored && provider->savePath().isEmpty() && !provider->isLoading())
        newProject();
    emit windowReady();
    // Created last, because its constructor tells the other applications that the window is ready;
    // the null test keeps a repeated start from creating a second one.
    if (commandProvider == nullptr)
        commandProvider = new CommandProvider(this);
}

void MainWindow::updateWindowTitle()
{
    QString name = provider->projectName();
    if (name.isEmpty())
        name = Settings::projectNameDefault();
    // Qt shows the modified mark in place of [*] while setWindowModified(true) holds, so the title
    // must keep this marker.
    setWindowTitle(tr("%1 - %2 [*]").arg(Customization::applicationName(), name));
    setWindowModified(!provider->isSaved());
}

void MainWindow::updateProjectInfo()
{
    QString const name = provider->projectName();
    Timeline::Object const* const timeline = provider->timeline;
    Composition::Object const* const composition = timeline->composition;
    // Stays 0 without a composition or range; otherwise the remainder is dropped, so a range from
    // 0 to 61999 gives 61.
    int seconds = 0;
    if (composition != nullptr && composition->range != nullptr)
        seconds = int((composition->range->to - composition->range->from) / 1000);
    // The dialog exists only from deferredInit on, and a language change can lead here earlier.
    if (exportDialog != nullptr)
        exportDialog->setProjectName(name.isEmpty() ? Settings::projectNameDefault() : name);
    form->totalTime->setText(Format::time(seconds));
    form->projectSettings->setText(Format::projectSettings(timeline, timeline));
    updateWindowTitle();
}

void MainWindow::scheduleProjectInfoUpdate()
{
    // A running timer is not restarted: a burst of requests gives one update about 100 ms after
    // the first, instead of pushing it back again and again.
    if (!projectInfoTimer->isActive())
        projectInfoTimer->start();
}

void MainWindow::showSaving()
{
    form->stackedSaveState->setCurrentIndex(SavingPage);
    saveStateTimer->start();
    setWindowModified(!provider->isSaved());
}

void MainWindow::updateSaveState(bool isSaving, bool isAutoSaving)
{
    // An autosave shows only on a blank indicator, so it never covers a save still on display. If
    // both flags are set, the saving page below wins.
    if (form->stackedSaveState->currentIndex() == EmptyPage && isAutoSaving)
    {
        form->stackedSaveState->setCurrentIndex(AutoSavingPage);
        saveStateTimer->start();
    }
    if (isSaving)
    {
        form->stackedSaveState->setCurrentIndex(SavingPage);
        saveStateTimer->start();
    }
    setWindowModified(!provider->isSaved());
}

void MainWindow::updateSaveStateDelayed()
{
    // Only the saving page is followed by the saved page; the autosaving and saved pages go
    // straight to blank.
    if (form->stackedSaveState->currentIndex() == SavingPage)
    {
        form->stackedSaveState->setCurrentIndex(SavedPage);
        saveStateTimer->start();
        return;
    }
    form->stackedSaveState->setCurrentIndex(EmptyPage);
}

void MainWindow::showPage(QAbstractButton* button, void (MainWindow::*page)(), void (WorkspaceWidget::*open)())
{
    {
        // Without the blocker, checking the button from code would emit toggled and open the page
        // a second time. The block ends before the page opens.
        QSignalBlocker const blocker(button);
        button->setChecked(true);
    }
    // The voice-over page does not pass through here, so goBack from it returns to the page shown
    // before.
    lastPage = [this, page] { (this->*page)(); };
    (form->workspaceWidget->*open)();
}

void MainWindow::gotoAddMediaPage()
{
    showPage(form->mediaButton, &MainWindow::gotoAddMediaPage, &WorkspaceWidget::gotoAddMediaPage);
}

void MainWindow::gotoTransitionsPage()
{
    showPage(form->transitionsButton, &MainWindow::gotoTransitionsPage, &WorkspaceWidget::gotoTransitionsPage);
}

void MainWindow::gotoTitlesPage()
{
    showPage(form->titlesButton, &MainWindow::gotoTitlesPage, &WorkspaceWidget::gotoTitlesPage);
}

void MainWindow::gotoEffectsPage()
{
    showPage(form->effectsButton, &MainWindow::gotoEffectsPage, &WorkspaceWidget::gotoEffectsPage);
}

void MainWindow::gotoToolsPage()
{
    showPage(form->settingsButton, &MainWindow::gotoToolsPage, &WorkspaceWidget::gotoToolsPage);
}

void MainWindow::gotoVoiceOverPage(bool show)
{
    if (show)
        form->workspaceWidget->gotoVoiceOverPage();
    else if (lastPage)
        lastPage();
}

void MainWindow::goBack()
{
    if (lastPage)
        lastPage();
}

void MainWindow::restorePage()
{
    // Leaves the current page alone unless voice-over is the checked button.
    if (form->editPanel->voiceOverButton()->isChecked())
        goBack();
}

void MainWindow::setPlayerComposition(Composition::Object const* composition)
{
    playerComposition = composition;
    form->playerControlPanel->setComposition(composition);
    availability->setComposition(composition);
    // Editing stays enabled for the project's own composition and for an empty player; a preview's
    // composition disables it.
    availability->setEditingEnabled(composition == nullptr || composition == provider->timeline->composition);
}

void MainWindow::projectCompositionChanged(Composition::Object const* composition)
{
    setPlayerComposition(composition);
}

void MainWindow::showProjectComposition()
{
    Composition::Object const* const project = provider->timeline->composition;
    // Returning early leaves the position alone when the project is already on show.
    if (playerComposition == project)
        return;
    setPlayerComposition(project);
    provider->compositionObserver()->restorePosition();
}

void MainWindow::showPreviewComposition(Composition::Object const* composition)
{
    setPlayerComposition(composition);
    form->playerControlPanel->start(false);
}

void MainWindow::showTransitionComposition()
{
    showPreviewComposition(transitionPreviews->preview()->composition);
}

void MainWindow::showOverlayComposition()
{
    showPreviewComposition(overlayPreviews->preview()->composition);
}

void MainWindow::showEffectComposition()
{
    showPreviewComposition(effectPreviews->preview()->composition);
}

void MainWindow::showImportComposition()
{
    showPreviewComposition(importPreviews->preview()->composition);
}

void MainWindow::showEmptyComposition()
{
    setPlayerComposition(nullptr);
}

void MainWindow::playerFullscreenChanged(bool fullScreen)
{
    availability->setEditingEnabled(!fullScreen);
    availability->setProjectActionsEnabled(!fullScreen);
}

void MainWindow::enableTimeline()
{
    form->timeline->setEnabled(true);
}

void MainWindow::disableTimeline()
{
    form->timeline->setEnabled(false);
}

void MainWindow::activate()
{
    show();
    raise();
    activateWindow();
}

void MainWindow::updateFocus()
{
    // A direct call has no sender, and a sender may not be a widget; in both cases the focus stays
    // where it is.
    if (auto* const widget = qobject_cast<QWidget*>(sender()))
        widget->setFocus(Qt::MouseFocusReason);
}

void MainWindow::showTimelineScale(QString text)
{
    form->scaleSlider->setToolTip(text);
}

QColor MainWindow::linkColor() const
{
    return QPalette().color(QPalette::Link);
}

void MainWindow::setLinkColor(QColor const& color)
{
    QPalette palette;
    // Visited links get the same brush below, so both kinds look alike in every colour group.
    palette.setBrush(QPalette::All, QPalette::Link, QBrush(color));
    palette.setBrush(QPalette::All, QPalette::LinkVisited, QBrush(color));
    QApplication::setPalette(palette);
    // The name has the form #rrggbb, so pure red gives "color: #ff0000" and any transparency is
    // lost.
    qApp->setProperty("linkStyle", QStringLiteral("color: %1").arg(color.name()));
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        form->socials->windowGoesFullscreen(isFullScreen());
}

void MainWindow::retranslate()
{
    // This puts the form's own texts back, so the run-time values and then the customization must
    // be applied after it.
    form->retranslateUi(this);
    updateProjectInfo();
    provider->retranslate();
    Customization::apply(this);
}

void MainWindow::saveSettings()
{
    Settings::setMainWindowGeometry(saveGeometry());
    // The version number 0 must equal the one passed to restoreState, which otherwise rejects the
    // saved layout.
    Settings::setMainWindowState(saveState(0));
    Settings::setSplitterMainGeometry(form->splitterMain->saveGeometry());
    Settings::setSplitterMainState(form->splitterMain->saveState());
    Settings::setSplitterTopPanelGeometry(form->splitterTopPanel->saveGeometry());
    Settings::setSplitterTopPanelState(form->splitterTopPanel->saveState());
}

void MainWindow::restoreSettings()
{
    restoreGeometry(Settings::mainWindowGeometry());
    restoreState(Settings::mainWindowState(), 0);
    form->splitterMain->restoreGeometry(Settings::splitterMainGeometry());
    form->splitterMain->restoreState(Settings::splitterMainState());
    form->splitterTopPanel->restoreGeometry(Settings::splitterTopPanelGeometry());
    form->splitterTopPanel->restoreState(Settings::splitterTopPanelState());
    // Releases the start sequence: from now on a paint may schedule it.
    settingsRestored = true;
}

void MainWindow::endSession()
{
    endingSession = true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    using SaveLoad = State::SaveLoad<Timeline::Object>;
    // Ignored up front, so that the early return below keeps the window open; the base handler at
    // the end accepts the event again.
    event->ignore();
    // At the end of a session nothing is asked: unsaved work is autosaved, and a saved project is
    // only flushed. Otherwise the user settles unsaved changes first, and a cancel or failed save
    // stops the close before any settings are written.
    if (endingSession && !provider->isSaved())
        provider->request(SaveLoad::AutoSave);
    else if (endingSession || settleUnsavedChanges())
        provider->request(SaveLoad::Flush);
    else
        return;
    saveSettings();
    QMainWindow::closeEvent(event);
}
