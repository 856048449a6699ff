/*
 * Checks that a media time keeps its value through Qt's run-time type handling: a signal and slot
 * matched by their text across two threads, and a QVariant read back.
 */
#include "Media/Time.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

class TimeSender : public QObject
{
    Q_OBJECT

signals:
    void moved(Media::Time time);
};

class TimeReceiver : public QObject
{
    Q_OBJECT

public:
    Media::Time received = -1;

public slots:
    void take(Media::Time time) { received = time; }
};

// A time crosses a queued connection between threads by the name the signal declares it with.
TEST(MediaTimeTest, CrossesQueuedConnections)
{
    QThread thread;
    TimeSender sender;
    sender.moveToThread(&thread);
    TimeReceiver receiver;
    ASSERT_TRUE(QObject::connect(&sender, SIGNAL(moved(Media::Time)), &receiver, SLOT(take(Media::Time)),
                                 Qt::QueuedConnection));
    thread.start();
    // The call returns only after the other thread has emitted, so the receiver's event is already
    // posted when processEvents delivers it here. 5000000000 needs more than 32 bits, so a
    // narrowed time would show.
    QMetaObject::invokeMethod(&sender, [&sender] { emit sender.moved(5000000000LL); }, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    thread.quit();
    thread.wait();
    EXPECT_EQ(receiver.received, 5000000000LL);
}

TEST(MediaTimeTest, TravelsInVariants)
{
    EXPECT_EQ(QMetaType::type("Media::Time"), qMetaTypeId<Media::Time>());
    QVariant const value = QVariant::fromValue<Media::Time>(-1500);
    EXPECT_EQ(value.value<Media::Time>(), -1500);
}

} // namespace

#include "TimeTest.moc"
