/*
 * Checks how often a LambdaQt4 runs its function and when it is deleted. The parent would delete
 * it in the end, so a QPointer and a flush of deferred deletes show whether it went earlier.
 */
#include "Zanvel/Util/LambdaQt4.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Zanvel::Util::LambdaQt4;

void deliverDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(LambdaQt4Test, RunsOnceAndGoesAway)
{
    QObject parent;
    int runs = 0;
    QPointer<LambdaQt4> lambda = new LambdaQt4([&runs] { ++runs; }, &parent, LambdaQt4::Runs::Once);
    QTimer::singleShot(0, lambda.data(), &LambdaQt4::execute);
    QCoreApplication::processEvents();
    ASSERT_EQ(runs, 1);
    // The object may still exist after its run, awaiting deletion; a second call must then not run
    // the function again.
    if (lambda)
        lambda->execute();
    EXPECT_EQ(runs, 1);
    deliverDeferredDeletes();
    EXPECT_TRUE(lambda.isNull());
    EXPECT_TRUE(parent.children().isEmpty());
}

TEST(LambdaQt4Test, RepeatedRunsAsOftenAsCalledAndStays)
{
    QObject parent;
    int runs = 0;
    QPointer<LambdaQt4> lambda = new LambdaQt4([&runs] { ++runs; }, &parent);
    lambda->execute();
    lambda->execute();
    deliverDeferredDeletes();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(lambda.isNull());
}

} // namespace
