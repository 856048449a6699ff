#include "ProgressController.h"

#include "Progress/Object.h"
#include "Progress/View.h"
#include "Types/String.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A part of the program with long work: it adds a progress record, changes it and removes it,
// and hears of a cancel as the record's change.
class Sender : protected Progress::View
{
public:
    Sender()
        : Message::Details::Agent("ProgressSender")
    {
    }

    ~Sender() override
    {
        if (record && progressIsObserved(record))
            doRemove(record);
    }

    // The title and cancel text live only during the call.
    void start(int total)
    {
        Types::String const title("Copying");
        Types::String const cancel("Stop");
        auto* const added = new Progress::Object;
        added->total = total;
        added->title = &title;
        added->cancelButtonText = &cancel;
        record = added;
        doAdd(added, false);
    }

    void step(int passed, QString const& text, bool cancelled = false)
    {
        Types::String const label(text);
        SetterChain chain(*this, record);
        chain->passed = passed;
        chain->label = &label;
        chain->isCanceled = cancelled;
    }

    void finish()
    {
        Progress::Object const* const done = std::exchange(record, nullptr);
        doRemove(done);
    }

    // Whether the record is still there for this sender.
    bool shown() const
    {
        return record != nullptr && progressIsObserved(record);
    }

    Progress::Object const* record = nullptr;
    int cancels = 0;

protected:
    void canceled(Progress::Object const*) override
    {
        ++cancels;
    }
};

QList<QProgressDialog*> shownDialogs(QWidget const& window)
{
    QList<QProgressDialog*> shown;
    for (QProgressDialog* dialog : window.findChildren<QProgressDialog*>())
    {
        if (dialog->isVisible())
            shown << dialog;
    }
    return shown;
}

// Counts the events of one type that reach progress dialogs.
class EventCounter : public QObject
{
public:
    EventCounter(QEvent::Type type, int& count)
        : type(type)
        , count(count)
    {
        qApp->installEventFilter(this);
    }

    ~EventCounter() override
    {
        qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == type && qobject_cast<QProgressDialog*>(watched))
            ++count;
        return false;
    }

private:
    QEvent::Type const type;
    int& count;
};

class ProgressControllerTest : public ::testing::Test
{
protected:
    ProgressControllerTest()
    {
        window.resize(400, 300);
        window.show();
    }

    // Waits until the work has lasted long enough for its dialogs to show.
    void waitForDialogs(int count) const
    {
        QTRY_COMPARE(shownDialogs(window).size(), count);
    }

    QProgressDialog* dialog() const
    {
        QList<QProgressDialog*> const shown = shownDialogs(window);
        return shown.size() == 1 ? shown.first() : nullptr;
    }

    QWidget window;
    std::unique_ptr<Progress::Controller> controller = std::make_unique<Progress::Controller>(&window);
};

// The sender's texts are gone when its calls return; the dialog and the record keep them.
TEST_F(ProgressControllerTest, ARecordIsShownAsAModalDialogThatFollowsItsChanges)
{
    Sender sender;
    sender.start(4);
    waitForDialogs(1);
    QProgressDialog* const shown = dialog();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isModal());
    EXPECT_EQ(shown->windowTitle(), "Copying");
    QPushButton* const cancel = shown->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Stop");
    EXPECT_TRUE(shown->windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(shown->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    for (QProgressBar const* bar : shown->findChildren<QProgressBar*>())
        EXPECT_FALSE(bar->isTextVisible());

    sender.step(1, "File 1 of 4");
    EXPECT_EQ(shown->maximum(), 4);
    EXPECT_EQ(shown->value(), 1);
    EXPECT_EQ(shown->labelText(), "File 1 of 4");
    EXPECT_EQ(QString(*sender.record->label), "File 1 of 4");
    EXPECT_EQ(QString(*sender.record->title), "Copying");
    EXPECT_EQ(shown->size(), shown->sizeHint());

    sender.step(2, "File 2 of 4, a much longer line that the dialog widens for");
    EXPECT_EQ(shown->minimumSize(), shown->sizeHint());
    EXPECT_EQ(shown->maximumSize(), shown->sizeHint());

    sender.finish();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(controller->engineCount(), 0);
}

// Only the user cancels: with the dialog's button, which is disabled at once; a sender's
// change can neither clear that nor cancel by itself.
TEST_F(ProgressControllerTest, TheUsersCancelStaysInTheRecord)
{
    Sender sender;
    sender.start(10);
    waitForDialogs(1);
    sender.step(1, "One", true);
    EXPECT_FALSE(sender.record->isCanceled);
    EXPECT_EQ(sender.cancels, 0);

    QProgressDialog* const shown = dialog();
    ASSERT_NE(shown, nullptr);
    QPushButton* const cancel = shown->findChild<QPushButton*>();
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(sender.record->isCanceled);
    EXPECT_EQ(sender.cancels, 1);
    EXPECT_FALSE(cancel->isEnabled());

    sender.step(2, "Two", false);
    EXPECT_TRUE(sender.record->isCanceled);
    sender.finish();
    EXPECT_EQ(controller->engineCount(), 0);
}

// Work that ends at once shows no dialog, which would take the window's activation (and with
// it its shortcuts) and not hand it back; the window stays active.
TEST_F(ProgressControllerTest, WorkThatEndsAtOnceShowsNoDialog)
{
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int shows = 0;
    EventCounter const counter(QEvent::Show, shows);
    Sender sender;
    sender.start(3);
    sender.step(1, "One");
    sender.finish();
    QTest::qWait(600);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(QApplication::activeWindow(), &window);
}

TEST_F(ProgressControllerTest, TwoRecordsHaveTwoDialogs)
{
    Sender first;
    Sender second;
    first.start(3);
    second.start(5);
    waitForDialogs(2);
    first.step(1, "first");
    second.step(4, "second");
    QList<QProgressDialog*> const shown = shownDialogs(window);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_NE(shown[0]->labelText(), shown[1]->labelText());
    first.finish();
    ASSERT_EQ(shownDialogs(window).size(), 1);
    EXPECT_EQ(shownDialogs(window).first()->labelText(), "second");
}

// A sender that removes its record while its own change still waits (the change pumps events).
TEST_F(ProgressControllerTest, ARemoveDuringAChangeEndsTheRecordAfterIt)
{
    Sender sender;
    sender.start(2);
    QTimer::singleShot(0, [&sender] { sender.finish(); });
    sender.step(1, "One");
    EXPECT_EQ(sender.record, nullptr);
    EXPECT_EQ(controller->engineCount(), 0);
    EXPECT_EQ(dialog(), nullptr);
}

// The controller ends the records still shown when it goes, before or after its window: each
// sender hears the removal, and nothing is freed twice.
TEST_F(ProgressControllerTest, RecordsStillShownEndWithTheController)
{
    Sender sender;
    sender.start(2);
    sender.step(1, "One");
    controller.reset();
    EXPECT_FALSE(sender.shown());
    EXPECT_EQ(dialog(), nullptr);

    auto window = std::make_unique<QWidget>();
    auto late = std::make_unique<Progress::Controller>(window.get());
    Sender other;
    other.start(3);
    window.reset();
    other.step(1, "after the window");
    EXPECT_EQ(late->engineCount(), 1);
    late.reset();
    EXPECT_FALSE(other.shown());
}

} // namespace
