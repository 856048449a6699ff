#include "Timeline/DroppedFilesScan.h"

#include "Timeline/MimeUtils.h"

#include "Progress/Object.h"
#include "Task/Object.h"

#include <QCoreApplication>

#include <atomic>
#include <utility>

namespace {

QString scanText(char const* text)
{
    return QCoreApplication::translate("DroppedFilesScan", text);
}

} // namespace

// The walk itself, on a worker thread.
class DroppedFilesScan::Executor : public Task::Object::Executor
{
public:
    Executor(QStringList paths, QSet<QString> patterns)
        : paths(std::move(paths))
        , patterns(std::move(patterns))
    {
    }

    // Reporting gives the task framework its chance to stop the walk by a throw.
    void execute(Task::Object::Reporter* reporter) override
    {
        found = MimeUtils::findFiles(paths, patterns, [this, reporter](int count) {
            foundSoFar.store(count, std::memory_order_relaxed);
            reporter->report(static_cast<double>(count) / MimeUtils::maximumFileCount);
        });
    }

    // Read only by the worker thread.
    QStringList const paths;
    QSet<QString> const patterns;
    // Written by the worker thread; read by the GUI thread once the task has finished.
    MimeUtils::FoundFiles found;
    // Written by the worker thread, read by the GUI thread at any time.
    std::atomic<int> foundSoFar{0};
};

DroppedFilesScan::DroppedFilesScan(QObject* parent)
    : Message::Details::Agent("DroppedFilesScan")
    , QObject(parent)
    , title(scanText("Adding folders"))
    , cancelText(scanText("Cancel"))
    , reaper(this, &DroppedFilesScan::removeEndedTasks)
{
}

DroppedFilesScan::~DroppedFilesScan()
{
    // The controller stops a removed task's worker at its next report and frees the executor.
    if (task)
        endTask();
    closeProgress();
    removeEndedTasks();
}

void DroppedFilesScan::start(QStringList const& paths, QSet<QString> const& patterns)
{
    if (task)
    {
        endTask();
        closeProgress();
    }
    executor = new Executor(paths, patterns);
    auto* const record = new Task::Object;
    record->type = Task::Object::General;
    record->executor = executor;
    record->isStarted = true;
    task = record;
    Task::Details::ObjectViewBase::doAdd(record, false);
    // Added after the task: an owner that waits in its dialog finds the walk already running.
    if (task == record)
        showProgress();
}

void DroppedFilesScan::cancel()
{
    if (!task || task->isCancelled)
        return;
    Task::Object value(*task);
    value.isCancelled = true;
    Task::Details::ObjectViewBase::doChange(task, &value);
}

bool DroppedFilesScan::isRunning() const
{
    return task != nullptr;
}

void DroppedFilesScan::progressChanged(Task::Object const* record)
{
    if (record == task && progress)
        showFound(executor->foundSoFar.load(std::memory_order_relaxed));
}

void DroppedFilesScan::isCancelled(Task::Object const* record)
{
    if (record != task)
        return;
    endTask();
    closeProgress();
    emit cancelled();
}

void DroppedFilesScan::isFinished(Task::Object const* record)
{
    if (record != task || record->isCancelled)
        return;
    MimeUtils::FoundFiles const found = std::move(executor->found);
    endTask();
    closeProgress();
    emit finished(found.files, found.message());
}

void DroppedFilesScan::canceled(Progress::Object const* record)
{
    if (record == progress)
        cancel();
}

void DroppedFilesScan::showProgress()
{
    labels[currentLabel] = Types::String(scanText("Looking for files in the dropped folders."));
    auto* const record = new Progress::Object;
    record->title = &title;
    record->label = &labels[currentLabel];
    record->cancelButtonText = &cancelText;
    progress = record;
    Message::View<Progress::Object>::SetterChain{*this, record, false};
}

void DroppedFilesScan::showFound(int count)
{
    currentLabel = 1 - currentLabel;
    labels[currentLabel] = Types::String(scanText("Looking for files in the dropped folders: %1 found.").arg(count));
    Message::View<Progress::Object>::SetterChain chain(*this, progress);
    chain->label = &labels[currentLabel];
}

void DroppedFilesScan::closeProgress()
{
    if (!progress)
        return;
    Progress::Object const* const record = std::exchange(progress, nullptr);
    Message::View<Progress::Object>::doRemove(record);
}

void DroppedFilesScan::endTask()
{
    endedTasks.push_back(std::exchange(task, nullptr));
    executor = nullptr;
    reaper.schedule();
}

void DroppedFilesScan::removeEndedTasks()
{
    std::vector<Task::Object const*> ended;
    ended.swap(endedTasks);
    for (Task::Object const* record : ended)
        Task::Details::ObjectViewBase::doRemove(record);
}
