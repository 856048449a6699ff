#include "Task/Controller.h"

#include "Task/ControllerEngine.h"
#include "Zanvel/Core/HandOff.h"

#include <QCoreApplication>
#include <QEvent>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

namespace Task {

namespace {

constexpr int unknownIdealThreadCount = 2;
constexpr int otherThreadLimit = 16;
// Background work waits its turn on one thread rather than take more of the machine.
constexpr int backgroundThreadLimit = 1;

bool isDecoding(Task::Object::Type type)
{
    return type == Task::Object::Decoding;
}

} // namespace

Controller::Controller(int idealThreadCount, int idleExpiryMs)
    : Message::Details::Agent("Task::Controller")
    , m_decodingThreadLimit(idealThreadCount > 0 ? idealThreadCount : unknownIdealThreadCount)
    , m_threadLimits{m_decodingThreadLimit, otherThreadLimit, backgroundThreadLimit}
    , m_idleExpiryMs(idleExpiryMs)
{
    owner.adder.subscribe(nullptr);
    m_idleExpiry.setSingleShot(true);
    connect(&m_idleExpiry, &QTimer::timeout, this, &Controller::stopExpiredThreads);
}

int Controller::usableProcessorCount()
{
    cpu_set_t processors;
    CPU_ZERO(&processors);
    if (sched_getaffinity(0, sizeof(processors), &processors) != 0)
        return QThread::idealThreadCount();
    int const count = CPU_COUNT(&processors);
    return count > 0 ? count : QThread::idealThreadCount();
}

Controller::~Controller()
{
    stopAllThreads();
    for (auto const& [engine, record] : m_engineRecords)
    {
        if (record == nullptr)
            delete engine->executor();
        delete engine;
    }
    m_engineRecords.clear();
    m_recordEngines.clear();
    m_engineThreads.clear();
    m_threadEngines.clear();
    m_urgentEngines.clear();
    deleteRecords();
}

void Controller::addRequested(Task::Object* record)
{
    View::addRequested(record);
    if (record->isStarted)
        startTask(record);
}

void Controller::changeRequested(Task::Object* record, Task::Object* request)
{
    bool const hasEngine = m_recordEngines.count(record) != 0;
    if (request->isCancelled && hasEngine)
    {
        // The record shows cancelled once the engine has ended.
        request->isStarted = false;
        request->isCancelled = false;
        request->isFinished = false;
        cancelTask(record);
    }
    if (request->isStarted && !hasEngine)
    {
        request->isCancelled = false;
        request->isFinished = false;
        startTask(record);
    }
    View::changeRequested(record, request);
}

void Controller::removeRequested(Task::Object* record)
{
    auto const running = m_recordEngines.find(record);
    if (running == m_recordEngines.end())
    {
        View::removeRequested(record);
        delete record->executor;
        delete record;
        return;
    }
    Engine* const engine = running->second;
    View::removeRequested(record);
    // The engine keeps the executor, stops at its next report and frees the executor when
    // it ends; its end publishes nothing.
    m_engineRecords[engine] = nullptr;
    m_recordEngines.erase(record);
    engine->cancel();
    delete record;
}

// An urgent engine runs before the others queued on its thread, unless passOverLimit urgent
// ones went ahead of them already: then it queues as they do.
void Controller::startTask(Task::Object const* record)
{
    QThread* const thread = obtainThreadFor(record);
    bool const urgent = record->priority == Task::Object::Urgent;
    bool ahead = false;
    if (urgent && m_passes[thread] < passOverLimit)
    {
        ahead = true;
        if (urgentEnginesOn(thread) < enginesOn(thread))
            ++m_passes[thread];
    }
    auto* const engine = new Engine(*this, record->executor);
    m_engineRecords[engine] = record;
    m_recordEngines[record] = engine;
    m_engineThreads[engine] = thread;
    m_threadEngines.emplace(thread, engine);
    if (urgent)
        m_urgentEngines.insert(engine);
    engine->moveToThread(thread);
    // The worker thread reads the engine and the executor that the GUI thread set up.
    auto* const run = new QEvent(QEvent::User);
    Zanvel::Core::handOff(run);
    QCoreApplication::postEvent(engine, run, ahead ? Qt::HighEventPriority : Qt::NormalEventPriority);
    updateBusyStatus();
}

void Controller::cancelTask(Task::Object const* record)
{
    auto const running = m_recordEngines.find(record);
    if (running != m_recordEngines.end())
        running->second->cancel();
}

// Fills a set up to its limit; beyond it the engine queues behind the first thread that
// carries the fewest engines (an urgent one: the fewest urgent engines, then the fewest
// engines), and runs when the engines before it there have ended.
QThread* Controller::obtainThreadFor(Task::Object const* record)
{
    Set const set = setOf(record);
    std::set<QThread*>& threads = m_threads[set];
    if (static_cast<int>(threads.size()) < m_threadLimits[set])
    {
        QThread* const thread = allocateThread(record->type, set == BackgroundSet);
        threads.insert(thread);
        return thread;
    }
    bool const urgent = record->priority == Task::Object::Urgent;
    auto const load = [this, urgent](QThread* thread) {
        return std::make_pair(urgent ? urgentEnginesOn(thread) : 0, enginesOn(thread));
    };
    return *std::min_element(threads.begin(), threads.end(),
                             [&load](QThread* left, QThread* right) { return load(left) < load(right); });
}

Controller::Set Controller::setOf(Task::Object const* record)
{
    if (record->priority == Task::Object::Background)
        return BackgroundSet;
    return isDecoding(record->type) ? DecodingSet : OtherSet;
}

int Controller::enginesOn(QThread* thread) const
{
    return static_cast<int>(m_threadEngines.count(thread));
}

int Controller::urgentEnginesOn(QThread* thread) const
{
    auto const [first, last] = m_threadEngines.equal_range(thread);
    return static_cast<int>(
        std::count_if(first, last, [this](auto const& pair) { return m_urgentEngines.count(pair.second) != 0; }));
}

// An idle thread serves any set but the background one, whose threads serve only it.
QThread* Controller::allocateThread(Task::Object::Type type, bool background)
{
    auto const idle = std::find_if(m_idleThreads.begin(), m_idleThreads.end(), [this, background](auto const& entry) {
        return (m_loweredThreads.count(entry.first) != 0) == background;
    });
    if (idle != m_idleThreads.end())
    {
        QThread* const thread = idle->first;
        m_idleThreads.erase(idle);
        scheduleIdleExpiry();
        return thread;
    }
    auto* const thread = new QThread(this);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (background)
    {
        m_loweredThreads.insert(thread);
        connect(thread, &QObject::destroyed, this, [this, thread] { m_loweredThreads.erase(thread); });
        // Runs on the new thread before its first engine: Linux keeps a nice value per thread.
        connect(
            thread, &QThread::started, thread,
            [] { setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), backgroundNice); },
            Qt::DirectConnection);
    }
    thread->start(isDecoding(type) ? QThread::LowPriority : QThread::LowestPriority);
    return thread;
}

