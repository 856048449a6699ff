/*
 * Runs copies of the guard program as child processes and checks, from the lines they print and
 * the way they end, what the start guard decides while another copy holds the same instance id.
 * Copies within one test share an id, so each test waits for the first to print "running" before
 * it starts a rival. A box is answered inside the child, by the answer given on its command line,
 * and "exit" lets a running copy end by itself. The last test goes without the guard program: it
 * holds the lock itself and calls the handler directly.
 */
#include "OtherInstancesHandler.h"

#include "Zanvel/App/SingleInstance.h"

#include "BusTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The guard program prints "box " ahead of the text of the message box, so this is the whole
// printed line and not the bare text.
QString const anotherCopy = QStringLiteral("box Running another copy. Interrupt it or switch to it");

// A copy of the guard program, with an instance id of the test's own; `before` comes ahead of
// the id and the answer.
class Copy : public HelperProcess
{
public:
    // The default answer leaves a box standing, which suits both a first copy that should see no
    // box and a later one whose box must close without a click.
    explicit Copy(QString const& answer = QStringLiteral("wait"), QStringList const& before = {},
                  QString const& program = QStringLiteral(GUARD_PROGRAM))
        : HelperProcess(program, before + QStringList{instanceId(), answer})
    {
    }

    // Takes the name of the running test, so it can be called only while a test runs. Two calls in
    // one test give the same id, which is what makes its copies compete, while different tests
    // never meet.
    static QString instanceId()
    {
        // The test program's id keeps runs side by side apart.
        return QStringLiteral("guard-test-%1-").arg(QCoreApplication::applicationPid())
               + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
};

bool exitedWith(Copy& copy, int code)
{
    // The exit status is checked too, since the exit code means nothing for a process that a
    // signal ended.
    return copy.finish() == code && copy.process().exitStatus() == QProcess::NormalExit;
}

// An environment variable set, or unset with a null value, for as long as the object lives.
class Environment
{
public:
    // The initializers save the old state before the body changes it. A null value unsets the
    // variable, whereas an empty but non-null one sets it to nothing. Child processes inherit the
    // change only if they start while the object lives.
    Environment(char const* name, QByteArray const& value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , old_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    ~Environment()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    char const* name_;
    // Tells a variable that was unset from one that was set but empty, so that each is put back as
    // it was.
    bool had_;
    QByteArray old_;
};

} // namespace

// "waiting" is printed before the guard's two-second grace period, so the first copy is told to
// exit only once the second is inside it. The second then returns from that wait without reaching
// the box.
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

// The guard program prints "waiting" as soon as it finds another copy. Its absence shows that a
// killed copy's hold on the id ended with its process and left nothing to wait out.
TEST(GuardStart, KilledCopyBlocksNothing)
{
    auto first = std::make_unique<Copy>();
    first->expect("running");
    first->kill();
    Copy second;
    second.expect("running");
    EXPECT_FALSE(second.said("waiting"));
}

// Nobody clicks here: the handler has to notice the end of the first copy, close the box by itself
// and let the start go on.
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

// The first copy is never sent "exit", so a crash exit shows that a signal from the second one
// ended it.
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

// Exit code 1 is what the guard program returns when the handler says to quit; the first copy must
// still be alive afterwards.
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

// While the second copy has its box open, a third gets a different one with nothing to choose. The
// answer "ok" clicks the first button whatever its label, and the third copy ends with 1.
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

// The third copy must get the ordinary question, not the "So many" box, so whatever marks a copy
// as asking has to vanish even when that copy is killed.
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

TEST(GuardUpgrade, ACopyWhoseExecutableWasReplacedStillCountsAndCanBeInterrupted)
{
    QTemporaryDir installed;
    ASSERT_TRUE(installed.isValid());
    QString const program = installed.filePath(QStringLiteral("guard_program"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GUARD_PROGRAM), program));
    Copy first(QStringLiteral("wait"), {}, program);
    first.expect("running");
    // An upgrade puts a new file where the running one was.
    ASSERT_TRUE(QFile::remove(program));
    // The old file has to be removed first because QFile::copy refuses an existing target. The
    // first copy keeps running from the removed file, so its executable and the one now at that
    // path are different files.
    ASSERT_TRUE(QFile::copy(QStringLiteral(GUARD_PROGRAM), program));

