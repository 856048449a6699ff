/*
 * Creates the timeline and its state record, registers both with their views and talks to the
 * document state by publishing messages. Saves, loads and other file actions go through send(),
 * while their results come back through the state record or the load callbacks. load() looks
 * synchronous to its caller but runs a nested event loop until endLoad() releases it. Change
 * callbacks end mostly in refresh(), which asks the window for an update. The window pointer can
 * become null during the provider's life, so it is tested before use in the callbacks. A nested
 * observer follows whichever composition the timeline has.
 */
#include "TimelineProvider.h"

#include "LoadStateObserver.h"

#include "FileOpenHandler.h"
#include "FileStabilizeHandler.h"
#include "Workspace/PlayerControlPanel.h"

#include "Composition/Marker.h"
#include "Composition/Range.h"
#include "Timeline/Clip.h"
#include "Types/String.h"

#include <QFileInfo>
#include <QSet>

namespace {

constexpr int videoTrack = 16;

// A missing path becomes an empty string, so callers need one test for both cases.
QString text(Types::String const* path)
{
    return path != nullptr ? QString(*path) : QString();
}

} // namespace

MainWindow::TimelineProvider::TimelineProvider(MainWindow* owner)
    : Message::Details::Agent("TimelineProvider")
    , QObject(owner)
    , window(owner)
    , compositionObserver_(new CompositionObserver(this))
    , loadStateObserver(new LoadStateObserver(this))
    , fileOpenHandler(new FileOpenHandler(owner))
    , stabilizeHandler(new FileStabilizeHandler(owner))
{
    // The member is set after the add, so a timelineChanged() call that came during the add would
    // not match it and would return early. That is why the composition is followed explicitly
    // further down.
    auto* const document = new Timeline::Object;
    Message::View<Timeline::Object>::doAdd(document, false);
    timeline = document;
    // The record needs its target before it is added, since the target ties it to this timeline.
    state.target = timeline;
    State::View<Timeline::Object>::doAdd(&state, false);
    videoObserve(timeline);
    audioObserve(timeline);
    followComposition(timeline->composition);
    refresh();
    fileOpenHandler->setTimeline(timeline);
    // Needs the window's form and its player panel to exist already, so the provider must be built
    // after them.
    stabilizeHandler->setPlayback(window->form->playerControlPanel->playback());
}

void MainWindow::TimelineProvider::retranslate()
{
    fileOpenHandler->retranslate();
    stabilizeHandler->retranslate();
}

MainWindow::TimelineProvider::~TimelineProvider()
{
    // Undoes the constructor's registrations before the members go. The composition observer is a
    // child object that ~QObject deletes after this body, so it is told here to let go while the
    // timeline is still registered. The timeline is given up through doRemove() and not deleted
    // here.
    videoForget(timeline);
    audioForget(timeline);
    compositionObserver_->follow(nullptr);
    if (stateIsObserved(&state))
        State::View<Timeline::Object>::doRemove(&state);
    Message::View<Timeline::Object>::doRemove(timeline);
}

QString MainWindow::TimelineProvider::savePath() const
{
    return text(state.savePath);
}

bool MainWindow::TimelineProvider::hasAutoSave() const
{
    return !text(state.autoSavePath).isEmpty();
}