void Controller::freeThread(Engine* engine)
{
    auto const entry = m_engineThreads.find(engine);
    QThread* const thread = entry->second;
    m_engineThreads.erase(entry);
    auto const [first, last] = m_threadEngines.equal_range(thread);
    m_threadEngines.erase(std::find_if(first, last, [engine](auto const& pair) { return pair.second == engine; }));
    if (m_urgentEngines.erase(engine) == 0)
        m_passes.erase(thread);
    if (m_threadEngines.count(thread) != 0)
        return;
    m_passes.erase(thread);
    for (std::set<QThread*>& threads : m_threads)
        threads.erase(thread);
    if (static_cast<int>(m_idleThreads.size()) < m_decodingThreadLimit)
    {
        m_idleThreads.emplace(thread, QDeadlineTimer(m_idleExpiryMs));
        scheduleIdleExpiry();
        return;
    }
    stopThread(thread);
}

// Its `finished()` schedules the deletion.
void Controller::stopThread(QThread* thread)
{
    thread->quit();
    thread->wait();
}

void Controller::stopExpiredThreads()
{
    for (auto entry = m_idleThreads.begin(); entry != m_idleThreads.end();)
    {
        if (!entry->second.hasExpired())
        {
            ++entry;
            continue;
        }
        stopThread(entry->first);
        entry = m_idleThreads.erase(entry);
    }
    scheduleIdleExpiry();
}

// The timer runs until the idle thread that expires first does.
void Controller::scheduleIdleExpiry()
{
    if (m_idleThreads.empty())
    {
        m_idleExpiry.stop();
        return;
    }
    auto const first = std::min_element(m_idleThreads.begin(), m_idleThreads.end(), [](auto const& left, auto const& right) {
        return left.second < right.second;
    });
    m_idleExpiry.start(static_cast<int>(first->second.remainingTime()));
}

void Controller::updateBusyStatus()
{
    if (!m_busy)
    {
        if (m_engineRecords.empty())
            return;
        m_busy = true;
        emit isBusy();
        // A slot may have run the pool dry and announced idle already.
        if (!m_busy)
            return;
    }
    if (!m_engineRecords.empty())
        return;
    m_busy = false;
    emit isIdle();
}

void Controller::engineReported(Engine* engine)
{
    Task::Object const* const record = m_engineRecords.at(engine);
    if (record == nullptr)
        return;
    double const progress = engine->progress();
    if (progress == record->progress)
        return;
    Task::Object value(*record);
    value.progress = progress;
    doChange(record, &value);
}

void Controller::engineFinished(Engine* engine)
{
    endEngine(engine, false);
}

void Controller::engineCancelled(Engine* engine)
{
    endEngine(engine, true);
}

void Controller::endEngine(Engine* engine, bool cancelled)
{
    freeThread(engine);
    Task::Object const* const record = m_engineRecords.at(engine);
    m_engineRecords.erase(engine);
    if (record == nullptr)
    {
        delete engine->executor();
    }
    else
    {
        // Unlinked before the change is announced, so that a requester that removes or
        // restarts the record from its callbacks finds it without an engine.
        m_recordEngines.erase(record);
        Task::Object value(*record);
        value.isStarted = false;
        value.isCancelled = cancelled;
        value.isFinished = !cancelled;
        doChange(record, &value);
    }
    delete engine;
    updateBusyStatus();
}

// Engines still running get cancelled; a thread's quit takes effect once its current engine
// has returned, and engines queued behind it never run.
void Controller::stopAllThreads()
{
    for (auto const& [engine, record] : m_engineRecords)
        engine->cancel();
    m_idleExpiry.stop();
    std::set<QThread*> threads;
    for (auto const& [thread, expiry] : m_idleThreads)
        threads.insert(thread);
    for (std::set<QThread*> const& busy : m_threads)
        threads.insert(busy.begin(), busy.end());
    for (QThread* const thread : threads)
        thread->quit();
    for (QThread* const thread : threads)
    {
        thread->wait();
        delete thread;
    }
    m_idleThreads.clear();
    for (std::set<QThread*>& busy : m_threads)
        busy.clear();
    m_loweredThreads.clear();
}

void Controller::deleteRecords()
{
    while (!records.empty())
    {
        Task::Object* const record = records.begin()->second;
        forget(record);
        owner.unsubscribe(record);
        delete record->executor;
        delete record;
    }
}

} // namespace Task
