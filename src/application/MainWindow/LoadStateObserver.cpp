/*
 * Steers each load record from started to finished. The start of a load schedules resolve, which
 * reports a failure or asks the provider for replacement paths, then marks the record finished
 * unless it was aborted or removed meanwhile. Questions can let other events in, so records are
 * looked up again after each one.
 */
#include "LoadStateObserver.h"

#include "Types/String.h"

#include <deque>
#include <memory>
#include <vector>

MainWindow::TimelineProvider::LoadStateObserver::LoadStateObserver(TimelineProvider* owner)
    : Message::Details::Agent("TimelineProvider")
    , QObject(owner)
    , provider(owner)
    , scheduler(this, &LoadStateObserver::resolve, 0)
{
    observer.adder.subscribe(static_cast<Record const*>(nullptr));
}

MainWindow::TimelineProvider::LoadStateObserver::~LoadStateObserver()
{
    observer.adder.unsubscribe(static_cast<Record const*>(nullptr));
}

void MainWindow::TimelineProvider::LoadStateObserver::loadStateChanged(Record const*, Record const* old,
                                                                      Record const* now)
{
    bool const wasStarted = old != nullptr && old->isStarted;
    // Only the step into the started state schedules work; later changes to the same record, such
    // as the answers written by resolveMissing, do not.
    if (now != nullptr && now->isStarted && !wasStarted)
        scheduler.schedule();
}

void MainWindow::TimelineProvider::LoadStateObserver::loadStateRemoved(Record const* record)
{
    provider->loadEnded(record->stabilizedFilesMissing);
}

bool MainWindow::TimelineProvider::LoadStateObserver::isGone(Record const* record) const
{
    // The lookup comes first because a record no longer listed must not be dereferenced.
    return records.count(record) == 0 || record->isFailed || record->isAborted;
}

void MainWindow::TimelineProvider::LoadStateObserver::resolve()
{
    // Works on a copy of the keys, as records may come and go while the user is being asked.
    std::vector<Record const*> known;
    for (auto const& entry : records)
        known.push_back(entry.first);
    for (Record const* record : known)
    {
        if (records.count(record) == 0 || record->isFinished)
            continue;
        if (record->isFailed)
        {
            QString const path = record->path != nullptr ? QString(*record->path) : QString();
            if (record->isObsolete)
                provider->loadFailedObsolete(path);
            else
                provider->loadFailed(path);
        }
        else
        {
            resolveMissing(record);
        }
        // A failed record is finished too once it has been reported; an aborted one is left as it
        // is.
        if (records.count(record) != 0 && !record->isAborted && !record->isFinished)
        {
            SetterChain change(*this, record);
            change->isFinished = true;
        }
    }
}

void MainWindow::TimelineProvider::LoadStateObserver::resolveMissing(Record const* record)
{
    // The paths are copied first because the loop below writes to the same map.
    std::vector<Types::String const*> missing;
    for (auto const& entry : record->invalidPath2updatedPath)
        missing.push_back(entry.first);
    for (Types::String const* path : missing)
    {
        QString const answer = provider->pathResolve(*path);
        // The user may have aborted, or the load may have failed, while the question was open.
        if (isGone(record))
            return;
        // Declared before the change, so it is destroyed after it: the change holds its address.
        Types::String const replacement(answer);
        SetterChain change(*this, record);
        change->invalidPath2updatedPath[path] = &replacement;
    }
}

void MainWindow::TimelineProvider::LoadStateObserver::abort()
{
    std::vector<Record const*> known;
    for (auto const& entry : records)
        known.push_back(entry.first);
    // If this happens while resolveMissing waits for an answer, isGone then ends its loop and no
    // further file is asked about.
    for (Record const* record : known)
    {
        SetterChain change(*this, record);
        change->isAborted = true;
    }
}
