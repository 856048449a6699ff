#pragma once

#include "Stabilization/FileStabilizeCancelRequest.h"
#include "Stabilization/FileStabilizeNotification.h"
#include "Stabilization/FileStabilizeRequest.h"
#include "Task/View.h"
#include "Util/Scheduler.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <QMap>
#include <QSet>

namespace Stabilization {

class FileStabilizer;
class ICreatorFileStabilizer;

// Runs one task per stabilization request of a file's path object, reports the tasks' course
// to that path object, cancels them on request and lets them go once they ended; nothing is
// reported for a task after that. At construction it deletes the temporary files an earlier
// run left in the stabilized-files folder. GUI thread only.
class Controller
    : protected Task::View
    , protected Message::Subscriber<FileStabilizeRequest>
    , protected Message::Subscriber<FileStabilizeCancelRequest>
    , protected Message::Publisher<FileStabilizeNotification>
{
public:
    // The factory is not owned and must outlive the controller.
    explicit Controller(ICreatorFileStabilizer* factory);
    ~Controller() override;

    Controller(Controller const&) = delete;
    Controller& operator=(Controller const&) = delete;

    // Whether a file name is one the stabilizer writes while encoding: 32 hex digits, an
    // extension, a unique part and the temporary extension, in any case.
    static bool isStabilizerTemporaryName(QString const& name);

protected:
    void notify(FileStabilizeRequest const& request) override;
    void notify(FileStabilizeCancelRequest const& request) override;
    using Task::View::progressChanged;
    using Task::View::isCancelled;
    using Task::View::isFinished;
    void progressChanged(Task::Object const* task) override;
    void isCancelled(Task::Object const* task) override;
    void isFinished(Task::Object const* task) override;

private:
    void sweepTemporaryFiles();
    void reapFinished();
    void cleanup(Task::Object const* task);
    void publishStatus(Task::Object const* task, double progress, Types::String const* output, int status,
                       int errorCode);

    ICreatorFileStabilizer* const factory;
    QMap<Task::Object const*, Types::String const*> taskPaths;
    QMap<Task::Object const*, FileStabilizer const*> taskStabilizers;
    // Tasks cancelled by a request, reported as such and let go on the next reaping.
    QSet<Task::Object const*> cancelRequested;
    Zanvel::Util::Scheduler<Controller> scheduler;
};

} // namespace Stabilization
