/*
 * Operates the start dialog through its own widgets and checks two results: the format written
 * into the project and the last-used format kept in Settings. The fixture's open() puts both into
 * known states that differ from the dialog's default, so a test can tell which format ended up
 * where. described() and lastUsed() render the two in the same text form, which lets plain strings
 * serve as expected values. Tests that loop over cases either call open() again or overwrite the
 * settings they depend on.
 */
#include "DialogTestSupport.h"
#include "MainDialogsSupport.h"
#include "ScriptedDialogs.h"
#include "TestWaits.h"

#include "NewProjectDialog.h"

#include "Settings/RecentLists.h"
#include "Settings/Settings.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

using MainDialogs::ProjectFormat;

// These three differ in size, resize mode, frame rate and sample rate, so a failed comparison
// shows at once which format was taken instead.
std::string const defaultFormat = "1280x720 resize 0 at 30000/1001, 44100 Hz in 2 channels";
std::string const storedBefore = "320x240 resize 1 at 15/1, 22050 Hz in 1 channels";
std::string const chosenOnTheAdvancedPage = "640x480 resize 2 at 25/1, 48000 Hz in 1 channels";

// The wording has to match ProjectFormat::described() character for character, since both are
// compared with the same constants. The rational keeps its lowest terms: a stored 15 prints as
// 15/1, and 30000/1001 stays as it is.
std::string lastUsed()
{
    boost::rational<long long> const rate = Settings::lastUsedFrameRate();
    std::ostringstream text;
    text << Settings::lastUsedVideoWidth() << "x" << Settings::lastUsedVideoHeight() << " resize "
         << Settings::lastUsedVideoResize() << " at " << rate.numerator() << "/" << rate.denominator() << ", "
         << Settings::lastUsedAudioSampleRate() << " Hz in " << Settings::lastUsedAudioChLayout() << " channels";
    return text.str();
}

// The start dialog shown over a project whose format is not the default, with a last-used
// format of its own stored.
class NewProjectDialogTest : public MainDialogs::DialogTest
{
protected:
    // What open() leaves alone is set here, once per test. The projects folder is where OPEN
    // RECENT is expected to start while no recent project is known.
    NewProjectDialogTest()
    {
        Settings::setKeepVideoAspect(false);
        Settings::setProjectPath(path("projects"));
        open();
    }

    void open()
    {
        Settings::setLastUsedVideoWidth(320);
        Settings::setLastUsedVideoHeight(240);
        Settings::setLastUsedVideoResize(1);
        Settings::setLastUsedFrameRate(boost::rational<long long>(15));
        Settings::setLastUsedAudioSampleRate(22050);
        Settings::setLastUsedAudioChLayout(1);
        // The old dialog was given pointers into the old format, so it goes before that format is
        // replaced.
        dialog.reset();
        format = std::make_unique<ProjectFormat>();
        // Neither this size nor this sample rate is the default, so finding 1280x720 at 44100 Hz
        // afterwards proves that binding wrote into the project.
        format->video.width = 1920;
        format->video.height = 1080;
        format->audio.sampleRate = 48000;
        dialog = std::make_unique<NewProjectDialog>(nullptr);
        dialog->setSources(&format->video, &format->audio);
        dialog->show();
    }

    // Searches the current dialog. After open() a pointer obtained earlier is dangling and the
    // part must be looked up again.
    template <class T>
    T* part(char const* name)
    {
        return MainDialogs::partOf<T>(*dialog, name);
    }

    // QAbstractButton is the common base of push buttons and tool buttons, so one helper serves
    // both kinds.
    void click(char const* name)
    {
        QTest::mouseClick(part<QAbstractButton>(name), Qt::LeftButton);
    }

    // The bar's value tells which page is showing: its minimum is the start page, its maximum the
    // advanced one.
    QScrollBar* pages()
    {
        return part<QScrollArea>("scrollArea")->horizontalScrollBar();
    }

