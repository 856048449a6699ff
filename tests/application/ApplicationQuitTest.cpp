#include "Application.h"
#include "ApplicationTestSupport.h"
#include "BoxAnswerer.h"
#include "LogCapture.h"

#include "Task/Controller.h"
#include "Task/Object.h"
#include "Task/View.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

// Work that runs until it is cancelled (reporting now and then), or for a given time.
class Work : public Task::Object::Executor
{
public:
    explicit Work(int milliseconds = -1)
        : milliseconds(milliseconds)
    {
    }

    void execute(Task::Object::Reporter* reporter) override
    {
        QElapsedTimer running;
        running.start();
        while (milliseconds < 0 || running.elapsed() < milliseconds)
        {
            reporter->report(0.5);
            QThread::msleep(5);
        }
        ranToItsEnd = true;
    }

    int const milliseconds;
    std::atomic<bool> ranToItsEnd{false};
};

// Adds tasks to the task controller as the controllers do.
class TaskOwner : public Task::View
{
public:
    TaskOwner()
        : Message::Details::Agent("TaskOwner")
    {
    }

    Task::Object const* add(Task::Object::Type type, Task::Object::Executor* executor)
    {
        auto* const task = new Task::Object;
        task->type = type;
        task->executor = executor;
        task->isStarted = true;
        doAdd(task, false);
        return task;
    }

    bool cancelled(Task::Object const* task) const
    {
        return task->isCancelled;
    }
};

// A window that will not close, as one asking about unsaved work that the user keeps.
class StubbornWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
    }
};

// These run in one process, in this order: quitting stays under way once it has begun.
TEST(ApplicationQuitTest, QuittingWaitsUntilTheBusyControllerIsIdle)
{
    BusySender controller(testApplication());
    emit controller.isBusy();
    bool idleTold = false;
    QTimer::singleShot(100, &controller, [&] {
        idleTold = true;
        emit controller.isIdle();
    });
    LogCapture log;
    testApplication().waitForSenders();
    EXPECT_TRUE(idleTold);
    EXPECT_TRUE(log.texts(google::GLOG_ERROR).empty());
}

TEST(ApplicationQuitTest, AControllerThatStaysBusyHoldsQuittingBackForALimitedTime)
{
    BusySender controller(testApplication());
    emit controller.isBusy();
    testApplication().setQuitWaitLimit(200);
    LogCapture log;
    testApplication().waitForSenders();
    EXPECT_EQ(log.texts(google::GLOG_ERROR),
              std::vector<std::string>{"Quitting while 1 controllers are still busy after 200 ms"});
    testApplication().setQuitWaitLimit(Application::defaultQuitWaitMs);
}

// The analysis of a file would run on for ever; the player's own step runs to its end.
TEST(ApplicationQuitTest, QuittingCancelsTheLongWorkAndLetsTheShortStepsEnd)
{
    Task::Controller tasks;
    QObject::connect(&tasks, &Task::Controller::isBusy, &testApplication(), &Application::senderIsBusy);
    QObject::connect(&tasks, &Task::Controller::isIdle, &testApplication(), &Application::senderIsIdle);
    TaskOwner owner;
    auto* const analysis = new Work();
    auto* const step = new Work(300);
    Task::Object const* const analysisTask = owner.add(Task::Object::Processing, analysis);
    Task::Object const* const stepTask = owner.add(Task::Object::General, step);
    QCoreApplication::processEvents();
    LogCapture log;
    testApplication().waitForSenders();
    EXPECT_TRUE(owner.cancelled(analysisTask));
    EXPECT_FALSE(owner.cancelled(stepTask));
    EXPECT_TRUE(step->ranToItsEnd);
    EXPECT_TRUE(log.texts(google::GLOG_ERROR).empty()) << "idle well before the limit";
}

TEST(ApplicationRestartTest, ARestartTheUserCancelsChangesNothing)
{
    BoxAnswerer const answer(BoxAnswerer::click(QMessageBox::Cancel));
    testApplication().NeedToRestart();
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(answer.title, "Attention");
    EXPECT_EQ(answer.text, "<b>This will restart the application.</b><br>Do you want to continue?");
    EXPECT_EQ(answer.standardButtons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(answer.icon, QMessageBox::Information);
    EXPECT_FALSE(testApplication().IsRestartPending());
}

// The window keeps the user's work open: no restart follows, and the window stays.
TEST(ApplicationRestartTest, AWindowThatRefusesToCloseCancelsTheRestart)
{
    StubbornWindow window;
    window.show();
    QWidget closing;
    closing.show();
    BoxAnswerer const answer(BoxAnswerer::click(QMessageBox::Ok));
    testApplication().NeedToRestart();
    ASSERT_TRUE(answer.answered);
    EXPECT_FALSE(testApplication().IsRestartPending());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(closing.isVisible());
}

} // namespace
