#pragma once

#include <QColor>
#include <QMainWindow>
#include "Waiter.h"

#include <QPointer>

#include <functional>
#include <memory>

class BeatDetectionHandler;
class ClipPropertiesInspector;
class ExportDialog;

namespace Action {
class ControlAvailabilityController;
} // namespace Action

namespace Progress {
class Controller;
} // namespace Progress
class QButtonGroup;
class QTimer;
class SceneHelper;
class Waiter;
class Ui_MainWindow;
class WorkspaceWidget;

namespace Composition {
class Object;
} // namespace Composition

namespace Media {
class File;
} // namespace Media

// The program's main window: it builds its form, holds the project through its timeline
// provider, hands the project, the playback and the previews to its panels, runs the start
// sequence once it is painted, keeps title, project information and save indicator current,
// and carries out the project commands. GUI thread only.
class MainWindow : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor)

public:
    class TimelineProvider;
    class TransitionPreviewProvider;
    class OverlayPreviewProvider;
    class EffectPreviewProvider;
    class ImportPreviewProvider;
    class AudioCaptureObserver;
    class CommandProvider;
    class TimelineEditHelper;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void restoreSettings();
    void saveSettings();
    void updateWindowTitle();
    void retranslate();
    // The system ends the program and nobody may be asked: the next close keeps unsaved work
    // in the autosave copy, for the next start to offer, instead of asking about it.
    void endSession();

    QColor linkColor() const;
    void setLinkColor(QColor const& color);

    // The provider that holds the project; for the window's helpers and tests.
    TimelineProvider* timelineProvider() const { return provider; }
    // The waiter of the modal flow in progress, null when none runs.
    Waiter* currentWaiter() const { return waiter; }

signals:
    void projectLoaded(QString path);
    void projectReady();
    void windowReady();

public slots:
    void openProject(QString path = QString());
    void loadProject(QString path);
    void addFile(QString path);
    void deferredInit();
    void start();
    void openAddFilesDialog();
    void openAddDirectoryDialog();
    void exportToMediaFile();
    void showProjectSettings();
    void newProject();
    // True when the project is saved afterwards; a failure tells the user why.
    bool saveProject();
    bool saveProjectAs();
    bool restoreProject();
    void executeUndo();
    void executeRedo();
    void showPreferences();
    void checkForUpdates();
    void showMissingStabilizedFilesError();
    void showProjectLoadError(QString path);
    void showProjectLoadObsoleteError(QString path);
    QString askProjectPathResolve(QString path);
    void showFileInfo(Media::File const* file);
    void showEmptyComposition();
    void showProjectComposition();
    void showTransitionComposition();
    void showOverlayComposition();
    void showEffectComposition();
    void showImportComposition();
    void showTimelineScale(QString text);
    void showSlideshowDialog();
    void updateFocus();
    void gotoAddMediaPage();
    void gotoTransitionsPage();
    void gotoTitlesPage();
    void gotoVoiceOverPage(bool show);
    void gotoEffectsPage();
    void gotoToolsPage();
    void goBack();
    void playerFullscreenChanged(bool fullScreen);
    void activate();
    void enableTimeline();
    void disableTimeline();
    void updateProjectInfo();
    void updateSaveState(bool isSaving, bool isAutoSaving);
    void updateSaveStateDelayed();
    void scheduleProjectInfoUpdate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TimelineProvider;

    // What the provider reports.
    void showSaving();
    void loadingChanged(bool loading);
    void projectCompositionChanged(Composition::Object const* composition);
    void restorePage();
    void showPreviewComposition(Composition::Object const* composition);
    void setPlayerComposition(Composition::Object const* composition);
    // After the first paint: the collection pages' previews go to their controllers, then to
    // the workspace.
    void registerPreviews();

    // Asks about unsaved changes; false when the user cancels or the chosen save fails.
    bool settleUnsavedChanges();
    void showSaveFailure(QString const& path);
    void showPage(class QAbstractButton* button, void (MainWindow::*page)(), void (WorkspaceWidget::*open)());
    void wire();
    void wirePanels();
    void wireBeatDetection();
    // The start dialog of a new project; the path of a project it chose to open, or empty.
    QString runStartDialog(bool& easyMode);
    void runSlideshowWizard();

    Ui_MainWindow* form;
    std::unique_ptr<Progress::Controller> progress;
    std::unique_ptr<Action::ControlAvailabilityController> availability;
    ExportDialog* exportDialog = nullptr;
    TimelineProvider* provider = nullptr;
    TransitionPreviewProvider* transitionPreviews = nullptr;
    OverlayPreviewProvider* overlayPreviews = nullptr;
    EffectPreviewProvider* effectPreviews = nullptr;
    ImportPreviewProvider* importPreviews = nullptr;
    AudioCaptureObserver* audioCaptureObserver = nullptr;
    CommandProvider* commandProvider = nullptr;
    TimelineEditHelper* editHelper = nullptr;
    BeatDetectionHandler* beatDetection = nullptr;
    QTimer* saveStateTimer;
    QTimer* projectInfoTimer;
    ClipPropertiesInspector* transitionInspector;
    bool settingsRestored = false;
    bool previewsRegistered = false;
    // Between the prepare and the ready of a new project: files that arrive wait for its end.
    bool preparingProject = false;
    bool endingSession = false;
    std::function<void()> lastPage;
    QPointer<Waiter> waiter;
    QButtonGroup* toolButtons;
    SceneHelper* sceneHelper = nullptr;
    // What the player shows: the project's composition, a preview's, or none.
    Composition::Object const* playerComposition = nullptr;
};