    // The slide may still be running when the click returns, so the wait lasts until the bar
    // reaches its end. ASSERT_TRUE needs a void function and leaves only this helper, not the
    // calling test.
    void slideToTheAdvancedPage()
    {
        click("advancedSettings");
        ASSERT_TRUE(waitUntil([this] { return pages()->value() == pages()->maximum(); }));
    }

    // 640x480 cropped at 25 frames per second, mono sound at 48 kHz.
    void chooseAnAdvancedFormat()
    {
        slideToTheAdvancedPage();
        // The numbers are positions in the combo boxes: geometry 1 is 640x480, fps 4 is 25/1,
        // sampleRate 8 is 48000 and channels 0 is one channel. Reordering the entries of a box
        // breaks the match with chosenOnTheAdvancedPage.
        part<QComboBox>("geometry")->setCurrentIndex(1);
        part<QComboBox>("resizeMethod")->setCurrentIndex(2);
        part<QComboBox>("fps")->setCurrentIndex(4);
        part<QComboBox>("sampleRate")->setCurrentIndex(8);
        part<QComboBox>("channels")->setCurrentIndex(0);
    }

    // Part of a page lies in the visible strip of the scroll area.
    static bool inView(QWidget* widget)
    {
        // isVisible() would not do here: it stays true for a widget that is merely scrolled out of
        // sight, while the visible region is clipped by the parents and becomes empty.
        return !widget->visibleRegion().isEmpty();
    }

    // Declared before the dialog so that it is destroyed after it; the dialog holds pointers to
    // these records.
    std::unique_ptr<ProjectFormat> format;
    std::unique_ptr<NewProjectDialog> dialog;
};

// The constructor's open() has already bound the sources, so the first line sees the result of
// setSources() with no click made.
TEST_F(NewProjectDialogTest, BindingShowsAndWritesTheDefaultFormat)
{
    EXPECT_EQ(format->described(), defaultFormat);
    EXPECT_EQ(part<QComboBox>("geometry")->currentText(), "1280x720 (16:9)");
    EXPECT_EQ(part<QComboBox>("resizeMethod")->currentText(), "Letterbox");
    EXPECT_EQ(part<QComboBox>("fps")->currentText(), "29.97");
    EXPECT_EQ(part<QComboBox>("sampleRate")->currentText(), "44100");
    EXPECT_EQ(part<QComboBox>("channels")->currentText(), "Stereo");
    EXPECT_EQ(lastUsed(), storedBefore) << "binding stores nothing";
}

// Every way out writes a format into the project; all but opening a file store it as the
// last-used one, which the window then loads once more.
TEST_F(NewProjectDialogTest, EachWayOutLeavesItsOutcome)
{
    struct WayOut
    {
        char const* name;
        std::function<void()> take;
        // The project's format right after the way out, followed by the last-used format in
        // Settings at that moment.
        std::string written;
        std::string stored;
        bool opensFile;
        bool easyMode;
        int result;
    };
    WayOut const ways[] = {
        {"easy mode", [this] { click("easyMode"); }, defaultFormat, defaultFormat, false,
         true, QDialog::Accepted},
        {"full mode", [this] { click("fullMode"); }, defaultFormat, defaultFormat, false,
         false, QDialog::Accepted},
        {"the header's close button", [this] { click("close"); }, defaultFormat,
         defaultFormat, false, false, QDialog::Accepted},
        {"OK on the advanced page",
         [this] {
             chooseAnAdvancedFormat();
             click("okButton");
         },
         chosenOnTheAdvancedPage, chosenOnTheAdvancedPage, false, false, QDialog::Accepted},
        {"Escape on the advanced page",
         [this] {
             // The choices are made first to show that Escape drops them: project and settings
             // both end at the default, not at 640x480.
             chooseAnAdvancedFormat();
             QTest::keyClick(dialog.get(), Qt::Key_Escape);
         },
         defaultFormat, defaultFormat, false, false, QDialog::Rejected},
        {"closing from outside", [this] { dialog->close(); }, defaultFormat,
         defaultFormat, false, false, QDialog::Rejected},
        {"a project file through OPEN RECENT", [this] { click("recent"); },
         defaultFormat, storedBefore, true, false, QDialog::Accepted},
    };
    QString const file = makeFile("elsewhere/trip.pelproj");
    for (WayOut const& way : ways)
    {
        SCOPED_TRACE(way.name);
        // Restores the stored format too. Otherwise the default stored by the first way would
        // still be there when OPEN RECENT expects storedBefore.
        open();
        // Has to exist before the way is taken, because its answer is used by the file dialog that
        // the click on "recent" brings up.
        ScriptedDialogs const user({{file}});
        way.take();

        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), way.result);
        EXPECT_EQ(format->described(), way.written);
        EXPECT_EQ(lastUsed(), way.stored);
        EXPECT_EQ(dialog->selectedProjectPath(), way.opensFile ? file : QString());
        EXPECT_EQ(dialog->isEasyModeSelected(), way.easyMode);
        if (way.opensFile)
            continue;
        // Reads the settings back into the project, so a field stored wrongly would show up here
        // as well.
        dialog->loadLastUsed();
        EXPECT_EQ(format->described(), way.stored);
    }
}

