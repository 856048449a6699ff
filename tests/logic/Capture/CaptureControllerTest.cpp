#include "Capture/AudioView.h"
#include "Capture/Controller.h"
#include "LogCapture.h"
#include "MediaProbe.h"
#include "PulseServer.h"
#include "Settings/Settings.h"
#include "TestStore.h"
#include "Zanvel/App/Application.h"
#include "Zanvel/App/CustomizationManager.h"

#include <boost/make_shared.hpp>
#include "TestWaits.h"
#include "Types/String.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

QString const kRecordingStream = QStringLiteral("\"Voice-over recording\"");

// The voice-over page's side: it adds, changes and removes its record by request, and writes
// down what it hears back.
class Page : public Capture::AudioView
{
public:
    struct Heard
    {
        int state;
        long long duration;
        int volume;
        double peak;
        QString error;
    };

    Page() : Message::Details::Agent("Page") {}

    void add(Capture::Audio& record) { doAdd(&record, false); }

    template <class Edit>
    void change(Capture::Audio const& record, Edit edit)
    {
        SetterChain chain(*this, &record);
        edit(*chain);
    }

    void setState(Capture::Audio const& record, int state)
    {
        change(record, [state](Capture::Audio& values) { values.state = state; });
    }

    void remove(Capture::Audio const& record) { doRemove(&record); }

    Heard const& last() const { return heard.back(); }

    std::vector<Heard> heard;
    std::vector<std::string> calls;

protected:
    void audioChanged(Capture::Audio const* record, Capture::Audio const* old, Capture::Audio const* now) override
    {
        AudioView::audioChanged(record, old, now);
        heard.push_back({now->state, now->duration, now->volume, now->peakValue,
                         now->errorString ? QString(*now->errorString) : QStringLiteral("(none)")});
    }

    void captureStarted() override { calls.push_back("started"); }
    void captureStopped() override { calls.push_back("stopped"); }
    void captureErrored() override { calls.push_back("errored"); }
};

// The sound of a 16-bit WAV file, channel by channel interleaved.
struct WavSound
{
    std::vector<std::int16_t> samples;
    int channels = 0;
    int rate = 0;
};

WavSound readWav(QString const& path)
{
    QFile file(path);
    WavSound sound;
    if (!file.open(QIODevice::ReadOnly))
        return sound;
    QByteArray const bytes = file.readAll();
    int position = 12;
    while (position + 8 <= bytes.size())
    {
        QByteArray const id = bytes.mid(position, 4);
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.constData() + position + 4, 4);
        int const body = position + 8;
        if (id == "fmt " && size >= 16)
        {
            std::uint16_t channels = 0;
            std::uint32_t rate = 0;
            std::memcpy(&channels, bytes.constData() + body + 2, 2);
            std::memcpy(&rate, bytes.constData() + body + 4, 4);
            sound.channels = channels;
            sound.rate = static_cast<int>(rate);
        }
        if (id == "data")
        {
            std::uint32_t const available = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(bytes.size() - body));
            sound.samples.resize(available / 2);
            std::memcpy(sound.samples.data(), bytes.constData() + body, sound.samples.size() * 2);
        }
        position = body + static_cast<int>(size + (size & 1));
    }
    return sound;
}

