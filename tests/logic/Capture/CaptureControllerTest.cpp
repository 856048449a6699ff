/*
 * Drives the capture controller through a test page that adds, changes and removes Audio records,
 * and checks the reports, calls and files that come back. A record goes from state 0 to 3, which
 * prepares its device, then to 1, which records, and back to 0, which ends the file; a failure
 * puts it into 2. Between such changes, ticks report duration, peak and volume, which the tests
 * wait for. Where it matters whether the device is in use, the sound server itself is asked for
 * its recording streams. The later tests listen for device lists instead.
 */
#include "CaptureTestSupport.h"
#include "LogCapture.h"
#include "MediaProbe.h"
#include "PulseServer.h"
#include "Settings/Settings.h"
#include "TestWaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The device is looked up when state 3 is asked for, not when the record is added, so the error is
// logged and reported only then.
TEST_F(CaptureController, AMissingDeviceFailsThePreparation)
{
    Capture::Audio record;
    record.deviceId = "no-such-device";
    LogCapture log;
    page.add(record);
    // Adding a record fills in these two pointers; the tests below read the file path through
    // them.
    ASSERT_NE(record.filePath, nullptr);
    ASSERT_NE(record.errorString, nullptr);
    EXPECT_TRUE(log.texts(google::GLOG_ERROR).empty()) << "a missing device is no error at the start";

    page.setState(record, 3);
    EXPECT_EQ(page.last().state, 2);
    EXPECT_EQ(page.last().error, QStringLiteral("Can't find a device"));
    EXPECT_THAT(log.texts(google::GLOG_ERROR), ElementsAre("Can't find a device UID: no-such-device"));
    EXPECT_THAT(page.calls, ElementsAre("errored"));

    // Going back to state 0 clears the error text.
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
    // A copy, so that the comparison after the stop notices if the string behind the pointer has
    // changed.
    QString const path = *record.filePath;
    EXPECT_EQ(QFileInfo(path).absolutePath(), voiceFolder());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Rec-1-\\d{4}\\.\\d\\d\\.\\d\\d-\\d\\d\\.\\d\\d\\.\\d\\d\\.wav$"))
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << path.toStdString();
    // Durations are in milliseconds. The wait also ends when the record leaves state 1, so a
    // broken recording fails at the next line instead of using up the whole timeout.
    ASSERT_TRUE(waitUntil([&] { return record.duration >= 3000 || record.state != 1; }));
    ASSERT_EQ(record.state, 1);
    // Read before the stop, so the comparison with the file does not depend on what the stop does
    // to the meter.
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
    // The reported duration may stand still between two reports but must not go back.
    EXPECT_TRUE(std::is_sorted(durations.begin(), durations.end()));

    ProbedFile const probed = ProbeMediaFile(path.toStdString());
    ASSERT_TRUE(probed.opened);
    EXPECT_EQ(probed.container, "wav");
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].codec, "pcm_s16le");
    EXPECT_EQ(probed.streams[0].sampleRate, 44100);
    EXPECT_EQ(probed.streams[0].channels, 2);
    // The stop comes only after a report of 3000 ms or more has been noticed, so the file can be
    // somewhat longer.
    EXPECT_NEAR(probed.streams[0].seconds, 3.0, 0.2);

    WavSound const sound = readWav(path);
    ASSERT_EQ(sound.channels, 2);
    // The source is a 440 Hz sine, and its power must be over 100 times that at each other
    // frequency. The octaves 220 and 880 are among them, so a file whose samples run at half or
    // double speed fails.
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
    // Each quality gets a record of its own, removed before the next one uses the same device.
    // Only rate and channels are checked, so a short recording will do.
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
    // Asks the server, not the controller, so a controller that merely repeats the page's value
    // would fail.
    EXPECT_THAT(PulseServer::control({QStringLiteral("get-source-volume"), QStringLiteral("tone")}).toStdString(),
                HasSubstr("64%"));
    // Forgets the reports so far, so that the one waited for was made after the change.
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
    // The record is still in state 1 here, with no stop before. The path was copied above because
    // the record is not to be relied on after this.
    page.remove(record);

    ProbedFile const probed = ProbeMediaFile(path.toStdString());
    ASSERT_TRUE(probed.opened);
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_GT(probed.streams[0].seconds, 0.4);
    // Hidden files are listed as well, so a temporary file left beside the recording would fail
    // the test.
    EXPECT_EQ(QDir(voiceFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    EXPECT_TRUE(recordingStreamsGone());
}

// A chain that cannot be built fails the record and leaves the device free at once.
TEST_F(CaptureController, AFailedStartReleasesTheDevice)
{
    // A plain file takes the name of the recordings' folder, so the folder cannot be made.
    // Preparing the device still works and only the start fails.
    QFile blocker(folder.path() + QStringLiteral("/voice"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Capture::Audio record;
    record.deviceId = "tone";
    page.add(record);
    page.setState(record, 3);
    // Begins after the preparation, so the one error counted below comes from the start.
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
    // Set directly, without going through states 3 and 1 on the page, so no recording was ever
    // started for it.
    record.state = 1;
    page.add(record);
    // Several reports are needed to see that the duration stays at 0 rather than beginning to
    // grow.
    ASSERT_TRUE(waitUntil([&] { return page.heard.size() >= 3; }));
    for (Page::Heard const& heard : page.heard)
    {
        EXPECT_EQ(heard.state, 1);
        EXPECT_EQ(heard.duration, 0);
    }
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
    // Agent is a virtual base of both parents, so this class has to initialise it itself. The null
    // pointer subscribes to notifications for all targets.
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
    // There is no wait here: the answer must have been delivered by the time ask() returns.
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
    // The server answers with the module's number and a line break; the trimmed number is needed
    // to unload the module again.
    QString const module = PulseServer::control({QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                                                  QStringLiteral("source_name=headset")})
                               .trimmed();
    ASSERT_FALSE(module.isEmpty());
    // The result is kept and checked after the unloading, because an ASSERT here would leave the
    // headset in the server for other tests.
    bool const listed = waitUntil([&] {
        return !log.lists.empty() && log.lists.back().deviceNames.count("headset") == 1;
    });
    PulseServer::control({QStringLiteral("unload-module"), module});
    EXPECT_TRUE(listed);
    // The device's going must bring a new list just as its coming did.
    EXPECT_TRUE(waitUntil([&] { return !log.lists.empty() && log.lists.back().deviceNames.count("headset") == 0; }));
}

// Of two records on one device only one gets its levels in a tick; the device is measured
// while one of them records.
TEST_F(CaptureDevices, TwoRecordsOfOneDeviceShareOneReading)
{
    Capture::Audio first;
    first.deviceId = "tone";
    Capture::Audio second;
    second.deviceId = "tone";
    page.add(first);
    page.add(second);
    page.setState(first, 3);
    page.setState(first, 1);
    // Drops the reports of the preparation and the start, so that the eight awaited below all come
    // from the time of recording.
    page.heard.clear();
    ASSERT_TRUE(waitUntil([&] { return page.heard.size() >= 8 && std::max(first.peakValue, second.peakValue) > 0.0; }));
    page.remove(first);
    page.remove(second);
    // Which of the two gets the levels is left open, so either may have stayed at 0; the next
    // check makes sure that the other one was measured.
    EXPECT_TRUE(first.peakValue == 0.0 || second.peakValue == 0.0) << first.peakValue << " " << second.peakValue;
    EXPECT_GT(std::max(first.peakValue, second.peakValue), 0.0);
}

} // namespace