// The settings file is the user's to edit: whatever it holds, the project gets a format it can
// be made in.
TEST_F(NewProjectDialogTest, ADamagedStoredFormatStillGivesAUsableOne)
{
    struct Case
    {
        char const* name;
        int width;
        int height;
        int resize;
        boost::rational<long long> rate;
        int sampleRate;
        // The last row sits close to the limits: resize mode 3 is one past the highest accepted
        // value 2, and 7 Hz is below the lowest accepted sample rate of 8000.
        int channels;
    } const cases[] = {
        {"negative and zero", -5, 0, -1, boost::rational<long long>(0), 0, 0},
        {"far too large", 100000, 90000, 99, boost::rational<long long>(1000000, 1), 1 << 30, 42},
        {"odd values", 7, 3, 3, boost::rational<long long>(-25, 1), 7, -2},
    };
    for (Case const& sample : cases)
    {
        SCOPED_TRACE(sample.name);
        // Each case overwrites all six values, so nothing carries over from the case before and
        // the same dialog can be used throughout.
        Settings::setLastUsedVideoWidth(sample.width);
        Settings::setLastUsedVideoHeight(sample.height);
        Settings::setLastUsedVideoResize(sample.resize);
        Settings::setLastUsedFrameRate(sample.rate);
        Settings::setLastUsedAudioSampleRate(sample.sampleRate);
        Settings::setLastUsedAudioChLayout(sample.channels);
        dialog->loadLastUsed();

        Media::Video const& video = format->video;
        EXPECT_GT(video.width, 0);
        EXPECT_LE(video.width, 1920);
        EXPECT_GT(video.height, 0);
        EXPECT_LE(video.height, 1440);
        EXPECT_TRUE(video.resizeMode >= 0 && video.resizeMode <= 2) << video.resizeMode;
        EXPECT_GT(video.frameRateN, 0);
        EXPECT_GT(video.frameRateD, 0);
        // Compares the rate with 120 without dividing: 30000/1001 passes as 30000 <= 120120, while
        // an unchanged 1000000/1 would fail against 120.
        EXPECT_LE(video.frameRateN, 120 * video.frameRateD);
        EXPECT_TRUE(format->audio.sampleRate >= 8000 && format->audio.sampleRate <= 48000) << format->audio.sampleRate;
        EXPECT_TRUE(format->audio.channelLayout == 1 || format->audio.channelLayout == 2) << format->audio.channelLayout;
    }
}

