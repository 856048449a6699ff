/*
 * Puts the voice-over page together with a real capture controller and a private sound server, so
 * that tests can record actual sound. The page and the controller meet in the capture record;
 * small views follow that record and the count-down, and let a test read or edit them. Playback is
 * played by a fake owner, so the play head moves only when a test reports a position. The sound
 * server is started once for the suite, while the page and all other objects are made anew for
 * each test.
 */
#pragma once

#include "CaptureTestSupport.h"
#include "PlayerTestSupport.h"
#include "PulseServer.h"

#include "Workspace/PlayerControlPanel.h"
#include "Workspace/VoiceOverWidget.h"

#include "Capture/Details/CountDownViewBase.h"
#include "Settings/Settings.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Types/String.h"
#include "Widgets/QLedMatrix.h"
#include "Zanvel/App/Application.h"
#include "Zanvel/App/CustomizationManager.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestWaits.h"

namespace VoiceOverTest {

// Follows every recording record from its arrival, and edits one as another party could.
class Recordings : public Capture::AudioView
{
public:
    Recordings()
        : Message::Details::Agent("Recordings")
    {
        // Names no particular record, since the page's record does not exist yet when the fixture
        // builds this view.
        observer.adder.subscribe(nullptr);
    }

    // Null until a record has arrived; SetUp asserts that one has before a test body runs.
    Capture::Audio const* first() const { return records.empty() ? nullptr : records.begin()->first; }

    template <class Edit>
    void edit(Edit change)
    {
        // Needs a record that has arrived, since first() is null before.
        SetterChain chain(*this, first());
        change(*chain);
    }
};

// Writes down every number the count-down shows, and whether one shows now.
class CountDowns : public Capture::Details::CountDownViewBase
{
public:
    CountDowns()
        : Message::Details::Agent("CountDowns")
    {
        observer.adder.subscribe(nullptr);
    }

    // The count-down has a record only while it shows, so the presence of one is the answer.
    bool showing() const { return !records.empty(); }

    std::vector<int> shown;

protected:
    void countDownChanged(Capture::CountDown const*, Capture::CountDown const*, Capture::CountDown const* now) override
    {
        // Zero and a repeat of the last number are left out: 3, 3, 2, 1, 0 is written down as 3,
        // 2, 1. A later count-down adds its 3 again, because the last number is then not 3.
        if (now->value != 0 && (shown.empty() || shown.back() != now->value))
            shown.push_back(now->value);
    }
};

// An input of its own on the sound server, which the test plugs in and pulls out.
class InputDevice
{
public:
    explicit InputDevice(QString const& uid, QString const& description = {})
        : id(uid)
    {
        QStringList arguments{QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                              QStringLiteral("source_name=") + uid};
        if (!description.isEmpty())
            arguments << QStringLiteral("source_properties=device.description=") + description;
        // The command's output is kept to unload the module with; empty output means that no
        // device was plugged in.
        module = PulseServer::control(arguments).trimmed();
    }

    // A failed ASSERT leaves a test early, and the device must not stay on the server that the
    // next tests share.
    ~InputDevice() { unplug(); }

    bool plugged() const { return !module.isEmpty(); }

    void unplug()
    {
        if (!module.isEmpty())
            PulseServer::control({QStringLiteral("unload-module"), module});
        // Clearing makes a second call do nothing, such as the destructor's after a test has
        // unplugged the device itself.
        module.clear();
    }

    QString const id;

private:
    QString module;
};

// The voice-over page over the project's transport bar, whose playback a fake owner plays, with
// the capture controller recording the private sound server into a folder of the test's own.
class VoiceOverWidgetTest : public testing::Test
{
protected:
    // The result is kept instead of asserted here, so each test's SetUp fails with the server's
    // error text.
    static void SetUpTestSuite() { serverStarted = PulseServer::start(serverError); }
    static void TearDownTestSuite() { PulseServer::stop(); }