QString MainWindow::TimelineProvider::projectName() const
{
    // Cuts at the last dot: "Trip.v2.abc" gives "Trip.v2", a name without a dot stays whole, and
    // ".abc" gives an empty name.
    QString const name = QFileInfo(savePath()).fileName();
    int const dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString MainWindow::TimelineProvider::saveFailure() const
{
    return QString::fromStdString(state.saveFailure);
}

bool MainWindow::TimelineProvider::save(QString const& path)
{
    if (path.isEmpty())
        return false;
    send(State::SaveLoad<Timeline::Object>::Save, path);
    // Read straight after send(), so the outcome must be in the record by the time publishing
    // returns. The path is compared too, because isSaved may still be true from an earlier save
    // elsewhere.
    bool const saved = state.isSaved && state.saveFailure.empty() && savePath() == path;
    if (saved && window != nullptr)
    {
        window->showSaving();
        // A set, so a stabilized file shared by several clips is handed over once.
        QSet<QString> stabilized;
        for (auto const& entry : timeline->clips)
        {
            if (entry.first->pathStabilized != nullptr)
                stabilized.insert(*entry.first->pathStabilized);
        }
        stabilizeHandler->keepFiles(stabilized, path);
    }
    refresh();
    return saved;
}

// Blocks the caller but not the event loop, so other events are handled during the load. The
// window is tested again after the wait because it may have been cleared meanwhile.
void MainWindow::TimelineProvider::load(QString const& path)
{
    loading = true;
    refresh();
    if (window != nullptr)
        window->loadingChanged(true);
    send(State::SaveLoad<Timeline::Object>::Load, path);
    // The load engine may have ended before the request returned.
    if (loading)
        loop.exec();
    if (window != nullptr)
        window->loadingChanged(false);
}

void MainWindow::TimelineProvider::loadAutoSave()
{
    load(text(state.autoSavePath));
}

void MainWindow::TimelineProvider::request(std::uint32_t action)
{
    // The empty path reaches the receivers as a null pointer, see send().
    send(action, QString());
}

void MainWindow::TimelineProvider::undoRedo(std::uint32_t action)
{
    State::UndoRedo<Timeline::Object> message;
    message.target = timeline;
    message.action = action;
    State::View<Timeline::Object>::publish(message);
}

void MainWindow::TimelineProvider::addFile(QString const& path)
{
    Types::String const text(path);
    Timeline::FileAddRequest message;
    message.target = timeline;
    // Points to a local string, so the path is valid for receivers only until publish() returns.
    message.path = &text;
    Timeline::View::publish(message);
}

void MainWindow::TimelineProvider::send(std::uint32_t action, QString const& path)
{
    Types::String const text(path);
    State::SaveLoad<Timeline::Object> message;
    message.target = timeline;
    // Null stands for "no path". Otherwise the pointer refers to the local string and ends with
    // this call.
    message.path = path.isEmpty() ? nullptr : &text;
    message.action = action;
    State::View<Timeline::Object>::publish(message);
}

QString MainWindow::TimelineProvider::pathResolve(QString const& path)
{
    return window != nullptr ? window->askProjectPathResolve(path) : QString();
}

void MainWindow::TimelineProvider::loadFailed(QString const& path)
{
    if (window != nullptr)
        window->showProjectLoadError(path);
    endLoad();
}

void MainWindow::TimelineProvider::loadFailedObsolete(QString const& path)
{
    if (window != nullptr)
        window->showProjectLoadObsoleteError(path);
    endLoad();
}

void MainWindow::TimelineProvider::loadEnded(bool stabilizedFilesMissing)
{
    // The message comes before endLoad(), so a waiting load() cannot return until the window's
    // call has.
    if (window != nullptr && stabilizedFilesMissing)
        window->showMissingStabilizedFilesError();
    endLoad();
}

// A load that failed has ended as well as one that succeeded.
void MainWindow::TimelineProvider::endLoad()
{
    // The flag is cleared as well as the loop quit, because quitting a loop that has not started
    // has no effect. If the load ends inside send(), the flag alone keeps load() from waiting
    // forever.
    loading = false;
    loop.quit();
}

void MainWindow::TimelineProvider::refresh()
{
    if (window != nullptr)
        window->scheduleProjectInfoUpdate();
}

void MainWindow::TimelineProvider::videoChanged(Media::Video const*)
{
    refresh();
}

void MainWindow::TimelineProvider::audioChanged(Media::Audio const*)
{
    refresh();
}

void MainWindow::TimelineProvider::clipChanged(Timeline::Clip const* clip, Timeline::Clip const* old,
                                               Timeline::Clip const* now)
{
    Timeline::Details::ClipViewBase::clipChanged(clip, old, now);
    // Refreshes only when the broken flag flips. With a null on either side there is nothing to
    // compare.
    if (old != nullptr && now != nullptr && old->broken != now->broken)
        refresh();
}

void MainWindow::TimelineProvider::timelineChanged(Timeline::Object const* changed, Timeline::Object const* old,
                                                   Timeline::Object const* now)
{
    Timeline::View::timelineChanged(changed, old, now);
    if (window == nullptr || changed != timeline)
        return;
    // Followed anew when the composition pointer differs or one side is null. Repeating the same
    // composition is harmless to the observer, which ignores it.
    if (old == nullptr || now == nullptr || old->composition != now->composition)
        followComposition(timeline->composition);
    // Tested at every change of this timeline, not just when the track becomes empty, so
    // restorePage() may be called repeatedly.
    if (timeline->trackTiming(videoTrack).empty())
        window->restorePage();
}

void MainWindow::TimelineProvider::followComposition(Composition::Object const* composition)
{
    if (window != nullptr)
        window->projectCompositionChanged(composition);
    compositionObserver_->follow(composition);
    refresh();
}

void MainWindow::TimelineProvider::stateChanged(State::Object<Timeline::Object> const* record,
                                                State::Object<Timeline::Object> const* old)
{
    if (window == nullptr || record != &state || old == nullptr)
        return;
    refresh();
    // Reports the step from unsaved to saved: false to true sets the flag, while a record that was
    // saved before and still is updates only the title.
    bool const saving = !old->isSaved && record->isSaved;
    bool const autoSaving = !old->isAutoSaved && record->isAutoSaved;
    if (saving || autoSaving)
        window->updateSaveState(saving, autoSaving);
    window->updateWindowTitle();
}

MainWindow::TimelineProvider::CompositionObserver::CompositionObserver(TimelineProvider* owner)
    : Message::Details::Agent("TimelineProvider::CompositionObserver")
    , QObject(owner)
    , provider(owner)
{
}

MainWindow::TimelineProvider::CompositionObserver::~CompositionObserver()
{
    // Does nothing after the provider's destructor, which has already followed null.
    follow(nullptr);
}

void MainWindow::TimelineProvider::CompositionObserver::follow(Composition::Object const* composition)
{
    // Keeps the same composition from being observed twice, so each observe is matched by one
    // forget. Null just ends the observation.
    if (composition == current)
        return;
    if (current != nullptr)
        compositionForget(current);
    current = composition;
    if (current != nullptr)
        compositionObserve(current);
}

long long MainWindow::TimelineProvider::CompositionObserver::position() const
{
    return current != nullptr && current->marker != nullptr ? current->marker->position : -1;
}

void MainWindow::TimelineProvider::CompositionObserver::restorePosition()
{
    // Without a marker nothing moves and the saved position is kept.
    if (current == nullptr || current->marker == nullptr)
        return;
    Message::View<Composition::Marker>::SetterChain change(*this, current->marker);
    change->position = savedPosition;
    change->user = true;
}

void MainWindow::TimelineProvider::CompositionObserver::rangeChanged(Composition::Object const*)
{
    provider->refresh();
}
