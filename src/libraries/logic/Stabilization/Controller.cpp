/*
 * Turns stabilize requests into tasks with an executor each, and turns the changes of those tasks
 * back into notifications for the path object that asked. Two maps keyed by task lead to its path
 * object and its executor, and a set marks tasks whose cancel was already announced. The task
 * callbacks look there before they publish, so a task that has left these containers stays silent.
 * Removal never happens inside a callback: callbacks only schedule a reaping pass, which clears
 * the entries and then removes the task.
 */
#include "Stabilization/Controller.h"
#include "Stabilization/FileStabilizer.h"
#include "Stabilization/ICreatorFileStabilizer.h"

#include "Settings/Settings.h"

#include "Zanvel/Core/DataOutputFF.h"
#include "Zanvel/Util/StringConversion.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Stabilization {

namespace {

// Ended tasks are let go on the next turn of the event loop.
constexpr int kReapIntervalMs = 0;

} // namespace

Controller::Controller(ICreatorFileStabilizer* factory)
    : Message::Details::Agent("Stabilization::Controller")
    , factory(factory)
    , scheduler(this, &Controller::reapFinished, kReapIntervalMs)
{
    Task::Details::ObjectViewBase::observer.adder.subscribe(nullptr);
    // The path objects are not known in advance, so the subscription names none; notify reads the
    // concrete one from request.target.
    Message::Subscriber<FileStabilizeRequest>::subscribe(static_cast<Types::String const*>(nullptr));
    Message::Subscriber<FileStabilizeCancelRequest>::subscribe(static_cast<Types::String const*>(nullptr));
    // The sweep goes by name alone and cannot tell a leftover from a file being written, so it has
    // to come before this controller starts its first task.
    sweepTemporaryFiles();
}

Controller::~Controller() = default;

bool Controller::isStabilizerTemporaryName(QString const& name)
{
    // Mirrors the name built by FileStabilizerImpl::generateOutputPathTemp, so the two must change
    // together. A finished copy, 32 digits and one extension, lacks the last two parts and does
    // not match. Ignoring case matters because copyName writes upper-case digits.
    static QRegularExpression const pattern(QStringLiteral("^[0-9a-f]{32}\\.[^.]+\\.[^.]+\\.%1$").arg(TEMP_EXTENSION),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

void Controller::sweepTemporaryFiles()
{
    QDir const folder(Settings::stabilizedFilePath());
    // The whole listing is taken before the loop, so removing files does not disturb it.
    QStringList const names = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (QString const& name : names)
    {
        // Earlier versions wrote the temporary file through a hidden file of its own.
        QString const partialOf = Zanvel::Util::fromUtf8(Zanvel::Core::DataOutputFF::PartialTarget(Zanvel::Util::toUtf8(name)));
        if (isStabilizerTemporaryName(name) || isStabilizerTemporaryName(partialOf))
            QFile::remove(folder.path() + QDir::separator() + name);
    }
}

// Requests for the same path object are not merged: a second one gets a task and an executor of
// its own.
void Controller::notify(FileStabilizeRequest const& request)
{
    if (request.target == nullptr)
        return;
    FileStabilizer* const stabilizer = factory->CreateFileStabilizer(*request.target);
    auto* const task = new Task::Object;
    task->type = Task::Object::Processing;
    task->executor = stabilizer;
    task->isStarted = true;
    // Both maps are filled before doAdd, so a callback raised by the adding already finds the
    // task.
    taskPaths.insert(task, request.target);
    taskStabilizers.insert(task, stabilizer);
    doAdd(task, false);
}

void Controller::notify(FileStabilizeCancelRequest const& request)
{
    // The map is ordered by task pointer, not by age. With two tasks for one path, the first
    // request cancels one of them and the next request the other; a request that finds no task
    // left ends without a notification.
    for (auto entry = taskPaths.cbegin(); entry != taskPaths.cend(); ++entry)
    {
        if (entry.value() != request.target)
            continue;
        // The task framework shows the flag only once the worker has ended; the requester
        // learns of the cancel at once and hears nothing more of the task.
        Task::Object const* const task = entry.key();
        if (cancelRequested.contains(task))
            continue;
        // Marked before doChange, because that may call isCancelled, which would otherwise publish
        // the cancel a second time.
        cancelRequested.insert(task);
        Task::Object value = *task;
        value.isCancelled = true;
        doChange(task, &value);
        publishStatus(task, task->progress, nullptr, FileStabilizeNotification::StatusCancelled, 0);
        scheduler.schedule();
        return;
    }
}

void Controller::publishStatus(Task::Object const* task, double progress, Types::String const* output, int status,
                               int errorCode)
{
    FileStabilizeNotification notification;
    notification.target = taskPaths.value(task);
    notification.progress = progress;
    notification.output = output;
    notification.status = status;
    notification.errorCode = errorCode;
    publish(notification);
}

void Controller::progressChanged(Task::Object const* task)
{
    if (taskPaths.contains(task) && !cancelRequested.contains(task))
        publishStatus(task, task->progress, nullptr, FileStabilizeNotification::StatusRunning, 0);
}

void Controller::isCancelled(Task::Object const* task)
{
    if (taskPaths.contains(task) && !cancelRequested.contains(task))
        publishStatus(task, task->progress, nullptr, FileStabilizeNotification::StatusCancelled, 0);
    scheduler.schedule();
}

void Controller::isFinished(Task::Object const* task)
{
    // An unknown or already reaped task yields null here and is not reported.
    FileStabilizer const* const stabilizer = taskStabilizers.value(task);
    if (stabilizer != nullptr && !cancelRequested.contains(task))
    {
        Types::String const output(stabilizer->filePathOutput());
        int const result = stabilizer->result();
        // Only a completed or a reused copy is a file; a run that stopped short of its end,
        // failed or was cancelled made none, whatever name it had chosen.
        int status = FileStabilizeNotification::StatusFailed;
        if (task->isCancelled)
            status = FileStabilizeNotification::StatusCancelled;
        else if (!output.isEmpty() && result == FileStabilizer::ResultCompleted)
            status = FileStabilizeNotification::StatusCreated;
        else if (!output.isEmpty() && result == FileStabilizer::ResultReused)
            status = FileStabilizeNotification::StatusReused;
        Types::String const empty;
        bool const withoutFile = status == FileStabilizeNotification::StatusFailed;
        // Progress is given as 1.0 for every outcome, a failure included. The pointers refer to
        // locals, which live until the publishing returns.
        publishStatus(task, 1.0, withoutFile ? &empty : &output, status, stabilizer->errorCode());
    }
    scheduler.schedule();
}

void Controller::reapFinished()
{
    // cleanup removes entries from taskPaths, so the loop walks a copy.
    auto const started = taskPaths;
    for (auto entry = started.cbegin(); entry != started.cend(); ++entry)
    {
        // A task cancelled by request goes on this pass even if its own flags do not show the
        // cancel yet.
        if (entry.key()->isFinished || entry.key()->isCancelled || cancelRequested.contains(entry.key()))
            cleanup(entry.key());
    }
}

void Controller::cleanup(Task::Object const* task)
{
    // The entries go before doRemove, so callbacks raised by the removal find nothing to report.
    taskStabilizers.remove(task);
    taskPaths.remove(task);
    cancelRequested.remove(task);
    doRemove(task);
}

} // namespace Stabilization
