#include "OtherInstancesHandler.h"

#include "Zanvel/App/SingleInstance.h"

#include "BusTestSupport.h"

#include <QProcess>
#include <QSharedMemory>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

QString const anotherCopy = QStringLiteral("box Running another copy. Interrupt it or switch to it");

// A copy of the guard program, with an instance id of the test's own.
class Copy : public HelperProcess
{
public:
    explicit Copy(QString const& answer = QStringLiteral("wait"))
        : HelperProcess(QStringLiteral(GUARD_PROGRAM), {instanceId(), answer})
    {
    }

    static QString instanceId()
    {
        // The test program's id keeps runs side by side apart.
        return QStringLiteral("guard-test-%1-").arg(QCoreApplication::applicationPid())
               + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
};

bool exitedWith(Copy& copy, int code)
{
    return copy.finish() == code && copy.process().exitStatus() == QProcess::NormalExit;
}

} // namespace

TEST(GuardStart, NoBoxWhenTheOtherCopyEndsInTime)
{
    Copy first;
    first.expect("running");
    Copy second;
    second.expect("waiting");
    first.send("exit");
    EXPECT_TRUE(exitedWith(first, 0));
    second.expect("running");
    EXPECT_FALSE(second.said(anotherCopy));
}

TEST(GuardStart, KilledCopyBlocksNothing)
{
    auto first = std::make_unique<Copy>();
    first->expect("running");
    first->kill();
    Copy second;
    second.expect("running");
    EXPECT_FALSE(second.said("waiting"));
}

TEST(GuardBox, ClosesWhenTheOtherCopyEnds)
{
    Copy first;
    first.expect("running");
    Copy second;
    EXPECT_EQ(second.expect("box"), anotherCopy);
    first.send("exit");
    EXPECT_TRUE(exitedWith(first, 0));
    second.expect("running");
}

TEST(GuardInterrupt, EndsTheOtherCopyAndStarts)
{
    Copy first;
    first.expect("running");
    Copy second(QStringLiteral("interrupt"));
    EXPECT_EQ(second.expect("box"), anotherCopy);
    EXPECT_TRUE(waitUntil([&] { return first.process().state() == QProcess::NotRunning; }));
    EXPECT_EQ(first.process().exitStatus(), QProcess::CrashExit);
    second.expect("running");
}

TEST(GuardSwitch, SwitchEndsThisCopyAndLeavesTheOther)
{
    Copy first;
    first.expect("running");
    Copy second(QStringLiteral("switch"));
    EXPECT_EQ(second.expect("box"), anotherCopy);
    EXPECT_TRUE(exitedWith(second, 1));
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

TEST(GuardSwitch, EscapeEndsThisCopyAndLeavesTheOther)
{
    Copy first;
    first.expect("running");
    Copy second(QStringLiteral("escape"));
    EXPECT_EQ(second.expect("box"), anotherCopy);
    EXPECT_TRUE(exitedWith(second, 1));
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

TEST(GuardThirdCopy, QuitsAtOnceWhileAnotherAsks)
{
    Copy first;
    first.expect("running");
    Copy second;
    EXPECT_EQ(second.expect("box"), anotherCopy);
    Copy third(QStringLiteral("ok"));
    EXPECT_EQ(third.expect("box"),
              QStringLiteral("box So many another copies is being executed already. App is going to quit."));
    EXPECT_TRUE(exitedWith(third, 1));
    // The asking copy goes on once the first ends.
    first.send("exit");
    second.expect("running");
}

TEST(GuardKilledAskingCopy, LeavesNoMarkerBehind)
{
    Copy first;
    first.expect("running");
    auto second = std::make_unique<Copy>();
    EXPECT_EQ(second->expect("box"), anotherCopy);
    second->kill();
    Copy third;
    EXPECT_EQ(third.expect("box"), anotherCopy);
    first.send("exit");
    third.expect("running");
}

TEST(GuardInterruptCheck, ForeignProcessInTheSegmentIsNotKilled)
{
    QProcess foreign;
    foreign.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(foreign.waitForStarted());
    QString const id = QStringLiteral("guard-test-%1-foreign").arg(QCoreApplication::applicationPid());
    QSharedMemory segment(Zanvel::App::SingleInstance::Key(id));
    ASSERT_TRUE(segment.create(sizeof(qint64)));
    qint64 const pid = foreign.processId();
    std::memcpy(segment.data(), &pid, sizeof(pid));

    OtherInstancesHandler(id, nullptr).interruptInstances();
    pumpAWhile();
    EXPECT_EQ(foreign.state(), QProcess::Running);
    foreign.kill();
    foreign.waitForFinished();
}
