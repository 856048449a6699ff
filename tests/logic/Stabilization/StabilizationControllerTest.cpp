/*
 * Runs Stabilization::Controller against fake stabilizers that stop at a gate, so a test decides
 * when their work may end. The Requester publishes requests and cancels as messages and stores
 * what comes back for its own path. Each fake counts its start and stop in a probe owned by the
 * factory, which lets a test compare what was reported with how far the worker really got. A gate
 * can be opened only once its probe exists, so openAll has to follow the requests.
 */
#include "TestWaits.h"

#include "Settings/Settings.h"
#include "Stabilization/Controller.h"
#include "Stabilization/FileStabilizer.h"
#include "Stabilization/ICreatorFileStabilizer.h"
#include "Task/Controller.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <vector>

namespace {

using Stabilization::FileStabilizeNotification;
using Stabilization::FileStabilizer;

// What a fake stabilizer ends with, and how far it got.
struct Outcome
{
    int result = FileStabilizer::ResultCompleted;
    QString output = QStringLiteral("/copies/0123.mp4");
    int errorCode = 0;
};

// Kept apart from the stabilizer, so the counts can be read without holding a pointer to it. They
// are atomic because the worker writes them while the test reads them.
struct FakeProbe
{
    Gate gate;
    std::atomic<int> started{0};
    std::atomic<int> stopped{0};
};

// Reports half way, waits for the gate, then keeps reporting until cancelled or let go.
class FakeStabilizer : public FileStabilizer
{
public:
    FakeStabilizer(Outcome outcome, FakeProbe& probe) : outcome(std::move(outcome)), probe(probe) {}

    // Both a cancel and a normal end add one to stopped. A cancel made while the worker waits at
    // the gate takes effect in the report after it, which throws Cancelled.
    void execute(Task::Object::Reporter* reporter) override
    {
        ++probe.started;
        try
        {
            reporter->report(0.5);
            probe.gate.wait();
            reporter->report(0.75);
        }
        catch (Task::Object::Cancelled const&)
        {
            // Counted before the exception goes on to the caller, which still has to learn of the
            // cancel.
            ++probe.stopped;
            throw;
        }
        ++probe.stopped;
    }

    int errorCode() const override { return outcome.errorCode; }
    QString const& filePathOutput() const override { return outcome.output; }
    int result() const override { return outcome.result; }

private:
    Outcome const outcome;
    FakeProbe& probe;
};

class FakeFactory : public Stabilization::ICreatorFileStabilizer
{
public:
    FileStabilizer* CreateFileStabilizer(Types::String const&) override
    {
        // The vector may move its elements when it grows, but the probes stay where they are, so
        // the references held by running fakes remain valid.
        probes.push_back(std::make_unique<FakeProbe>());
        return new FakeStabilizer(outcome, *probes.back());
    }

    // Copied into each fake when it is created; a later change affects only the fakes made after
    // it.
    Outcome outcome;
    std::vector<std::unique_ptr<FakeProbe>> probes;
};

struct Seen
{
    // Strings are copied here, so an entry does not depend on the notification's pointers after
    // notify has returned.
    double progress;
    QString output;
    // Tells a null output from an empty one, which look the same in the copied string.
    bool hasOutput;
    int status;
    int errorCode;
};

// Sends the requests and keeps every notification.
class Requester
    : public Message::Subscriber<FileStabilizeNotification>
    , public Message::Publisher<Stabilization::FileStabilizeRequest, Stabilization::FileStabilizeCancelRequest>
{
public:
    // Agent is a virtual base, so this most derived class has to construct it. The null
    // subscription names no target, which leaves the filtering to notify.
    Requester() : Message::Details::Agent("Requester") { subscribe(static_cast<Types::String const*>(nullptr)); }

    void notify(FileStabilizeNotification const& notification) override
    {
        // Compares addresses, not text: a second Requester with the same path string ignores the
        // notifications meant for this one.
        if (notification.target == &path)
            seen.push_back({notification.progress, notification.output ? QString(*notification.output) : QString(),
                            notification.output != nullptr, notification.status, notification.errorCode});
    }

    void request() { publish(Stabilization::FileStabilizeRequest{{&path}}); }
    void cancel() { publish(Stabilization::FileStabilizeCancelRequest{{&path}}); }

    int count(int status) const
    {
        int n = 0;
        for (Seen const& s : seen)
            n += s.status == status;
        return n;
    }

    // A cancelled task counts as finished too. The pointer leads into seen and is valid only until
    // the next notification is added.
    Seen const* finished() const
    {
        for (Seen const& s : seen)
            if (s.status != FileStabilizeNotification::StatusRunning)
                return &s;
        return nullptr;
    }

    Types::String const path{QStringLiteral("/media/shaky.mp4")};
    std::vector<Seen> seen;
};

class StabilizationController : public ::testing::Test
{
protected:
    // The folder must be set before a test makes its controller, whose constructor already sweeps
    // it.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        Settings::setStabilizedFilePath(folder.path());
    }

    // Workers still waiting would keep the task controller from ending.
    void TearDown() override { openAll(); }

    // Gates from earlier rounds are opened again, as the probes stay in the factory for the whole
    // test.
    void openAll()
    {
        for (auto const& probe : factory.probes)
            probe->gate.open();
    }

    QTemporaryDir folder;
    Task::Controller tasks{4};
    FakeFactory factory;
};