    void SetUp() override
    {
        ASSERT_TRUE(serverStarted) << serverError.toStdString();
        ASSERT_TRUE(folder.isValid());
        // The managers have to be in place before the page is built, because it reaches its
        // settings through the application object.
        Zanvel::App::Application::Instance()->SetSettingsManager(store.manager);
        Zanvel::App::Application::Instance()->SetCustomizationManager(
            boost::make_shared<Zanvel::App::CustomizationManager>("FramewellCustom.ini"));
        Settings::setAudioRecordPath(folder.path());
        capture.watchDevices();
        videoTrack.track = Timeline::VideoTrack;
        // Shorter than the project's 8000, so a test can put the play head beyond the end of the
        // video track.
        videoTrack.duration = 6000;
        timeline.clips[&clip] = videoTrack;
        panel.setComposition(project);
        page = std::make_unique<VoiceOverWidget>();
        page->setPeakIdleColor(idle);
        page->setPeakActiveColor(active);
        page->init();
        page->setPlayback(panel.playback());
        page->setTimeline(&timeline);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        ASSERT_NE(recordings.first(), nullptr) << "the capture controller took the page's record";
    }

    void TearDown() override
    {
        // The page goes first, while the managers, the panel and the timeline it was given still
        // exist. The managers are then taken back from the application, which outlives this
        // fixture.
        page.reset();
        Zanvel::App::Application::Instance()->SetCustomizationManager(nullptr);
        Zanvel::App::Application::Instance()->SetSettingsManager(nullptr);
    }

    template <class T>
    T* child(char const* name) const
    {
        return page->findChild<T*>(QString::fromLatin1(name));
    }

    Capture::Audio const& record() const { return *recordings.first(); }
    Playback::Object const* playback() const { return panel.playback(); }
    // 0 is the page with the start button, 1 the one shown from a press of it until the voice-over
    // ends.
    int shownPage() const { return child<QStackedWidget>("stackedWidget")->currentIndex(); }
    bool controlsEnabled() const
    {
        // False as soon as one of the two boxes is disabled.
        return child<QComboBox>("devicesComboBox")->isEnabled() && child<QComboBox>("audioQualityComboBox")->isEnabled();
    }
    QString message() const
    {
        auto const* const label = child<QLabel>("errorLabel");
        // A label counts as visible only inside a shown window, so this stays empty while the page
        // is hidden.
        return label->isVisible() ? label->text() : QString();
    }

    void select(QString const& uid)
    {
        auto* const devices = child<QComboBox>("devicesComboBox");
        // An unknown uid gives index -1, which clears the choice; the check of the record then
        // fails.
        devices->setCurrentIndex(devices->findData(uid));
        ASSERT_EQ(record().deviceId, uid.toStdString());
    }

    // The count-down's three ticks without the three seconds.
    void countDown()
    {
        // The first two ticks lead from 3 to 2 and 1; the third asks for playback and leaves 1
        // showing.
        for (int tick = 0; tick < 3; ++tick)
            page->onCountdownTimeout();
    }

    // Starts by the button, counts down and lets the play head move: the page records.
    void startRecording()
    {
        QTest::mouseClick(child<QToolButton>("startButton"), Qt::LeftButton);
        countDown();
        // Recording begins at a change of position, so the report has to differ from where the
        // play head stands; 40 further on does.
        owner.report(playback(), panel.currentPosition() + 40);
        ASSERT_EQ(record().state, Capture::Audio::Recording) << message().toStdString();
    }

    // The rows of the meter's first column that are lit, from the top.
    std::vector<bool> litRows() const
    {
        auto const* const meter = child<QLedMatrix>("peakValue");
        std::vector<bool> rows;
        for (int row = 0; row < meter->rowCount(); ++row)
            rows.push_back(meter->colorAt(row, 0) == active.rgba());
        return rows;
    }

    static bool serverStarted;
    static QString serverError;
    QColor const idle{10, 10, 10};
    QColor const active{0, 250, 0};
    TestStore store;
    QTemporaryDir folder;
    Capture::Controller capture;
    Recordings recordings;
    CountDowns countDowns;
    PlayerTest::PlaybackOwner owner;
    PlayerTest::CompositionOwner compositions;
    // Made from the owner declared above it, so these members must keep their order. The panel
    // below is destroyed before the compositions it shows.
    Composition::Object const* project = compositions.add(8000);
    PlayerControlPanel panel;
    Timeline::Clip clip;
    Timeline::ClipTiming videoTrack;
    Timeline::Object timeline;
    std::unique_ptr<VoiceOverWidget> page;
};

} // namespace VoiceOverTest