    Copy second(QStringLiteral("interrupt"), {}, program);
    EXPECT_EQ(second.expect("box"), anotherCopy);
    EXPECT_TRUE(waitUntil([&] { return first.process().state() == QProcess::NotRunning; }));
    EXPECT_EQ(first.process().exitStatus(), QProcess::CrashExit);
    second.expect("running");
}

// Another user who came first and made what it could in the shared temp folder stops nothing:
// the user's copy starts at once. With a runtime folder of its own the guard still keeps a
// second copy of the user from running; without one there is no guard to keep.
TEST(GuardSquat, AnotherUsersFilesInTheSharedTempFolderDelayNoStart)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to run copies of two other users";
    QString const user = QStringLiteral("65534");
    QStringList const asUser{QStringLiteral("--uid"), user};
    for (bool const ownRuntimeFolder : {true, false})
    {
        SCOPED_TRACE(ownRuntimeFolder ? "own runtime folder" : "no runtime folder");
        QTemporaryDir shared;
        ASSERT_TRUE(shared.isValid());
        // Open to all users with the sticky bit, as a system temp folder is: anyone may create
        // entries, but not remove those of others.
        ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
        Environment const temp("TMPDIR", QFile::encodeName(shared.path()));
        QByteArray const runtime = QFile::encodeName(shared.filePath(QStringLiteral("run")));
        ASSERT_EQ(mkdir(runtime.constData(), 0700), 0);
        ASSERT_EQ(chown(runtime.constData(), 65534, 65534), 0);
        // In the second round the null value unsets the variable, so the user's copy has no
        // runtime folder of its own to turn to.
        Environment const runtimeFolder("XDG_RUNTIME_DIR", ownRuntimeFolder ? runtime : QByteArray());

        HelperProcess squatter(QStringLiteral(GUARD_PROGRAM), {QStringLiteral("--uid"), QStringLiteral("65533"),
                                                               QStringLiteral("--squat"), Copy::instanceId(), user});
        // This line comes only after the folder and the memory segment exist; starting the user's
        // copy earlier would let it win the race and prove nothing.
        squatter.expect("squatting");
        Copy first(QStringLiteral("wait"), asUser);
        first.expect("running");
        EXPECT_FALSE(first.said("waiting"));
        if (ownRuntimeFolder)
        {
            Copy second(QStringLiteral("switch"), asUser);
            EXPECT_EQ(second.expect("box"), anotherCopy);
            EXPECT_TRUE(exitedWith(second, 1));
        }
    }
}

TEST(GuardInterruptCheck, ForeignProcessNamedInTheLockIsNotKilled)
{
    QProcess foreign;
    foreign.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(foreign.waitForStarted());
    QString const id = QStringLiteral("guard-test-%1-foreign").arg(QCoreApplication::applicationPid());
    // The lock is held, but by this test, and it names a process that does not hold it.
    QFile lock(Zanvel::App::SingleInstance::LockPath(id));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite | QIODevice::Truncate));
    ASSERT_EQ(flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    lock.write(QByteArray::number(foreign.processId()) + '\n');
    // Without the flush the process id could still sit in the buffer of this QFile, and the check
    // would read an empty lock file.
    lock.flush();
    ASSERT_TRUE(Zanvel::App::SingleInstance::IsHeld(id));
    // The lock is held, yet zero comes back because the process it names is not the one holding
    // it. The interruption below must then find nobody to kill.
    EXPECT_EQ(Zanvel::App::SingleInstance::HolderOf(id), 0);

    OtherInstancesHandler(id, nullptr).interruptInstances();
    // QProcess notices the end of its child while events are handled, so a kill would not show in
    // the state without this.
    pumpAWhile();
    EXPECT_EQ(foreign.state(), QProcess::Running);
    foreign.kill();
    foreign.waitForFinished();
    lock.remove();
}
