/*
 * Drives the export dialog as a user would and checks its form, its error line, its export record
 * and the files it leaves behind. The fixture wires a small project to the dialog and supplies the
 * media streams itself. Because exec() blocks, a test first arms callbacks for the windows and
 * message boxes to come, then calls runWith, which fills in the form and passes control to the
 * test's own callback inside the dialog's event loop. Start opens the further windows from within
 * that callback. A dialog picks up the remembered preset when it is built, so tests that change
 * the setting build a new one.
 */
#include "BoxAnswerer.h"
#include "DialogTestSupport.h"
#include "ExportTestResources.h"
#include "SharedTestMedia.h"
#include "TestWaits.h"

#include "ExportDialog.h"
#include "ExportResultDialog.h"
#include "TranscodingDialog.h"

#include "Composition/Range.h"
#include "Export/PresetProvider.h"
#include "Settings/Settings.h"
#include "Stream/View.h"

#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Util/WidgetLook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

// Fills every requested stream record with a stream of the short clip when told.
template <class T, class IStreamT>
class ClipOfferer : public Stream::View<T, IStreamT>
{
public:
    // Agent is not a direct base here, so naming it works only because it is a virtual base, which
    // the most derived class has to initialise itself.
    ClipOfferer()
        : Message::Details::Agent("ClipOfferer")
    {
        // The null names no particular record, so the offerer takes whichever one the export asks
        // for. The base depends on the template parameters, so owner is found only through this->.
        this->owner.adder.subscribe(nullptr);
    }

    // Call it only once the export has requested its stream: before that there is no record to
    // fill and the assertion stops the call. Exactly one record is expected, which is why taking
    // the first is enough.
    void offer(boost::intrusive_ptr<IStreamT> const& stream)
    {
        ASSERT_EQ(this->records.size(), 1u);
        typename Message::View<Stream::Object<T, IStreamT>>::SetterChain chain(*this, this->records.begin()->first);
        chain->impl = stream;
        // The stream is written before the flag, through the same chain, so a record marked
        // available already has its stream.
        chain->isAvailable = true;
    }
};

// A project of 640x360 at 25 frames per second with stereo sound, 3 s long, whose streams the
// test offers; the dialog observes its timeline and formats.
class ExportDialogTest : public testing::Test
{
protected:
    // The settings outlive a single test, so they are written here first, before the dialog is
    // built and reads them. The observe calls come after the composition is complete, because the
    // dialog is given pointers to these objects and not their values.
    ExportDialogTest()
    {
        Settings::setLastUsedPresetGroup("Video");
        Settings::setLastUsedPresetId("MP4 H.264 AAC - Project Frame");
        Settings::setOpenOutputAfterExport(false);
        video.width = 640;
        video.height = 360;
        video.frameRateN = 25;
        video.frameRateD = 1;
        audio.sampleRate = 44100;
        audio.channelLayout = Zanvel::Conf::CH_LAYOUT_STEREO;
        // Milliseconds: 3000 is the 3 s that the size estimates multiply by.
        range.to = 3000;
        composition.video = &video;
        composition.audio = &audio;
        composition.range = &range;
        timeline.composition = &composition;
        dialog = std::make_unique<ExportDialog>(nullptr);
        dialog->timelineObserve(&timeline);
        dialog->videoObserve(&video);
        dialog->audioObserve(&audio);
        dialog->setProjectName("trip");
    }