// The power of one frequency in the first channel (Goertzel).
double powerAt(WavSound const& sound, double frequency)
{
    double const coefficient = 2 * std::cos(2 * M_PI * frequency / sound.rate);
    double previous = 0;
    double beforePrevious = 0;
    for (std::size_t index = 0; index < sound.samples.size(); index += static_cast<std::size_t>(sound.channels))
    {
        double const current = sound.samples[index] / 32768.0 + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

double peakOf(WavSound const& sound)
{
    int peak = 0;
    for (std::int16_t const sample : sound.samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak / 32768.0;
}

class CaptureController : public testing::Test
{
protected:
    static void SetUpTestSuite() { serverStarted = PulseServer::start(serverError); }
    static void TearDownTestSuite() { PulseServer::stop(); }

    void SetUp() override
    {
        ASSERT_TRUE(serverStarted) << serverError.toStdString();
        ASSERT_TRUE(folder.isValid());
        Zanvel::App::Application::Instance()->SetSettingsManager(store.manager);
        Zanvel::App::Application::Instance()->SetCustomizationManager(
            boost::make_shared<Zanvel::App::CustomizationManager>("FramewellCustom.ini"));
        Settings::setAudioRecordPath(voiceFolder());
    }

    void TearDown() override
    {
        Zanvel::App::Application::Instance()->SetCustomizationManager(nullptr);
        Zanvel::App::Application::Instance()->SetSettingsManager(nullptr);
    }

    QString voiceFolder() const { return folder.path() + QStringLiteral("/voice/over"); }

    // Records with the page's record for at least `milliseconds` of its duration.
    void recordFor(Capture::Audio& record, long long milliseconds)
    {
        page.setState(record, 3);
        page.setState(record, 1);
        ASSERT_EQ(record.state, 1) << (record.errorString ? record.errorString->toStdString() : "");
        ASSERT_TRUE(waitUntil([&] { return record.duration >= milliseconds || record.state != 1; }));
        page.setState(record, 0);
    }

    bool recordingStreamsGone()
    {
        return waitUntil([] { return !PulseServer::recordingStreams().contains(kRecordingStream); });
    }

    static bool serverStarted;
    static QString serverError;
    TestStore store;
    QTemporaryDir folder;
    Capture::Controller controller;
    Page page;
};

bool CaptureController::serverStarted = false;
QString CaptureController::serverError;

TEST_F(CaptureController, AMissingDeviceFailsThePreparation)
{
    Capture::Audio record;
    record.deviceId = "no-such-device";
    LogCapture log;
    page.add(record);
    ASSERT_NE(record.filePath, nullptr);
    ASSERT_NE(record.errorString, nullptr);
    EXPECT_TRUE(log.texts(google::GLOG_ERROR).empty()) << "a missing device is no error at the start";

    page.setState(record, 3);
    EXPECT_EQ(page.last().state, 2);
    EXPECT_EQ(page.last().error, QStringLiteral("Can't find a device"));
    EXPECT_THAT(log.texts(google::GLOG_ERROR), ElementsAre("Can't find a device UID: no-such-device"));
    EXPECT_THAT(page.calls, ElementsAre("errored"));

    page.setState(record, 0);
    EXPECT_EQ(page.last().error, QString());
    page.remove(record);
}

// The recordings of whole files run as a suite of their own, beside the others.
using CaptureRecording = CaptureController;

// A three-second recording: the file is a whole WAV of the tone, and the meter saw its peak.
TEST_F(CaptureRecording, ARecordingWritesTheDeviceIntoAWavFile)
{
    Capture::Audio record;
    record.deviceId = "tone";
    page.add(record);
    page.setState(record, 3);
    EXPECT_EQ(page.last().state, 3);
    page.setState(record, 1);
    ASSERT_EQ(record.state, 1);
    EXPECT_TRUE(QFileInfo(voiceFolder()).isDir());
    QString const path = *record.filePath;
    EXPECT_EQ(QFileInfo(path).absolutePath(), voiceFolder());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Rec-1-\\d{4}\\.\\d\\d\\.\\d\\d-\\d\\d\\.\\d\\d\\.\\d\\d\\.wav$"))
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << path.toStdString();
    ASSERT_TRUE(waitUntil([&] { return record.duration >= 3000 || record.state != 1; }));
    ASSERT_EQ(record.state, 1);
    double const peak = record.peakValue;
    page.setState(record, 0);
    EXPECT_EQ(page.last().state, 0);
    EXPECT_THAT(page.calls, ElementsAre("started", "stopped"));
    EXPECT_EQ(QString(*record.filePath), path) << "the path stays";

    std::vector<long long> durations;
    for (Page::Heard const& heard : page.heard)
    {
        if (heard.state == 1)
            durations.push_back(heard.duration);
    }
    EXPECT_TRUE(std::is_sorted(durations.begin(), durations.end()));

    ProbedFile const probed = ProbeMediaFile(path.toStdString());
    ASSERT_TRUE(probed.opened);
    EXPECT_EQ(probed.container, "wav");
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].codec, "pcm_s16le");
    EXPECT_EQ(probed.streams[0].sampleRate, 44100);
    EXPECT_EQ(probed.streams[0].channels, 2);
    EXPECT_NEAR(probed.streams[0].seconds, 3.0, 0.2);

    WavSound const sound = readWav(path);
    ASSERT_EQ(sound.channels, 2);
    double const tone = powerAt(sound, 440);
    for (double other : {220.0, 330.0, 660.0, 880.0, 1000.0})
        EXPECT_GT(tone, 100 * powerAt(sound, other)) << other;
    EXPECT_NEAR(peak, peakOf(sound), 0.05);
    page.remove(record);
    EXPECT_TRUE(recordingStreamsGone());
}

// Presets outside the list record as 44.1 kHz stereo.
TEST_F(CaptureRecording, QualitiesRecordTheirPresets)
{
    struct Case
    {
        int quality;
        int rate;
        int channels;
    } const cases[] = {{9, 44100, 2}, {-1, 44100, 2}, {0, 11025, 1}, {7, 48000, 2}};
    for (Case const& sample : cases)
    {
        Capture::Audio record;
        record.deviceId = "tone";
        record.quality = sample.quality;
        page.add(record);
        recordFor(record, 300);
        ProbedFile const probed = ProbeMediaFile(record.filePath->toStdString());
        ASSERT_EQ(probed.streams.size(), 1u) << sample.quality;
        EXPECT_EQ(probed.streams[0].sampleRate, sample.rate) << sample.quality;
        EXPECT_EQ(probed.streams[0].channels, sample.channels) << sample.quality;
        page.remove(record);
    }
}

// A volume change sets the device's level, which the next tick reads back; it starts nothing.
TEST_F(CaptureController, TheVolumeReachesTheDevice)
{
    Capture::Audio record;
    record.deviceId = "tone";
    page.add(record);
    page.change(record, [](Capture::Audio& values) { values.volume = 64; });
    EXPECT_THAT(PulseServer::control({QStringLiteral("get-source-volume"), QStringLiteral("tone")}).toStdString(),
                HasSubstr("64%"));
    page.heard.clear();
    ASSERT_TRUE(waitUntil([&] { return !page.heard.empty(); }));
    EXPECT_EQ(page.last().volume, 64);
    EXPECT_EQ(page.last().state, 0);
    EXPECT_FALSE(PulseServer::recordingStreams().contains(kRecordingStream));
    page.change(record, [](Capture::Audio& values) { values.volume = 100; });
    page.remove(record);
}

// Removing a record while it records finishes its file first.
TEST_F(CaptureController, RemovingARecordingRecordLeavesAWholeFile)
{
    Capture::Audio record;
    record.deviceId = "tone";
    page.add(record);
    page.setState(record, 3);
    page.setState(record, 1);
    ASSERT_TRUE(waitUntil([&] { return record.duration >= 500 || record.state != 1; }));
    QString const path = *record.filePath;
    page.remove(record);

    ProbedFile const probed = ProbeMediaFile(path.toStdString());
    ASSERT_TRUE(probed.opened);
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_GT(probed.streams[0].seconds, 0.4);
    EXPECT_EQ(QDir(voiceFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    EXPECT_TRUE(recordingStreamsGone());
}

// A chain that cannot be built fails the record and leaves the device free at once.
TEST_F(CaptureController, AFailedStartReleasesTheDevice)
{
    QFile blocker(folder.path() + QStringLiteral("/voice"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Capture::Audio record;
    record.deviceId = "tone";
    page.add(record);
    page.setState(record, 3);
    LogCapture log;
    page.setState(record, 1);
    EXPECT_EQ(page.last().state, 2);
    EXPECT_EQ(page.last().error, QStringLiteral("Error was encountered while saving captured audio"));
    EXPECT_THAT(page.calls, ElementsAre("errored"));
    ASSERT_EQ(log.texts(google::GLOG_ERROR).size(), 1u);
    EXPECT_FALSE(PulseServer::recordingStreams().contains(kRecordingStream));
    page.remove(record);
}

// A record that arrives recording has no recording: the ticks give it levels only.
TEST_F(CaptureController, ARecordAddedRecordingIsNotTimed)
{
    Capture::Audio record;
    record.deviceId = "tone";
    record.state = 1;
    page.add(record);
    ASSERT_TRUE(waitUntil([&] { return page.heard.size() >= 3; }));
    for (Page::Heard const& heard : page.heard)
    {
        EXPECT_EQ(heard.state, 1);
        EXPECT_EQ(heard.duration, 0);
    }
    page.remove(record);
}

// The device going away while it records fails the recording at the next tick.
TEST_F(CaptureController, ADeviceGoingAwayFailsTheRecording)
{
    QString const module = PulseServer::control({QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                                                  QStringLiteral("source_name=unplugged")})
                               .trimmed();
    ASSERT_FALSE(module.isEmpty());
    Capture::Audio record;
    record.deviceId = "unplugged";
    page.add(record);
    page.setState(record, 3);
    page.setState(record, 1);
    ASSERT_TRUE(waitUntil([&] { return record.duration >= 200; }));
    LogCapture log;
    ASSERT_FALSE(PulseServer::control({QStringLiteral("unload-module"), module}).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return record.state != 1; }));
    EXPECT_EQ(page.last().state, 2);
    EXPECT_EQ(page.last().error, QStringLiteral("Error was encountered while saving captured audio"));
    EXPECT_THAT(page.calls, ElementsAre("started", "stopped", "errored"));
    std::vector<std::string> const errors = log.texts(google::GLOG_ERROR);
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.front(), HasSubstr("Erorr in conversion while saving captured audio"));
    page.remove(record);
}

} // namespace

namespace {

// Hears the device lists, as the voice-over page does.
class ListLog
    : public Message::Subscriber<Capture::AudioDeviceListNotification>
    , public Message::Publisher<Capture::AudioDeviceListRequest>
{
public:
    ListLog() : Message::Details::Agent("ListLog") { subscribe(static_cast<Capture::Audio const*>(nullptr)); }

    void notify(Capture::AudioDeviceListNotification const& list) override { lists.push_back(list); }

    void ask() { publish(Capture::AudioDeviceListRequest{{nullptr}}); }

    std::vector<Capture::AudioDeviceListNotification> lists;
};

using CaptureDevices = CaptureController;

// The server's sine input is listed under its description; the monitor of its output is not.
TEST_F(CaptureDevices, ARequestListsTheInputsButNoGrabber)
{
    ListLog log;
    log.ask();
    ASSERT_FALSE(log.lists.empty());
    Capture::AudioDeviceListNotification const& list = log.lists.back();
    EXPECT_THAT(list.deviceIds, ElementsAre("tone"));
    ASSERT_EQ(list.deviceNames.count("tone"), 1u);
    EXPECT_FALSE(list.deviceNames.at("tone").empty());
    EXPECT_EQ(list.deviceNames.count("speakers.monitor"), 0u);
}

// A device that comes while nobody asks still brings a new list, on this thread.
TEST_F(CaptureDevices, ANewDeviceBringsANewList)
{
    ListLog log;
    QString const module = PulseServer::control({QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                                                  QStringLiteral("source_name=headset")})
                               .trimmed();
    ASSERT_FALSE(module.isEmpty());
    bool const listed = waitUntil([&] {
        return !log.lists.empty() && log.lists.back().deviceNames.count("headset") == 1;
    });
    PulseServer::control({QStringLiteral("unload-module"), module});
    EXPECT_TRUE(listed);
    EXPECT_TRUE(waitUntil([&] { return !log.lists.empty() && log.lists.back().deviceNames.count("headset") == 0; }));
}

// Of two records on one device only one gets its levels in a tick.
TEST_F(CaptureDevices, TwoRecordsOfOneDeviceShareOneReading)
{
    Capture::Audio first;
    first.deviceId = "tone";
    Capture::Audio second;
    second.deviceId = "tone";
    page.add(first);
    page.add(second);
    page.heard.clear();
    ASSERT_TRUE(waitUntil([&] { return page.heard.size() >= 4; }));
    page.remove(first);
    page.remove(second);
    EXPECT_TRUE(first.peakValue == 0.0 || second.peakValue == 0.0) << first.peakValue << " " << second.peakValue;
    EXPECT_GT(std::max(first.peakValue, second.peakValue), 0.0);
}

} // namespace