TEST_F(StabilizationController, TheSweepDeletesOnlyTheStabilizersTemporaryFiles)
{
    QDir const dir(folder.path());
    // Earlier versions wrote each temporary file through a hidden one of its own.
    QStringList const ours = {QStringLiteral("0123456789ABCDEF0123456789ABCDEF.mp4.1a2b.temp"),
                              QStringLiteral("0123456789abcdef0123456789abcdef.MP4.ff00.TEMP"),
                              QStringLiteral(".0123456789ABCDEF0123456789ABCDEF.mp4.1a2b.temp.part-Ab12Cd")};
    // Each name lacks part of the pattern: "notes.temp" has no 32 hexadecimal digits, and the name
    // that has them lacks the ".temp" ending.
    QStringList const kept = {QStringLiteral("c.temp.mp4"), QStringLiteral("d.mp4"), QStringLiteral("notes.temp"),
                              QStringLiteral("0123456789ABCDEF0123456789ABCDEF.mp4"), QStringLiteral(".d.mp4.part-Ab12Cd"),
                              QStringLiteral(".notes.temp.part-Ab12Cd")};
    for (QString const& name : ours + kept)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(dir.mkdir(QStringLiteral("e.temp")));
    Stabilization::Controller controller(&factory);
    QStringList expected = kept;
    expected << QStringLiteral("e.temp");
    expected.sort();
    // Without QDir::Hidden the names starting with a dot could be left out, and their fate would
    // go unchecked.
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);

    Settings::setStabilizedFilePath(folder.filePath(QStringLiteral("missing")));
    EXPECT_NO_THROW(Stabilization::Controller{&factory});
}

TEST_F(StabilizationController, FinishedTasksReportTheirStatusWithProgressOne)
{
    struct Case
    {
        int result;
        QString output;
        int errorCode;
        int status;
        // The output path is passed on only for completed and reused results. A failure with
        // "/c/a.mp4" and code 27 is reported with an empty path and 27, and a cancelled result
        // that nobody asked for counts as failed.
        QString reported;
    } const cases[] = {
        {FileStabilizer::ResultCompleted, QStringLiteral("/c/a.mp4"), 0, FileStabilizeNotification::StatusCreated,
         QStringLiteral("/c/a.mp4")},
        {FileStabilizer::ResultReused, QStringLiteral("/c/a.mp4"), 0, FileStabilizeNotification::StatusReused,
         QStringLiteral("/c/a.mp4")},
        {FileStabilizer::ResultNone, QStringLiteral("/c/a.mp4"), 0, FileStabilizeNotification::StatusFailed, QString()},
        {FileStabilizer::ResultFailed, QString(), 27, FileStabilizeNotification::StatusFailed, QString()},
        {FileStabilizer::ResultFailed, QStringLiteral("/c/a.mp4"), 27, FileStabilizeNotification::StatusFailed,
         QString()},
        {FileStabilizer::ResultCancelled, QStringLiteral("/c/a.mp4"), 0, FileStabilizeNotification::StatusFailed,
         QString()},
    };
    for (Case const& c : cases)
    {
        Stabilization::Controller controller(&factory);
        Requester requester;
        // Set before the request, because the fake takes its copy on creation.
        factory.outcome = {c.result, c.output, c.errorCode};
        requester.request();
        openAll();
        ASSERT_TRUE(waitUntil([&] { return requester.finished() != nullptr; }));
        Seen const& end = *requester.finished();
        EXPECT_EQ(end.status, c.status) << c.result;
        EXPECT_TRUE(end.hasOutput);
        EXPECT_EQ(end.output, c.reported) << c.result;
        EXPECT_EQ(end.errorCode, c.errorCode);
        EXPECT_EQ(end.progress, 1.0);
        // The report of 0.5 comes before the gate, so at least one running notification precedes
        // the end.
        EXPECT_GE(requester.count(FileStabilizeNotification::StatusRunning), 1);
        pumpAWhile();
    }
}

TEST_F(StabilizationController, ACancelReportsOnceBeforeTheWorkerStopsAndNothingAfterReaping)
{
    Stabilization::Controller controller(&factory);
    Requester requester;
    // Two equal requests make two tasks, and the single cancel below must end just one of them.
    requester.request();
    requester.request();
    // The size is checked first, which keeps the two indexes in range.
    ASSERT_TRUE(waitUntil([&] { return factory.probes.size() == 2 && factory.probes[0]->started && factory.probes[1]->started; }));
    requester.cancel();
    ASSERT_TRUE(waitUntil([&] { return requester.count(FileStabilizeNotification::StatusCancelled) == 1; }));
    int stoppedAtCancel = 0;
    for (auto const& probe : factory.probes)
        stoppedAtCancel += probe->stopped;
    EXPECT_EQ(stoppedAtCancel, 0) << "the cancel is reported before the worker has stopped";
    pumpAWhile();
    openAll();
    // One worker leaves through the exception and the other at its normal end, so the sum reaches
    // 2 either way.
    ASSERT_TRUE(waitUntil([&] { return factory.probes[0]->stopped + factory.probes[1]->stopped == 2; }));
    pumpAWhile();
    EXPECT_EQ(requester.count(FileStabilizeNotification::StatusCancelled), 1);
    // The default outcome is ResultCompleted, hence StatusCreated for the task that was not
    // cancelled.
    EXPECT_EQ(requester.count(FileStabilizeNotification::StatusCreated), 1) << "the other task ran on";
}

} // namespace
