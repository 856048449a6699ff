/*
 * Tests the saving window, the result window and the Workaround helper on their own, without the
 * export dialog around them. RecordOwner stands in for that dialog: it owns the record the saving
 * window writes and counts the changes. For a full run, OfferedComposition and Mp4Preset supply
 * the input, and start() blocks in the window's event loop, so cancelling or offering streams is
 * queued with a zero timer beforehand. The outcome is then read from the dialog's result, success
 * and errorText and from the record.
 */
#include "DialogTestSupport.h"
#include "ExportTestResources.h"
#include "SharedTestMedia.h"
#include "TestWaits.h"

#include "ExportResultDialog.h"
#include "TranscodingDialog.h"
#include "Workaround.h"

#include "Export/PresetProvider.h"
#include "Settings/Settings.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/PolicyDefault.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

namespace {

// Owns one export record, as the export dialog does, and keeps what it went through.
class RecordOwner : public State::ExportStateView<Timeline::Object>
{
public:
    // The record is a member and so already built when the body registers it. The saving window
    // keeps a pointer to it, so each test declares the owner before the dialog and thereby
    // destroys it after.
    RecordOwner()
        : Message::Details::Agent("RecordOwner")
    {
        SetterChain(*this, &record, true);
    }

    State::ExportState<Timeline::Object> record;
    int changes = 0;

protected:
    // Only the number of notifications matters; tests compare it before and after a step to show
    // that nothing was written.
    void exportStateChanged(State::ExportState<Timeline::Object> const*, State::ExportState<Timeline::Object> const*) override
    {
        ++changes;
    }
};

// Gives out every requested stream record and fills it when told.
template <class T, class IStreamT>
class StreamOfferer : public Stream::View<T, IStreamT>
{
public:
    StreamOfferer()
        : Message::Details::Agent("StreamOfferer")
    {
        this->owner.adder.subscribe(nullptr);
    }

    // Needs exactly one requested record, so it works only after start() has asked for the
    // streams.
    void offer(boost::intrusive_ptr<IStreamT> const& stream)
    {
        ASSERT_EQ(this->records.size(), 1u);
        typename Message::View<Stream::Object<T, IStreamT>>::SetterChain chain(*this, this->records.begin()->first);
        chain->impl = stream;
        chain->isAvailable = true;
    }
};

// A composition with formats and no engine: the streams come from the offerers.
struct OfferedComposition
{
    // The composition keeps pointers to video and audio, which are members of the same object and
    // so live as long as it does.
    OfferedComposition()
    {
        video.width = 640;
        video.height = 360;
        video.frameRateN = 25;
        video.frameRateD = 1;
        audio.sampleRate = 44100;
        audio.channelLayout = Zanvel::Conf::CH_LAYOUT_STEREO;
        composition.video = &video;
        composition.audio = &audio;
    }

    void offerShortClip()
    {
        std::string const clip = SharedTestMedia("short.mp4");
        videos.offer(Zanvel::Proc::DecodingStreamVideo::Open(clip, 0));
        audios.offer(Zanvel::Proc::DecodingStreamAudio::Open(clip, 1));
    }

    Media::Video video;
    Media::Audio audio;
    Composition::Object composition;
    StreamOfferer<Media::Video, Zanvel::Proc::IStreamVideo> videos;
    StreamOfferer<Media::Audio, Zanvel::Proc::IStreamAudio> audios;
};

struct Mp4Preset
{
    // The members are built before this body runs, so the settings are written after the provider
    // exists but before it gets its box, ready for the remembered preset to be looked up.
    Mp4Preset()
    {
        Settings::setLastUsedPresetGroup("Video");
        Settings::setLastUsedPresetId("MP4 H.264 AAC - Project Frame");
        provider.setComboBox(&box);
    }

