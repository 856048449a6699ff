#pragma once

#include "Task/View.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <map>
#include <set>

namespace Task {

// The owner of every task record. It runs the executor of each started record on a pool of
// worker threads (one set for decoding, one shared by all other types, and one thread for
// background work of any type, which the system schedules behind all others), reports progress,
// finish and cancel back as changes of the record on the GUI thread, and signals when the
// pool becomes busy and when it becomes idle again. A thread that runs out of work waits idle
// for the next engine and is stopped once it has had none for `idleExpiryMs`.
class Controller : public QObject, private Task::View
{
    Q_OBJECT

public:
    class Engine;

    static constexpr int defaultIdleExpiryMs = 2000;
    // How many urgent engines may go ahead of the others queued on a thread before one of
    // those has ended there.
    static constexpr int passOverLimit = 8;
    // The nice value of the background threads: while both want a processor, the system gives
    // them about a tenth of what the other threads get.
    static constexpr int backgroundNice = 10;

    // The decoding threads are limited to `idealThreadCount`, or 2 when it is not known (-1);
    // background work runs on one thread.
    explicit Controller(int idealThreadCount = usableProcessorCount(), int idleExpiryMs = defaultIdleExpiryMs);
    // The processors the calling thread may run on, which QThread::idealThreadCount() does not
    // know when the process is bound to some of them; -1 when the system does not tell.
    static int usableProcessorCount();
    // Cancels every engine, stops and joins every worker thread, and frees the engines, the
    // records still owned and their executors.
    ~Controller() override;

signals:
    void isBusy();
    void isIdle();

private:
    enum Set
    {
        DecodingSet,
        OtherSet,
        BackgroundSet,
        SetCount,
    };

    void addRequested(Task::Object* record) override;
    void changeRequested(Task::Object* record, Task::Object* request) override;
    void removeRequested(Task::Object* record) override;

    void startTask(Task::Object const* record);
    void cancelTask(Task::Object const* record);
    QThread* obtainThreadFor(Task::Object const* record);
    static Set setOf(Task::Object const* record);
    // How many engines the thread carries, and how many of those are urgent.
    int enginesOn(QThread* thread) const;
    int urgentEnginesOn(QThread* thread) const;
    QThread* allocateThread(Task::Object::Type type, bool background);
    void freeThread(Engine* engine);
    void stopThread(QThread* thread);
    void stopExpiredThreads();
    void scheduleIdleExpiry();
    void updateBusyStatus();

    // Called by Engine::scheduled() on the GUI thread.
    void engineReported(Engine* engine);
    void engineFinished(Engine* engine);
    void engineCancelled(Engine* engine);
    void endEngine(Engine* engine, bool cancelled);

    void stopAllThreads();
    void deleteRecords();

    // An engine maps to null once its record was removed while it runs; such an engine owns
    // its executor and frees it when it ends.
    std::map<Engine*, Task::Object const*> m_engineRecords;
    std::map<Task::Object const*, Engine*> m_recordEngines;
    std::map<Engine*, QThread*> m_engineThreads;
    std::multimap<QThread*, Engine*> m_threadEngines;
    // Like every field here, used on the GUI thread only. The engines of urgent records, and
    // per thread the urgent engines that went ahead of others queued there since one of those
    // last ended there.
    std::set<Engine*> m_urgentEngines;
    std::map<QThread*, int> m_passes;
    int const m_decodingThreadLimit;
    int const m_threadLimits[SetCount];
    bool m_busy = false;
    // The threads carrying engines, per set.
    std::set<QThread*> m_threads[SetCount];
    // The background thread, busy or idle, and any still stopping: they never serve other work.
    std::set<QThread*> m_loweredThreads;
    // Each idle thread with the moment it is stopped unless an engine takes it first.
    std::map<QThread*, QDeadlineTimer> m_idleThreads;
    int const m_idleExpiryMs;
    QTimer m_idleExpiry;
};

} // namespace Task
