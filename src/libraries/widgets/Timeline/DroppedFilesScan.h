#pragma once

#include "Progress/View.h"
#include "Task/View.h"
#include "Types/String.h"
#include "Util/Scheduler.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <vector>

// Lists the supported files of a drop (MimeUtils::findFiles, with its bounds) on a worker thread
// of the task framework, under a progress dialog whose cancel stops the walk: the road for a
// drop that holds a folder, whose walk may take long. One scan runs at a time; starting another
// drops the one that runs. GUI thread only; the outcome arrives through the signals.
class DroppedFilesScan
    : public QObject
    , protected Task::View
    , protected Progress::View
{
    Q_OBJECT

public:
    explicit DroppedFilesScan(QObject* parent = nullptr);
    // A scan still running is dropped without a signal.
    ~DroppedFilesScan() override;

    void start(QStringList const& paths, QSet<QString> const& patterns);
    // Stops the running scan; cancelled() follows once its worker has stopped.
    void cancel();
    bool isRunning() const;

signals:
    // The files found, and a user text naming the bounds the walk met (empty when none).
    void finished(QStringList files, QString message);
    void cancelled();

protected:
    using Task::View::isCancelled;
    using Task::View::isFinished;
    void progressChanged(Task::Object const* task) override;
    void isCancelled(Task::Object const* task) override;
    void isFinished(Task::Object const* task) override;
    void canceled(Progress::Object const* progress) override;

private:
    class Executor;

    void showProgress();
    void showFound(int count);
    void closeProgress();
    void endTask();
    void removeEndedTasks();

    // The running scan's task and its executor, which the task controller owns; null when idle.
    Task::Object const* task = nullptr;
    Executor* executor = nullptr;
    Progress::Object const* progress = nullptr;
    // Ended tasks, let go on the next turn of the event loop.
    std::vector<Task::Object const*> endedTasks;
    Types::String const title;
    Types::String const cancelText;
    // The progress label in two alternating texts: a change points to the other one, so the
    // record's previous text stays valid while the change is delivered.
    Types::String labels[2];
    int currentLabel = 0;
    Zanvel::Util::Scheduler<DroppedFilesScan> reaper;
};