// The first entry of the recent list counts as the latest. With latest/a/one.pelproj ahead of
// older/two.pelproj the file dialog starts in latest/a; with an empty list it starts in the stored
// projects folder.
TEST_F(NewProjectDialogTest, OpenRecentStartsInTheFolderOfTheLatestProject)
{
    struct Case
    {
        char const* name;
        QStringList recent;
        QString folder;
    } const cases[] = {
        {"no recent projects", {}, path("projects")},
        {"recent projects", {makeFile("latest/a/one.pelproj"), makeFile("older/two.pelproj")}, path("latest/a")},
    };
    for (Case const& sample : cases)
    {
        SCOPED_TRACE(sample.name);
        Filesystem::saveRecentProjects(sample.recent);
        // No answers are scripted, so the file dialog counts as cancelled. The start dialog then
        // stays open and serves the next case.
        ScriptedDialogs user({});
        click("recent");

        // Stops the test here when no request came, since the next lines index the first one.
        ASSERT_EQ(user.requests.size(), 1u);
        EXPECT_EQ(user.requests[0].directory, sample.folder);
        EXPECT_EQ(user.requests[0].caption, "Open Project");
        EXPECT_TRUE(dialog->isVisible()) << "a cancelled file dialog leaves the start dialog open";
        EXPECT_TRUE(dialog->selectedProjectPath().isEmpty());
        EXPECT_EQ(lastUsed(), storedBefore);
    }
}

TEST_F(NewProjectDialogTest, PagesSlideBetweenTheStartAndTheAdvancedSettings)
{
    // Were both ends equal, the waits for the minimum and the maximum would succeed at once and
    // the test would prove nothing about sliding.
    EXPECT_GT(pages()->maximum(), pages()->minimum()) << "the two pages do not fit side by side";
    EXPECT_EQ(pages()->value(), pages()->minimum());
    EXPECT_TRUE(inView(part<QWidget>("easyMode")));
    EXPECT_FALSE(inView(part<QWidget>("okButton")));

    slideToTheAdvancedPage();
    EXPECT_FALSE(inView(part<QWidget>("easyMode")));
    EXPECT_TRUE(inView(part<QWidget>("okButton")));
    EXPECT_TRUE(inView(part<QWidget>("back")));
    EXPECT_TRUE(inView(part<QWidget>("geometry")));

    click("back");
    ASSERT_TRUE(waitUntil([this] { return pages()->value() == pages()->minimum(); }));
    EXPECT_TRUE(inView(part<QWidget>("easyMode")));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(NewProjectDialogTest, HelpButtonsOpenTheirLinksAndStay)
{
    // Set up before the clicks so that it receives both addresses. They are compared as a list,
    // which checks their order too, and as linkAddress() contains the key, a button asking for the
    // wrong key is noticed.
    RevealCatcher browser("https");
    click("howTo");
    click("userGuide");

    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(MainDialogs::linkAddress("HOW_TO_CREATE_SLIDESHOW_URL_newprojectdialog")),
                                           QUrl(MainDialogs::linkAddress("USER_GUIDE_URL_newprojectdialog"))}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(lastUsed(), storedBefore);
}

// Needs the theme that DialogTest installs before the dialog is built. Only the presence of the
// pictures is checked, not what they show.
TEST_F(NewProjectDialogTest, TheThemeGivesThePictures)
{
    EXPECT_FALSE(part<QLabel>("logo")->pixmap(Qt::ReturnByValue).isNull());
    for (char const* button : {"close", "back", "keepRatioButton", "resizeHelp"})
        EXPECT_FALSE(part<QToolButton>(button)->icon().isNull()) << button;
}

TEST_F(NewProjectDialogTest, TheCheckBoxStartsFromTheStoredChoice)
{
    EXPECT_FALSE(dialog->isDontShowAgainChecked());
    QWidget* const box = part<QWidget>("dontShowCheckBox");
    // Without a point the click would land in the middle of the widget; this one lands near the
    // left edge, halfway down.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_TRUE(dialog->isDontShowAgainChecked());
    EXPECT_FALSE(Settings::dontShowNewProjectDialog()) << "the window stores the choice, not the dialog";

    Settings::setDontShowNewProjectDialog(true);
    // open() does not touch this setting, so the new dialog starts from the value just stored.
    open();
    EXPECT_TRUE(dialog->isDontShowAgainChecked());
}

} // namespace
