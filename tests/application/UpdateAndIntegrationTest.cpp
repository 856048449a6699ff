#include "ActionParse.h"
#include "Application.h"
#include "ApplicationTestSupport.h"
#include "BoxAnswerer.h"
#include "DialogTestSupport.h"
#include "IPCController.h"
#include "TestWaits.h"
#include "Update.h"

#include "Settings/Settings.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>


namespace {

// The update checkers armed over a window: the automatic check's handler is its child.
int armedChecks(QWidget const& window)
{
    return window.findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).size();
}

// The delivered customization has no update page; a test may give it one.
class UpdateTest : public ::testing::Test
{
protected:
    ~UpdateTest() override
    {
        Settings::setCheckForUpdates(true);
    }

    void useUpdatePage()
    {
        updatePage = std::make_unique<CustomizationInUse>("[Product]\nApplicationName=Pelorin\n[Links]\n"
                                                          "CHECK_FOR_UPDATES_URL=https://updates.example/pelorin\n");
    }

    std::unique_ptr<CustomizationInUse> updatePage;
    RevealCatcher web{"https"};
    QWidget window;
};

// Armed once the user allows it, the automatic check runs on the base's request, contacts and
// shows nothing, and is gone afterwards; switched off, nothing is armed.
TEST_F(UpdateTest, TheAutomaticCheckRunsOnceOnRequestAndOpensNothing)
{
    useUpdatePage();
    Settings::setCheckForUpdates(false);
    Update::autoCheck(&window);
    EXPECT_EQ(armedChecks(window), 0);

    Settings::setCheckForUpdates(true);
    Update::autoCheck(&window);
    ASSERT_EQ(armedChecks(window), 1);
    BoxAnswerer const box(BoxAnswerer::click(QMessageBox::Ok));
    emit testApplication().AutoUpdateCheckRequested();
    emit testApplication().AutoUpdateCheckRequested();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(armedChecks(window), 0);
    pumpAWhile();
    EXPECT_FALSE(box.answered);
    EXPECT_TRUE(web.opened.isEmpty());
}

// On demand, also with the automatic check switched off: the update page in the browser, or,
// without one, a notice of where updates come from.
TEST_F(UpdateTest, TheCheckOnDemandOpensTheUpdatePageOrTellsWhereUpdatesComeFrom)
{
    Settings::setCheckForUpdates(false);
    useUpdatePage();
    Update::check(&window);
    EXPECT_EQ(web.opened, QList<QUrl>{QUrl("https://updates.example/pelorin")});

    updatePage.reset();
    BoxAnswerer const box(BoxAnswerer::click(QMessageBox::Ok));
    Update::check(&window);
    EXPECT_TRUE(box.answered);
    EXPECT_EQ(box.title, "Check for Updates");
    EXPECT_EQ(web.opened.size(), 1);
}

// The capture buttons of the add-media page, tagged by the sibling they start. The
// video-capture stand-in is installed beside the test program; the screen recorder is not.
class IntegrationTest : public ::testing::Test
{
protected:
    IntegrationTest()
    {
        qputenv("FAKE_TALDOR_LOG", QFile::encodeName(log()));
        qputenv("FAKE_TALDOR_CONTEXT", IPC::context().toUtf8());
    }

    ~IntegrationTest() override
    {
        qunsetenv("FAKE_TALDOR_LOG");
        qunsetenv("FAKE_TALDOR_CONTEXT");
    }

    QPushButton* button(QString const& tag)
    {
        auto* const made = new QPushButton(tag, &page);
        made->setProperty("integrationTag", tag);
        return made;
    }

    QString log() const
    {
        return folder.filePath("taldor.log");
    }

    QStringList logged() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
    QWidget page;
};

TEST_F(IntegrationTest, EachTaggedButtonStartsItsSiblingWhenItIsInstalled)
{
    QPushButton* const capture = button("Taldor");
    QPushButton* const screen = button("Oxbrin");
    QPushButton* const other = button("Somebody");
    Action::parse(QList<QAbstractButton*>{capture, screen, other});
    Action::parse(capture);
    ASSERT_FALSE(IPC::Controller::instance().isAvailableOX());

    QTest::mouseClick(screen, Qt::LeftButton);
    QTest::mouseClick(other, Qt::LeftButton);
    pumpAWhile();
    EXPECT_TRUE(logged().isEmpty());

    ASSERT_TRUE(IPC::Controller::instance().isAvailableTD());
    QTest::mouseClick(capture, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return logged().size() == 2; }));
    EXPECT_EQ(logged().first(), "args --source Framewell") << "started once, however often parsed";
    pumpAWhile();
    EXPECT_EQ(logged().size(), 2);
}

} // namespace
