/*
 * Checks StandardDialogs both ways: with Qt's real dialog, operated from inside its event loop,
 * and with scripted runners that replace it. In the first two tests the QtDialogUser must be
 * created before the call, which blocks until the dialog is closed.
 */
#include "ScriptedDialogs.h"

#include "Zanvel/Gui/StandardDialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using Zanvel::Gui::StandardDialogs;

namespace {

// Acts on the Qt file dialog once it runs, from inside its event loop, and keeps its title.
class QtDialogUser
{
public:
    explicit QtDialogUser(std::function<void(QFileDialog&)> act)
    {
        // The timer fires only once an event loop runs, which here is the dialog's own. With
        // context_ as its context, it is dropped if this object goes first.
        QTimer::singleShot(0, &context_, [this, act] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "no file dialog is running";
            title = dialog->windowTitle();
            act(*dialog);
        });
    }

    QString title;

private:
    QObject context_;
};

} // namespace

TEST(StandardDialogs, ShowsQtsDialogWithTheCaptionAndReturnsTheChoice)
{
    QTemporaryDir folder;
    QString const file = folder.filePath("clip.mp4");
    // The file must exist, since Qt's open dialog does not accept a missing one.
    QFile(file).open(QIODevice::WriteOnly);

    QtDialogUser user([&](QFileDialog& dialog) {
        dialog.selectFile(file);
        static_cast<QDialog&>(dialog).accept(); // public as a QDialog
    });
    QString selected;
    // The option keeps Qt's own widget, which the code above can operate; a system dialog would
    // not respond in the same way.
    EXPECT_EQ(StandardDialogs::getOpenFileName(nullptr, "Pick one", folder.path(), "Videos (*.mp4)", &selected,
                  QFileDialog::DontUseNativeDialog),
        file);
    EXPECT_EQ(user.title, "Pick one");
}

TEST(StandardDialogs, ACancelledQtDialogGivesNothing)
{
    QtDialogUser user([](QFileDialog& dialog) { static_cast<QDialog&>(dialog).reject(); });
    EXPECT_TRUE(StandardDialogs::getExistingDirectory(nullptr, "Folder", QString(), QFileDialog::ShowDirsOnly).isEmpty());
}

TEST(StandardDialogs, ScriptedRunnersNestAndGiveWayToTheOneBefore)
{
    ScriptedDialogs outer({{"/outer/a", "/outer/b"}, {"/outer/c"}});
    {
        ScriptedDialogs inner({{"/inner"}});
        EXPECT_EQ(StandardDialogs::getSaveFileName(nullptr, "Save", "/x", "", nullptr, {}), "/inner");
    }
    EXPECT_EQ(StandardDialogs::getOpenFileNames(nullptr, "Open", "/x", "", nullptr, {}), QStringList({"/outer/a", "/outer/b"}));
    // A call for a single file gets the first entry of its answer.
    EXPECT_EQ(StandardDialogs::getOpenFileName(nullptr, "Open", "/x", "", nullptr, {}), "/outer/c");
    EXPECT_EQ(StandardDialogs::getOpenFileName(nullptr, "Open", "/x", "", nullptr, {}), QString());
    // The save request went to the inner runner and is not counted here, while the last call is,
    // though no answer was left for it.
    EXPECT_EQ(outer.requests.size(), 3u);
}
