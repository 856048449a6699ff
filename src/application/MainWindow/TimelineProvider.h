#pragma once

#include "MainWindow.h"

#include "Composition/View.h"
#include "Media/View.h"
#include "State/View.h"
#include "Timeline/View.h"

#include <QEventLoop>
#include <QObject>
#include <QString>

class FileOpenHandler;
class FileStabilizeHandler;

// Creates and holds the project: the one timeline the window edits and its document-state
// record. It is the window's channel to the document state (saves, loads, undo), and turns
// changes of the timeline, its formats, its composition and its state into refreshes of the
// window. GUI thread only.
class MainWindow::TimelineProvider
    : public QObject
    , public Timeline::View
    , public State::View<Timeline::Object>
    , public Media::View<Media::Video>
    , public Media::View<Media::Audio>
{
    Q_OBJECT

public:
    class CompositionObserver;
    class LoadStateObserver;

    explicit TimelineProvider(MainWindow* window);
    ~TimelineProvider() override;

    // The saved file's name without its last extension; empty before the first save.
    QString projectName() const;
    QString savePath() const;
    bool isSaved() const { return state.isSaved; }
    bool hasAutoSave() const;
    bool isLoading() const { return loading; }
    // Saves to `path`; true only when the document is saved there afterwards.
    bool save(QString const& path);
    // Loads the project file and returns when the load has ended.
    void load(QString const& path);
    void loadAutoSave();
    // Asks the document state for a file operation without a path (prepare, ready, flush).
    void request(std::uint32_t action);
    void undoRedo(std::uint32_t action);
    // Asks for clips of a media file at the end of its track.
    void addFile(QString const& path);
    // Why the last save failed, empty when it did not.
    QString saveFailure() const;
    std::set<Timeline::Clip const*> const& selectedClips() const { return selection().selected; }

    // What the load observer reports.
    QString pathResolve(QString const& path);
    void loadFailed(QString const& path);
    void loadFailedObsolete(QString const& path);
    void loadEnded(bool stabilizedFilesMissing);

    LoadStateObserver* loadObserver() const { return loadStateObserver; }
    // The two handlers follow the window's language.
    void retranslate();
    CompositionObserver* compositionObserver() const { return compositionObserver_; }

    // The project's timeline, owned by the timeline controller.
    Timeline::Object const* timeline = nullptr;
    // Cleared by the window's destructor; every callback that reaches the window checks it.
    MainWindow* window;

protected:
    using Media::View<Media::Video>::videoChanged;
    using Media::View<Media::Audio>::audioChanged;
    using Timeline::Details::ClipViewBase::clipChanged;
    using State::Details::ObjectViewBase<State::Object<Timeline::Object>>::stateChanged;

    void videoChanged(Media::Video const* video) override;
    void audioChanged(Media::Audio const* audio) override;
    void clipChanged(Timeline::Clip const* clip, Timeline::Clip const* old, Timeline::Clip const* now) override;
    void timelineChanged(Timeline::Object const* timeline, Timeline::Object const* old,
                         Timeline::Object const* now) override;
    void stateChanged(State::Object<Timeline::Object> const* state,
                      State::Object<Timeline::Object> const* old) override;

private:
    void refresh();
    void send(std::uint32_t action, QString const& path);
    void endLoad();
    void followComposition(Composition::Object const* composition);

    // The document-state record; the state controller keeps it equal to the document's state.
    State::Object<Timeline::Object> state;
    CompositionObserver* compositionObserver_;
    LoadStateObserver* loadStateObserver;
    FileOpenHandler* fileOpenHandler;
    FileStabilizeHandler* stabilizeHandler;
    QEventLoop loop;
    bool loading = false;
};

// Follows the project's composition and refreshes the window when its ranges change; keeps the
// play position to come back to after an export.
class MainWindow::TimelineProvider::CompositionObserver
    : public QObject
    , public Composition::View
{
    Q_OBJECT

public:
    explicit CompositionObserver(TimelineProvider* provider);
    ~CompositionObserver() override;

    void follow(Composition::Object const* composition);
    Composition::Object const* observed() const { return current; }
    // The play position of the followed composition, -1 without one.
    long long position() const;
    // Moves the play position back to the saved one, as the user would.
    void restorePosition();

    // Milliseconds; saved when an export begins, restored when the project is shown again.
    long long savedPosition = 0;

protected:
    using Composition::View::rangeChanged;
    void rangeChanged(Composition::Object const* composition) override;

private:
    TimelineProvider* provider;
    Composition::Object const* current = nullptr;
};