    // Looks in the dialog the fixture holds at the moment, so after a test replaces the dialog the
    // lookups go to the new one. The check is EXPECT because ASSERT cannot be used in a function
    // that returns a value; a missing child is reported by its name and null is returned.
    template <class T>
    T* part(char const* name)
    {
        T* const found = dialog->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Returns only when the dialog has dealt with the click, including any message box, saving
    // window or result window it opens. That is why the tests can check the outcome on the next
    // line, and why callbacks for those windows must be armed beforehand.
    void clickStart()
    {
        part<QDialogButtonBox>("exportButtonBox")->button(QDialogButtonBox::Ok)->click();
    }

    // Types the folder and the name, presses Start and hands the dialog back to the test.
    int runWith(QString const& folder, QString const& name, std::function<void(ExportDialog&)> then)
    {
        // The timer has to be armed before exec(), which blocks, and stay alive until it returns,
        // hence the local. The folder parameter hides the fixture's folder of the same name, so
        // the lambda works on its own copy.
        std::unique_ptr<QTimer> const look = whenModal<ExportDialog>([this, folder, name, then](ExportDialog& shown) {
            part<QComboBox>("destination")->setEditText(folder);
            QLineEdit* const field = part<QLineEdit>("name");
            field->clear();
            // The name is typed key by key, so it passes through the field as user input does. An
            // empty name sends no keys and leaves the field cleared, which is how the empty-name
            // cases are made.
            QTest::keyClicks(field, name);
            // exec() returns only once the dialog is closed, so the callback must end with
            // reject() or with a Start that succeeds.
            then(shown);
        });
        return dialog->exec();
    }

    // The label holds rich text; going through a document drops the markup and decodes entities,
    // so tests compare the bare message. An empty label gives an empty string.
    QString errorText()
    {
        QTextDocument document;
        document.setHtml(part<QLabel>("error")->text());
        return document.toPlainText();
    }

    // Feeds a waiting export with real decoded media. It has to run while the saving window is up,
    // because both offers need a requested record; a test that leaves it out keeps the export
    // waiting, which the cancel test relies on.
    void offerClip()
    {
        std::string const clip = SharedTestMedia("short.mp4");
        videos.offer(Zanvel::Proc::DecodingStreamVideo::Open(clip, 0));
        audios.offer(Zanvel::Proc::DecodingStreamAudio::Open(clip, 1));
    }

    Media::Video video;
    Media::Audio audio;
    Composition::Range range;
    Composition::Object composition;
    Timeline::Object timeline;
    ClipOfferer<Media::Video, Zanvel::Proc::IStreamVideo> videos;
    ClipOfferer<Media::Audio, Zanvel::Proc::IStreamAudio> audios;
    QTemporaryDir folder;
    // Declared last so that it is destroyed first: the dialog observes the timeline, video and
    // audio above, and these must still exist while it goes.
    std::unique_ptr<ExportDialog> dialog;
};

TEST_F(ExportDialogTest, FormShowsThePresetGroupsAndStart)
{
    EXPECT_EQ(dialog->objectName(), "ExportDialog");
    EXPECT_EQ(dialog->windowTitle(), "Export");
    QTabWidget* const tabs = part<QTabWidget>("tabWidget");
    // The second tab matters: with a single one, finding the remembered group current would prove
    // nothing.
    ASSERT_GE(tabs->count(), 2);
    EXPECT_EQ(tabs->widget(tabs->currentIndex())->property("tag").toString(), "Video");
    QPushButton* const ok = part<QDialogButtonBox>("exportButtonBox")->button(QDialogButtonBox::Ok);
    EXPECT_EQ(ok->text(), "Start");
    EXPECT_EQ(ok->toolTip(), "Start saving the project");
    EXPECT_EQ(ok->property("styleHint").toString(), "activeButton");
    EXPECT_EQ(part<QDialogButtonBox>("exportButtonBox")->button(QDialogButtonBox::Cancel)->toolTip(), "Get back to editing");
    // The name comes from setProjectName in the fixture, without an extension; the preset adds
    // that on export.
    EXPECT_EQ(part<QLineEdit>("name")->text(), "trip");
}

TEST_F(ExportDialogTest, InputProblemsStayInTheDialog)
{
    struct Case
    {
        QString name;
        QString error;
    } const cases[] = {
        {"", "Output name can not be empty"},
        {"../x", "Output name can not contain \"/\""},
        {"a/b", "Output name can not contain \"/\""},
    };
    // A path that does not exist yet, so a folder made too early, before the name has been
    // checked, would show up on disk.
    QString const missing = folder.filePath("new");
    for (Case const& sample : cases)
    {
        // The same dialog is run once per case, so a refusal must also leave it fit for the next
        // exec().
        int const result = runWith(missing, sample.name, [this, &sample](ExportDialog& shown) {
            clickStart();
            EXPECT_EQ(errorText(), sample.error) << sample.name.toStdString();
            EXPECT_TRUE(shown.isVisible());
            shown.reject();
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_FALSE(QDir(missing).exists()) << "no folder for a refused name";
        EXPECT_FALSE(dialog->exportRecord().isStarted);
    }
}

// A name holding "%1" is taken literally; an existing file asked about and kept on No.
TEST_F(ExportDialogTest, AnExistingFileIsKeptOnNo)
{
    // The typed name is "a%1b" and the preset adds ".mp4", so the target is this very file. Were
    // the name put into the question with one arg() call and another made after it, the second
    // would replace the "%1" inside the name.
    QString const existing = folder.filePath("a%1b.mp4");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    // Must exist before Start is clicked, because the question opens and blocks inside that click.
    BoxAnswerer no(BoxAnswerer::click(QMessageBox::No));
    // Emptied first, so that a folder left by an earlier test cannot be taken for one committed by
    // this run.
    Settings::setLastTarget("");
    runWith(folder.path(), "a%1b", [this](ExportDialog& shown) {
        // Focus is moved away from the name on purpose; finding it there after the refusal then
        // shows that the dialog put it back.
        part<QComboBox>("destination")->setFocus();
        clickStart();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(shown.focusWidget(), part<QLineEdit>("name"));
        shown.reject();
    });
    EXPECT_TRUE(no.answered);
    EXPECT_TRUE(no.text.contains("a%1b.mp4"));
    EXPECT_FALSE(dialog->exportRecord().isStarted);
    EXPECT_TRUE(Settings::lastTarget().isEmpty()) << "a refused overwrite commits no folder";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Checks the content and not just that the file exists, since opening it for writing would
    // already have emptied it.
    EXPECT_EQ(file.readAll(), "old");
}

TEST_F(ExportDialogTest, AnExportEndsInTheResultDialog)
{
    QString shownResult;
    bool sawSaving = false;
    // Both looks are armed before runWith because the saving and result windows open one after the
    // other inside the single clickStart call. Without the offered clip the export would wait for
    // its streams and the run would not end.
    std::unique_ptr<QTimer> const savingLook = whenModal<TranscodingDialog>([this, &sawSaving](TranscodingDialog& saving) {
        // Stays false both when the title is wrong and when the window does not appear at all.
        sawSaving = saving.windowTitle() == "Saving";
        offerClip();
    });
    std::unique_ptr<QTimer> const outcomeLook = whenModal<ExportResultDialog>([&shownResult](ExportResultDialog& result) {
        QTextDocument document;
        document.setHtml(result.findChild<QLabel*>("description")->text());
        shownResult = document.toPlainText();
        result.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    // The folder ends in a slash here while other tests pass it bare; the file must land in the
    // same place. The callback does not close the dialog, since a successful export does so with
    // Accepted.
    int const result = runWith(folder.path() + "/", "trip", [this](ExportDialog&) { clickStart(); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(sawSaving);
    EXPECT_EQ(shownResult, "Your file 'trip.mp4' has been saved successfully.");
    EXPECT_TRUE(QFile::exists(folder.filePath("trip.mp4")));
    State::ExportState<Timeline::Object> const& record = dialog->exportRecord();
    EXPECT_TRUE(record.isFinished);
    EXPECT_EQ(record.target, &timeline);
    EXPECT_EQ(record.presetId, "MP4 H.264 AAC - Project Frame");
    EXPECT_EQ(record.formatId, "mp4");
    EXPECT_EQ(record.videoCodecId, "h264");
    // The preset takes its frame from the project, so the record shows the 640x360 set in the
    // fixture.
    EXPECT_EQ(record.width, 640);
    EXPECT_EQ(record.height, 360);
}

// Cancelling over an existing file leaves it as it was, adds no file and shows no result.
TEST_F(ExportDialogTest, ACancelledExportKeepsTheExistingFile)
{
    QString const existing = folder.filePath("trip.mp4");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    // Agrees to the overwrite, so the old file is at stake when the cancel comes.
    BoxAnswerer yes(BoxAnswerer::click(QMessageBox::Yes));
    bool resultShown = false;
    // No clip is offered, so the export is still waiting for its streams when Escape arrives and
    // cannot finish first.
    std::unique_ptr<QTimer> const savingLook = whenModal<TranscodingDialog>([](TranscodingDialog& saving) { QTest::keyClick(&saving, Qt::Key_Escape); });
    std::unique_ptr<QTimer> const outcomeLook = whenModal<ExportResultDialog>([&resultShown](ExportResultDialog& result) {
        resultShown = true;
        result.reject();
    });
    int const result = runWith(folder.path(), "trip", [this](ExportDialog& shown) {
        clickStart();
        EXPECT_TRUE(shown.isVisible()) << "the dialog stays after a cancel";
        shown.reject();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(yes.answered);
    EXPECT_FALSE(resultShown);
    EXPECT_TRUE(dialog->exportRecord().isAborted);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    // The exact listing also catches a leftover working file under another name.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"trip.mp4"});
}

TEST_F(ExportDialogTest, OkOnTheResultRevealsTheFileWhenAsked)
{
    // Stands by before the export so that the request to open the folder is recorded here.
    RevealCatcher reveals;
    Settings::setOpenOutputAfterExport(true);
    std::unique_ptr<QTimer> const savingLook = whenModal<TranscodingDialog>([this](TranscodingDialog&) { offerClip(); });
    std::unique_ptr<QTimer> const outcomeLook = whenModal<ExportResultDialog>([](ExportResultDialog& result) {
        // Return on the window itself, not a click on the button, so this also covers OK being the
        // default.
        QTest::keyClick(&result, Qt::Key_Return);
    });
    EXPECT_EQ(runWith(folder.path(), "shown", [this](ExportDialog&) { clickStart(); }), QDialog::Accepted);
    ASSERT_EQ(reveals.opened.size(), 1);
    // What is opened is the folder, not the file. Comparing as QDir instead of text makes a
    // trailing slash irrelevant.
    EXPECT_EQ(QDir(reveals.opened[0].toLocalFile()), QDir(folder.path()));
    Settings::setOpenOutputAfterExport(false);
}

// The quality buttons reach the provider; the estimated size follows the project's length.
TEST_F(ExportDialogTest, QualityAndSizeFollowTheChoices)
{
    auto* const presets = dialog->findChild<Export::PresetProvider*>();
    ASSERT_NE(presets, nullptr);
    int qualityCalls = 0;
    // Connected before the run so that the click on the quality button is counted. The check below
    // asks for at least one call, leaving room for further signals during the run.
    QObject::connect(presets, &Export::PresetProvider::qualityChanged, [&qualityCalls] { ++qualityCalls; });
    runWith(folder.path(), "trip", [this, presets](ExportDialog& shown) {
        EXPECT_GT(dialog->exportRecord().estimatedSize, 0);
        EXPECT_FALSE(part<QLabel>("fileSize")->text().isEmpty());
        QTest::mouseClick(part<QRadioButton>("qualityBest"), Qt::LeftButton);
        EXPECT_EQ(presets->currentQuality(), Export::Best);
        // Sent while the dialog is open: a new project name may fill the field beforehand but must
        // not overwrite what the user has typed.
        dialog->setProjectName("other");
        EXPECT_EQ(part<QLineEdit>("name")->text(), "trip") << "a shown dialog keeps the typed name";
        shown.reject();
    });
    EXPECT_GE(qualityCalls, 1);
    // Written straight into the range, which announces nothing; the second run has to work the
    // size out again when it is shown. 999 ms holds 0 whole seconds, so the estimate is 0.
    range.to = 999;
    runWith(folder.path(), "trip", [this](ExportDialog& shown) {
        EXPECT_EQ(dialog->exportRecord().estimatedSize, 0) << "under a second";
        shown.reject();
    });
}

// The presets' bit-rate ranges give size ranges over the project's 3 s; the record estimates
// the larger end.
TEST_F(ExportDialogTest, TheSizeFollowsThePresetsBitRates)
{
    struct Case
    {
        std::string tag;
        std::string preset;
    } const cases[] = {
        {"Video", "MP4 H.264 AAC - Project Frame"},
        {"Audio", "MP3 - 44.1 kHz Stereo 320 kbit/s"},
    };
    for (Case const& sample : cases)
    {
        Settings::setLastUsedPresetGroup(sample.tag);
        Settings::setLastUsedPresetId(sample.preset);
        // Built anew for each case, because the remembered group and preset are picked up at
        // construction. The range, still 3 s, reaches it through the timeline.
        dialog = std::make_unique<ExportDialog>(nullptr);
        dialog->timelineObserve(&timeline);
        dialog->videoObserve(&video);
        dialog->audioObserve(&audio);
        auto* const presets = dialog->findChild<Export::PresetProvider*>();
        ASSERT_NE(presets, nullptr);
        runWith(folder.path(), "trip", [&](ExportDialog& shown) {
            ASSERT_EQ(presets->preset()->GetId(), sample.preset);
            // This local hides the fixture's range; it holds bits per second, summed over video
            // and audio.
            Zanvel::ClientAPI::BitrateRange range = presets->bitrate(&video);
            range += presets->bitrate(&audio);
            // The two ends must differ, or the checks below could not tell the smaller from the
            // larger.
            ASSERT_LT(range.minimum, range.maximum) << sample.preset;
            // Seconds times bits per second, divided by 8 for bytes: 320000 bit/s over 3 s gives 3
            // * 320000 / 8 = 120000 bytes.
            QString const expected = QString("%1 - %2").arg(Zanvel::Util::FormatFileSize(3 * range.minimum / 8, -1),
                                                            Zanvel::Util::FormatFileSize(3 * range.maximum / 8, -1));
            EXPECT_EQ(part<QLabel>("fileSize")->text(), expected) << sample.preset;
            EXPECT_EQ(dialog->exportRecord().estimatedSize, 3 * range.maximum / 8) << sample.preset;
            shown.reject();
        });
    }
}

// A language change writes the tab titles and the buttons' texts anew.
TEST_F(ExportDialogTest, ALanguageChangeRetitlesTheTabs)
{
    QTabWidget* const tabs = part<QTabWidget>("tabWidget");
    QPushButton* const ok = part<QDialogButtonBox>("exportButtonBox")->button(QDialogButtonBox::Ok);
    QStringList titles;
    for (int index = 0; index < tabs->count(); ++index)
    {
        titles << tabs->tabText(index);
        // The real titles are kept and then overwritten, so that text which simply stayed in place
        // cannot pass for text written anew.
        tabs->setTabText(index, "stale");
    }
    ok->setText("stale");
    // No translator is changed, so the rewritten texts must equal the ones saved above.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(dialog.get(), &change);
    // Lets work that was posted in answer to the event run before the texts are read.
    QCoreApplication::processEvents();
    for (int index = 0; index < tabs->count(); ++index)
        EXPECT_EQ(tabs->tabText(index), titles[index]);
    EXPECT_EQ(titles.first(), "Video");
    EXPECT_EQ(ok->text(), "Start");
    EXPECT_EQ(ok->toolTip(), "Start saving the project");
}

// An audio preset for a project without sound clips: the audio message wins over the name's.
TEST_F(ExportDialogTest, AnAudioPresetWithoutSoundIsRefused)
{
    Settings::setLastUsedPresetGroup("Audio");
    Settings::setLastUsedPresetId("MP3 - Project Audio");
    dialog = std::make_unique<ExportDialog>(nullptr);
    dialog->timelineObserve(&timeline);
    dialog->videoObserve(&video);
    dialog->audioObserve(&audio);
    // The empty name is a second mistake made on purpose: two problems exist at once and the line
    // must show the one about audio.
    runWith(folder.path(), "", [this](ExportDialog& shown) {
        EXPECT_FALSE(part<QWidget>("qualityWidget")->isEnabled());
        // An audio-only preset has no frame, so the record holds 0x0 although the project is
        // 640x360.
        EXPECT_EQ(dialog->exportRecord().width, 0);
        EXPECT_EQ(dialog->exportRecord().height, 0);
        clickStart();
        EXPECT_EQ(errorText(), "Cannot export project without audio to the audio only format");
        shown.reject();
    });
}


// The presets of every tag, in the storage's order.
struct PresetCatalogue
{
    // The provider works with a combo box, so it gets one of its own here, apart from the dialog
    // under test.
    PresetCatalogue()
    {
        provider.setComboBox(&box);
    }

    // Gives the expected values straight from the preset storage, so the test compares the dialog
    // with its source and not with a fixed list that would age with the presets.
    std::vector<std::string> idsOf(std::string const& tag) const
    {
        std::vector<boost::intrusive_ptr<Zanvel::Conf::IPreset const>> presets;
        provider.storage->GetPresetsByTag(tag, presets);
        std::vector<std::string> ids;
        for (auto const& preset : presets)
            ids.push_back(preset->GetId());
        return ids;
    }

    Export::PresetProvider provider;
    QComboBox box;
};

// One tab per tag in the provider's order; the remembered tag's tab is current with its
// remembered preset. Were the tabs' signal connected while they are built, the first tab would
// select its tag before the remembered one is looked up. A remembered group or preset that is
// gone gives the first of what is shown, so the provider and the tabs agree.
TEST_F(ExportDialogTest, TabsFollowTheTagsAndTheRememberedChoice)
{
    PresetCatalogue catalogue;
    std::vector<std::string> const tags = catalogue.provider.tags;
    ASSERT_GE(tags.size(), 2u);
    std::vector<std::string> const second = catalogue.idsOf(tags[1]);
    // With two or more presets, the last differs from the first, so a remembered choice can be
    // told from the fallback.
    ASSERT_GE(second.size(), 2u);
    struct Case
    {
        std::string group;
        std::string preset;
        int tab;
        std::string selected;
    } const cases[] = {
        {tags[1], second.back(), 1, second.back()},
        {tags[1], "Gone preset", 1, second.front()},
        {"Gone group", second.back(), 0, catalogue.idsOf(tags[0]).front()},
    };
    for (Case const& sample : cases)
    {
        Settings::setLastUsedPresetGroup(sample.group);
        Settings::setLastUsedPresetId(sample.preset);
        dialog = std::make_unique<ExportDialog>(nullptr);
        auto* const presets = dialog->findChild<Export::PresetProvider*>();
        ASSERT_NE(presets, nullptr);
        QTabWidget* const tabs = part<QTabWidget>("tabWidget");
        ASSERT_EQ(tabs->count(), static_cast<int>(tags.size()));
        for (int index = 0; index < tabs->count(); ++index)
        {
            std::string const tag = tags[static_cast<std::size_t>(index)];
            EXPECT_EQ(tabs->widget(index)->property("tag").toString().toStdString(), tag);
            EXPECT_EQ(tabs->tabText(index), presets->localizeTag(tag));
        }
        EXPECT_EQ(tabs->currentIndex(), sample.tab) << sample.group;
        // The tab, the provider and the preset box must agree; a mismatch would export with a
        // preset other than the one shown.
        EXPECT_EQ(presets->tag, tags[static_cast<std::size_t>(sample.tab)]) << sample.group;
        EXPECT_EQ(presets->presetId, sample.selected) << sample.group;
        EXPECT_EQ(part<QComboBox>("preset")->currentData().toString().toStdString(), sample.selected) << sample.group;
    }
}

// Sees every export record come and go.
class ExportWitness : public State::ExportStateView<Timeline::Object>
{
public:
    ExportWitness()
        : Message::Details::Agent("ExportWitness")
    {
        // Subscribes without naming a record, so records that come later are counted too.
        observer.adder.subscribe(nullptr);
    }

    int added = 0;
    int removed = 0;

protected:
    void exportStateAdded(State::ExportState<Timeline::Object> const*) override
    {
        ++added;
    }

    void exportStateRemoved(State::ExportState<Timeline::Object> const*) override
    {
        ++removed;
    }
};

// Owns the fixture's timeline, as the timeline provider owns the project's, so that it can go.
class TimelineHolder : public Timeline::Details::ObjectViewBase
{
public:
    // Naming Agent relies on it being a virtual base, as in ClipOfferer. The timeline is held by
    // reference and must outlive the holder; in the test it is a fixture member.
    explicit TimelineHolder(Timeline::Object& timeline)
        : Message::Details::Agent("TimelineHolder")
        , held(timeline)
    {
        SetterChain(*this, &held, true);
    }

    // Announces the timeline's removal to its observers. The object itself stays alive, being a
    // member of the fixture.
    void drop()
    {
        doRemove(&held);
    }

private:
    Timeline::Object& held;
};

// Each run starts from a fresh record aimed at the timeline; when the timeline goes, the
// record goes with it.
TEST_F(ExportDialogTest, EveryRunStartsFromAFreshRecordUntilTheTimelineGoes)
{
    TimelineHolder holder(timeline);
    ExportWitness witness;
    // Ends the first export at once, so that its record carries flags the second run must not
    // inherit.
    std::unique_ptr<QTimer> const savingLook = whenModal<TranscodingDialog>([](TranscodingDialog& saving) { saving.reject(); });
    runWith(folder.path(), "first", [this](ExportDialog& shown) {
        clickStart();
        shown.reject();
    });
    ASSERT_TRUE(dialog->exportRecord().isAborted || dialog->exportRecord().isFinished);
    EXPECT_EQ(witness.added, 1);

    runWith(folder.path(), "second", [this, &witness](ExportDialog& shown) {
        State::ExportState<Timeline::Object> const& record = dialog->exportRecord();
        // Checked inside the second run, because the exchange has to happen when the dialog is
        // shown and not when Start is clicked. Counts so far: two added, one removed.
        EXPECT_EQ(witness.removed, 1) << "the last run's record left first";
        EXPECT_EQ(witness.added, 2);
        EXPECT_EQ(record.target, &timeline);
        EXPECT_FALSE(record.isStarted);
        EXPECT_FALSE(record.isFinished);
        EXPECT_FALSE(record.isAborted);
        EXPECT_DOUBLE_EQ(record.progress, 0.0);
        EXPECT_EQ(record.elapsedTime, 0);
        EXPECT_EQ(record.presetId, "MP4 H.264 AAC - Project Frame") << "the show wrote the preset anew";
        EXPECT_TRUE(witness.exportStateIsObserved(&record));
        shown.reject();
    });
    // The second record is still in place after its run was closed; dropping the timeline takes it
    // away, which makes two added and two removed.
    holder.drop();
    EXPECT_EQ(witness.removed, 2);
    EXPECT_FALSE(witness.exportStateIsObserved(&dialog->exportRecord()));
}

// Nothing to export from: no composition, no presets, no project at all. The dialog shows,
// says why it cannot export and stays open.
TEST_F(ExportDialogTest, WithoutCompositionPresetsOrProjectItStaysUsable)
{
    // The form itself is in order, so the failure comes only after Start and appears in the result
    // window instead of the error line.
    timeline.composition = nullptr;
    QString failure;
    std::unique_ptr<QTimer> const outcomeLook = whenModal<ExportResultDialog>([&failure](ExportResultDialog& result) {
        failure = result.findChild<QLabel*>("errorDescription")->text();
        result.accept();
    });
    runWith(folder.path(), "none", [this](ExportDialog& shown) {
        EXPECT_EQ(dialog->exportRecord().estimatedSize, 0);
        clickStart();
        EXPECT_TRUE(shown.isVisible());
        shown.reject();
    });
    EXPECT_EQ(failure, "<p>No composition provided</p>");
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    QTemporaryDir empty;
    // In force before the dialog below is built, since the presets are loaded during construction.
    ResourcesOverride noPresets(empty.path());
    // The observe calls are left out on purpose: this dialog knows no timeline, video or audio.
    dialog = std::make_unique<ExportDialog>(nullptr);
    EXPECT_EQ(part<QTabWidget>("tabWidget")->count(), 0);
    // A valid name is typed so that the missing preset is the message to appear, not the one about
    // an empty name.
    runWith(folder.path(), "none", [this](ExportDialog& shown) {
        clickStart();
        EXPECT_EQ(errorText(), "No preset selected");
        EXPECT_TRUE(part<QLabel>("projectSettings")->text().isEmpty()) << "no project formats observed";
        shown.reject();
    });
}

// A preset change clears the error line; the help button tells where the settings come from.
TEST_F(ExportDialogTest, APresetChangeClearsTheErrorAndHelpExplains)
{
    Settings::setLastTarget("");
    runWith(folder.path(), "", [this](ExportDialog& shown) {
        clickStart();
        ASSERT_EQ(errorText(), "Output name can not be empty");
        QComboBox* const presets = part<QComboBox>("preset");
        ASSERT_GE(presets->count(), 2);
        // Picks an index other than the current one. Setting the same index again emits no change,
        // and the error line would then stay.
        presets->setCurrentIndex(presets->currentIndex() == 0 ? 1 : 0);
        EXPECT_TRUE(part<QLabel>("error")->text().isEmpty());
        QToolButton* const help = part<QToolButton>("exportSettingsHelpButton");
        help->click();
        EXPECT_EQ(QToolTip::text(), "Your video will be saved with the same parameters as set for your project.\n"
                                    "If you want to use other settings for your video adjust the project settings.");
        // The tooltip is shared by the whole application, so it is taken down before it can reach
        // another test.
        QToolTip::hideText();
        shown.reject();
    });
    EXPECT_TRUE(Settings::lastTarget().isEmpty()) << "a refused export commits no folder";
}


// Owns the fixture's video format, as the timeline does the project's, so that it can change.
class VideoOwner : public Media::View<Media::Video>
{
public:
    explicit VideoOwner(Media::Video& video)
        : Message::Details::Agent("VideoOwner")
        , held(video)
    {
        // Registers the video with this view as its owner; the temporary is gone at the end of the
        // statement.
        SetterChain(*this, &held, true);
    }

    // Changes the format through a chain, so that observers hear of it. Assigning to the fixture's
    // video directly would leave an open dialog with the old size.
    void resize(int width, int height)
    {
        SetterChain chain(*this, static_cast<Media::Video const*>(&held));
        chain->width = width;
        chain->height = height;
    }

private:
    Media::Video& held;
};

// New project settings while the dialog is open: both summaries and the record follow.
TEST_F(ExportDialogTest, TheSummariesFollowTheProjectSettings)
{
    VideoOwner owner(video);
    runWith(folder.path(), "trip", [this, &owner](ExportDialog& shown) {
        QString const before = part<QLabel>("projectSettings")->text();
        EXPECT_EQ(dialog->exportRecord().width, 640);
        // The labels and the record are read right after this call with no event processing
        // between, so the dialog has to update within the notification itself.
        owner.resize(1280, 720);
        EXPECT_NE(part<QLabel>("projectSettings")->text(), before);
        EXPECT_TRUE(part<QLabel>("projectSettings")->text().contains("1280")) << part<QLabel>("projectSettings")->text().toStdString();
        EXPECT_TRUE(part<QLabel>("exportSettings")->text().contains("1280")) << part<QLabel>("exportSettings")->text().toStdString();
        EXPECT_EQ(dialog->exportRecord().width, 1280);
        EXPECT_EQ(dialog->exportRecord().height, 720);
        shown.reject();
    });
}
} // namespace