    Export::PresetProvider provider;
    QComboBox box;
};

// The check is non-fatal because ASSERT cannot be used in a function that returns a value; the
// name in the message tells which child was missing.
template <class T>
T* part(QWidget& dialog, char const* name)
{
    T* const found = dialog.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QString plainText(QLabel const* label)
{
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

TEST(WorkaroundUi, EvensOutADialogAndItsChildren)
{
    QDialog dialog;
    // Set by hand, so that its absence afterwards is due to apply() and not to a default.
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowContextHelpButtonHint);
    auto* const combo = new QComboBox(&dialog);
    auto* const spin = new QSpinBox(&dialog);
    Workaround::Ui::apply(&dialog);
    QAbstractItemDelegate* const delegate = combo->itemDelegate();
    EXPECT_TRUE(delegate->inherits("QStyledItemDelegate"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(spin->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_FALSE(spin->testAttribute(Qt::WA_MacShowFocusRect));

    // Applying twice must not swap in another delegate, and the second dialog below must get the
    // very same object, so the pointers are compared.
    Workaround::Ui::apply(&dialog);
    EXPECT_EQ(combo->itemDelegate(), delegate) << "one shared delegate";
    QDialog other;
    auto* const otherCombo = new QComboBox(&other);
    Workaround::Ui::apply(&other);
    EXPECT_EQ(otherCombo->itemDelegate(), delegate);
}

TEST(TranscodingDialogForm, ShowsZeroesAndCancelOnly)
{
    RecordOwner owner;
    TranscodingDialog dialog(&owner.record, nullptr);
    EXPECT_EQ(dialog.objectName(), "TranscodingDialog");
    EXPECT_EQ(dialog.windowTitle(), "Saving");
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(part<QLabel>(dialog, "labelProgress")->text(), "Saving progress:");
    EXPECT_EQ(part<QLabel>(dialog, "labelElapsed")->text(), "Elapsed time:");
    EXPECT_EQ(part<QLabel>(dialog, "labelRemaining")->text(), "Remaining time:");
    EXPECT_EQ(part<QLabel>(dialog, "progress")->text(), "0%");
    EXPECT_EQ(part<QLabel>(dialog, "elapsed")->text(), "00:00");
    EXPECT_EQ(part<QLabel>(dialog, "remaining")->text(), "00:00");
    EXPECT_FALSE(part<QProgressBar>(dialog, "progressBar")->isTextVisible());
    EXPECT_EQ(part<QDialogButtonBox>(dialog, "buttonBox")->standardButtons(), QDialogButtonBox::Cancel);
    // Success is the starting value and turns false only on a failure, so a cancelled export still
    // reports true.
    EXPECT_TRUE(dialog.success);
    EXPECT_TRUE(dialog.errorText.isEmpty());
}

TEST(TranscodingDialogProgress, ClampsAndWritesOnlyChanges)
{
    RecordOwner owner;
    qint64 now = 0;
    // The clock is passed in and stands still at 0, so changes counted here come from progress
    // alone and not from passing time.
    TranscodingDialog dialog(&owner.record, nullptr, [&now] { return now; });
    int const changesAfterStart = owner.changes;
    struct Case
    {
        int percent;
        int remaining;
        QString shownPercent;
        QString shownRemaining;
        int value;
    } const cases[] = {{-5, 10, "0%", "00:10", 0}, {130, -3, "100%", "00:00", 100}, {42, 75, "42%", "01:15", 42}};
    for (Case const& sample : cases)
    {
        dialog.setProgress(sample.percent, sample.remaining);
        dialog.updateView();
        EXPECT_EQ(part<QLabel>(dialog, "progress")->text(), sample.shownPercent);
        EXPECT_EQ(part<QLabel>(dialog, "remaining")->text(), sample.shownRemaining);
        EXPECT_EQ(part<QProgressBar>(dialog, "progressBar")->value(), sample.value);
        EXPECT_DOUBLE_EQ(owner.record.progress, sample.value / 100.0);
    }
    int const changes = owner.changes;
    // With the same progress and the same time, a refresh must not notify the record's observers
    // again.
    dialog.updateView();
    EXPECT_EQ(owner.changes, changes) << "nothing new, no change";
    EXPECT_GT(changes, changesAfterStart);
}

// The elapsed time runs on a monotonic clock: past a day it keeps counting.
TEST(TranscodingDialogProgress, ElapsedTimePastADay)
{
    RecordOwner owner;
    qint64 now = 0;
    TranscodingDialog dialog(&owner.record, nullptr, [&now] { return now; });
    // This is 86401999 ms. The last 999 ms are cut off, not rounded up, leaving 86401 s = 24 *
    // 3600 + 1, shown as 24:00:01. A time-of-day type such as QTime would wrap to 00:00:01.
    now = 86401LL * 1000 + 999;
    dialog.updateView();
    EXPECT_EQ(part<QLabel>(dialog, "elapsed")->text(), "24:00:01");
    EXPECT_EQ(owner.record.elapsedTime, 86401);
}

TEST(TranscodingDialogRun, ARefusedStartShowsNothing)
{
    RecordOwner owner;
    TranscodingDialog dialog(&owner.record, nullptr);
    int const changes = owner.changes;
    // Without a composition start() returns at once and opens no event loop, so nothing is queued
    // here to close the window.
    dialog.start({nullptr, "/tmp/never.mp4", nullptr});
    // Rejected is also what a QDialog holds before it has run, so the error text below is what
    // proves the refusal.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.success);
    EXPECT_EQ(dialog.errorText, "No composition provided");
    EXPECT_FALSE(owner.record.isStarted);
    EXPECT_EQ(owner.changes, changes);
}

TEST(TranscodingDialogRun, CancelBeforeTheStreamsCome)
{
    Mp4Preset preset;
    OfferedComposition offered;
    RecordOwner owner;
    QTemporaryDir folder;
    TranscodingDialog dialog(&owner.record, nullptr);
    // Queued before start(), which blocks; it fires once the window's event loop runs. No streams
    // are offered, so the export is still waiting when Escape comes.
    QTimer::singleShot(0, &dialog, [&dialog] {
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    dialog.start({&offered.composition, folder.filePath("cancel.mp4"), &preset.provider});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // A cancel is not a failure: success stays true, and isAborted together with isFinished tells
    // the two apart.
    EXPECT_TRUE(dialog.success);
    EXPECT_TRUE(owner.record.isStarted);
    EXPECT_TRUE(owner.record.isFinished);
    EXPECT_TRUE(owner.record.isAborted);
    EXPECT_FALSE(QFile::exists(folder.filePath("cancel.mp4")));
}

TEST(TranscodingDialogRun, ASuccessFinishesTheRecord)
{
    Mp4Preset preset;
    OfferedComposition offered;
    RecordOwner owner;
    QTemporaryDir folder;
    TranscodingDialog dialog(&owner.record, nullptr);
    // Fires on the first pass of the event loop inside start(), so the stream records must have
    // been requested before that loop is entered.
    QTimer::singleShot(0, &dialog, [&offered] { offered.offerShortClip(); });
    dialog.start({&offered.composition, folder.filePath("short.mp4"), &preset.provider});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.success);
    EXPECT_TRUE(dialog.errorText.isEmpty());
    EXPECT_TRUE(owner.record.isStarted);
    EXPECT_TRUE(owner.record.isFinished);
    EXPECT_FALSE(owner.record.isAborted);
    EXPECT_FALSE(owner.record.isFailed);
    EXPECT_DOUBLE_EQ(owner.record.progress, 1.0) << "the last report came after the last refresh";
    EXPECT_TRUE(QFile::exists(folder.filePath("short.mp4")));

    long long const elapsed = owner.record.elapsedTime;
    int const changes = owner.changes;
    // Leaves time for a periodic refresh to fire, had it been left running; it would raise the
    // change count or the elapsed time.
    pumpAWhile();
    QTest::qWait(250);
    EXPECT_EQ(owner.changes, changes) << "the refresh ended with the export";
    EXPECT_EQ(owner.record.elapsedTime, elapsed);
}

TEST(TranscodingDialogRun, AnEncoderSwitchedOffFails)
{
    Zanvel::Core::CoreManager* const core = Zanvel::Core::CoreManager::Instance();
    Zanvel::Core::CoreManager::PolicyPtr const policy = Zanvel::Proc::PolicyDefault::CreateEncoderPolicy();
    // The preset needs h264, so with this encoder disabled the export cannot open its video codec.
    // The streams are still offered, so that they are not what fails.
    policy->SetDisabled("h264", "libx264", true);
    core->SetEncoderPolicy(policy);
    Mp4Preset preset;
    OfferedComposition offered;
    RecordOwner owner;
    QTemporaryDir folder;
    TranscodingDialog dialog(&owner.record, nullptr);
    QTimer::singleShot(0, &dialog, [&offered] { offered.offerShortClip(); });
    dialog.start({&offered.composition, folder.filePath("short.mp4"), &preset.provider});
    // The core is one object for the whole process, so the policy is taken back as soon as start()
    // returns, before the checks.
    core->SetEncoderPolicy(nullptr);
    // Accepted only says that the run came to its end without a cancel; whether it worked is told
    // by success.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.success);
    EXPECT_EQ(dialog.errorText, "The chosen codec is not supported.");
    EXPECT_TRUE(owner.record.isFinished);
    EXPECT_TRUE(owner.record.isFailed);
    EXPECT_EQ(owner.record.errorMessage, "The chosen codec is not supported.");
}

TEST(ExportResultDialogForm, SuccessNamesTheFileLiterally)
{
    ExportResultDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "ExportResultDialog");
    dialog.setResult(ExportResultDialog::Success);
    dialog.setErrorDescription("");
    // The angle brackets are the point: put unescaped into rich text, they would be read as a tag
    // and vanish from the sentence.
    dialog.setOutputFileName("<Jerry>.mp4");
    EXPECT_EQ(dialog.windowTitle(), "Success");
    // The dialog is not shown, so isVisible() would be false for both pages; isHidden() tells
    // which one was explicitly hidden.
    EXPECT_FALSE(part<QWidget>(dialog, "successPage")->isHidden());
    EXPECT_TRUE(part<QWidget>(dialog, "failurePage")->isHidden());
    EXPECT_EQ(plainText(part<QLabel>(dialog, "description")), "Your file '<Jerry>.mp4' has been saved successfully.");
    EXPECT_EQ(part<QCheckBox>(dialog, "openOutputCheckBox")->text(), "Open output folder");
}

TEST(ExportResultDialogForm, FailureShowsTheErrorAndSupport)
{
    ExportResultDialog dialog(nullptr);
    dialog.setResult(ExportResultDialog::Failure);
    dialog.setErrorDescription("Disk full");
    // Checked on purpose: after a failure there is no output to reveal, so the choice must be
    // ignored.
    part<QCheckBox>(dialog, "openOutputCheckBox")->setChecked(true);
    EXPECT_EQ(dialog.windowTitle(), "Failure");
    EXPECT_TRUE(part<QWidget>(dialog, "successPage")->isHidden());
    EXPECT_EQ(part<QLabel>(dialog, "errorMessage")->text(), "Error has occured while exporting project.");
    EXPECT_EQ(part<QLabel>(dialog, "errorDescription")->text(), "<p>Disk full</p>");
    EXPECT_EQ(part<QLabel>(dialog, "supportInfo")->text(),
              "Please contact <a href=\"mailto:help%40example.org\">help%40example.org</a> to solve your problem.");
    EXPECT_FALSE(dialog.openDirectorySelected());
}

TEST(ExportResultDialogRun, OkWritesTheChoiceEscapeDoesNot)
{
    Settings::setOpenOutputAfterExport(true);
    {
        // The block ends this dialog before the next is built, so the checked box in the second
        // one can come only from the stored setting.
        ExportResultDialog dialog(nullptr);
        dialog.setResult(ExportResultDialog::Success);
        QTimer::singleShot(0, &dialog, [&dialog] {
            part<QCheckBox>(dialog, "openOutputCheckBox")->setChecked(false);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_TRUE(Settings::openOutputAfterExport());
    }
    ExportResultDialog dialog(nullptr);
    dialog.setResult(ExportResultDialog::Success);
    EXPECT_TRUE(part<QCheckBox>(dialog, "openOutputCheckBox")->isChecked());
    QTimer::singleShot(0, &dialog, [&dialog] {
        part<QCheckBox>(dialog, "openOutputCheckBox")->setChecked(false);
        part<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(Settings::openOutputAfterExport());
    EXPECT_FALSE(dialog.openDirectorySelected());
    // Put back, because the setting outlives this test.
    Settings::setOpenOutputAfterExport(true);
}


// A link in the error description is reached with Tab and opened with Enter.
TEST(ExportResultDialogRun, ADescriptionLinkOpensFromTheKeyboard)
{
    // Catches https links, so that the click reaches this object instead of opening a browser.
    RevealCatcher browser("https");
    ExportResultDialog dialog(nullptr);
    dialog.setResult(ExportResultDialog::Failure);
    dialog.setErrorDescription("See <a href=\"https://example.org/help\">the help</a>.");
    QTimer::singleShot(0, &dialog, [&dialog] {
        // Without an active window QApplication::focusWidget() is null and the focus checks below
        // could not work.
        QApplication::setActiveWindow(&dialog);
        QLabel* const description = part<QLabel>(dialog, "errorDescription");
        // Sends one Tab in any case, then up to four more until the label has the focus. The limit
        // keeps the loop from running on if the label cannot be reached.
        for (int step = 0; step == 0 || (step < 5 && QApplication::focusWidget() != description); ++step)
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &dialog, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), description);
        QTest::keyClick(description, Qt::Key_Return);
        // Closes the window, since opening a link does not, and exec() would otherwise go on.
        dialog.reject();
    });
    dialog.exec();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0], QUrl("https://example.org/help"));
}

// The Saving window and the result are fixed at the size they show with.
TEST(ExportDialogsShown, CannotBeResized)
{
    RecordOwner owner;
    TranscodingDialog saving(&owner.record, nullptr);
    ExportResultDialog result(nullptr);
    result.setResult(ExportResultDialog::Failure);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&saving, &result})
    {
        // Shown first, because the fixed size is the one the window takes when it appears. show()
        // does not block, so no timer is needed.
        dialog->show();
        EXPECT_EQ(dialog->minimumSize(), dialog->size()) << dialog->objectName().toStdString();
        EXPECT_EQ(dialog->maximumSize(), dialog->size()) << dialog->objectName().toStdString();
        dialog->hide();
    }
}
} // namespace
