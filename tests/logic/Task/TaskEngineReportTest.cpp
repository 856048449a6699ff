#include "Task/Controller.h"
#include "Task/ControllerEngine.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Counts the requests that reach objects of the GUI thread, which in these tests are only
// the posts of the engine to its scheduler.
class PostCounter : public QObject
{
public:
    PostCounter()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::instance()->installEventFilter(this);
    }

    ~PostCounter() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
    }

    // Delivers what was posted without running timers, so the scheduler never calls back
    // into a controller that does not know this engine.
    int delivered()
    {
        QCoreApplication::sendPostedEvents();
        return m_count;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::User)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

class TaskEngineReport : public testing::Test
{
protected:
    Task::Controller controller{4};
    Task::Object::Executor executor;
    Task::Controller::Engine engine{controller, &executor};
    PostCounter posts;
};

double const outOfRange[] = {1.5, -0.1, std::numeric_limits<double>::quiet_NaN()};

TEST_F(TaskEngineReport, FractionOutsideZeroToOneChangesAndPostsNothing)
{
    for (double const fraction : outOfRange)
    {
        SCOPED_TRACE(fraction);
        EXPECT_NO_THROW(engine.report(fraction));
        EXPECT_EQ(engine.progress(), 0.0);
        EXPECT_EQ(posts.delivered(), 0);
    }
}

TEST_F(TaskEngineReport, AfterCancelEveryReportThrowsCancelled)
{
    engine.cancel();

    for (double const fraction : outOfRange)
    {
        SCOPED_TRACE(fraction);
        EXPECT_THROW(engine.report(fraction), Task::Object::Cancelled);
        EXPECT_EQ(posts.delivered(), 0);
    }
    // A valid fraction is still taken and posted before the cancel is thrown.
    EXPECT_THROW(engine.report(0.5), Task::Object::Cancelled);
    EXPECT_EQ(engine.progress(), 0.5);
    EXPECT_EQ(posts.delivered(), 1);
}

TEST_F(TaskEngineReport, SameFractionTwicePostsOnce)
{
    engine.report(0.5);
    engine.report(0.5);
    EXPECT_EQ(posts.delivered(), 1);

    engine.report(0.75);
    EXPECT_EQ(posts.delivered(), 2);
    EXPECT_EQ(engine.progress(), 0.75);
}

TEST_F(TaskEngineReport, ZeroAndOneAreAccepted)
{
    engine.report(1.0);
    engine.report(0.0);

    EXPECT_EQ(posts.delivered(), 2);
    EXPECT_EQ(engine.progress(), 0.0);
}

} // namespace
