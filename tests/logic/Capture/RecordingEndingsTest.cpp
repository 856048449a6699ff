#include "CaptureTestSupport.h"
#include "MediaProbe.h"
#include "SharedTestMedia.h"
#include "PulseServer.h"
#include "Settings/Settings.h"
#include "TestWaits.h"

#include "Capture/RecordingRecovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <algorithm>
#include <functional>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Hears what the capture controller tells of recordings cut short, as the voice-over page does,
// and asks for the recovered ones.
class EndingsLog
    : public Message::Subscriber<Capture::RecordingEndedEarlyNotification, Capture::RecoveredRecordingsNotification>
    , public Message::Publisher<Capture::RecoveredRecordingsRequest>
{
public:
    EndingsLog() : Message::Details::Agent("EndingsLog") { subscribe(static_cast<Capture::Audio const*>(nullptr)); }

    void notify(Capture::RecordingEndedEarlyNotification const& ending) override { endings.push_back(ending); }
    void notify(Capture::RecoveredRecordingsNotification const& offer) override { offers.push_back(offer.filePaths); }

    QStringList askForRecovered()
    {
        publish(Capture::RecoveredRecordingsRequest{{nullptr}});
        return offers.empty() ? QStringList() : offers.back();
    }

    std::vector<Capture::RecordingEndedEarlyNotification> endings;
    std::vector<QStringList> offers;
};

// Whether the header's RIFF size spans the file, as a finished WAV file's does.
bool sizesSpanTheFile(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray const head = file.read(8);
    std::uint32_t riff = 0;
    std::memcpy(&riff, head.constData() + 4, sizeof riff);
    return head.startsWith("RIFF") && riff + 8 == file.size();
}

QStringList allFilesIn(QString const& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Restores a process limit and the signal of a file grown beyond it when it goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

class RecordingEndings : public CaptureController
{
protected:
    // Records the tone with files limited to `room` bytes, as a disk with that much room
    // would, until the recording ends.
    void recordOntoAFullDisk(Capture::Audio& record, rlim_t room)
    {
        record.deviceId = "tone";
        page.add(record);
        page.setState(record, 3);
        FileSizeLimit const limit(room);
        page.setState(record, 1);
        ASSERT_TRUE(waitUntil([&] { return record.state != 1; }));
    }
};

// A device that a test unplugs: a tone input of its own.
class PluggedDevice
{
public:
    PluggedDevice()
        : module(PulseServer::control({QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                                       QStringLiteral("source_name=unplugged")})
                     .trimmed())
    {
    }

    ~PluggedDevice() { unplug(); }

    bool plugged() const { return !module.isEmpty(); }

    void unplug()
    {
        if (!module.isEmpty())
            PulseServer::control({QStringLiteral("unload-module"), module});
        module.clear();
    }

    static std::string uid() { return "unplugged"; }

private:
    QString module;
};

// The seconds of 44.1 kHz stereo that a WAV file of the recorder holds on disk.
double secondsOnDisk(QString const& path)
{
    return std::max<qint64>(QFileInfo(path).size() - 78, 0) / 176400.0;
}

struct Failure
{
    char const* what;
    // Takes the device away while it records; gives the cause the user is told.
    std::function<QString(PluggedDevice&)> cause;
};

// A recording that its device or the sound server leaves ends as a stop would, with the sound
// it holds in a whole file, and the page hears why it is short.
TEST_F(RecordingEndings, ADeviceOrServerGoingAwayKeepsWhatWasRecorded)
{
    Failure const failures[] = {
        {"the device unplugged",
         [](PluggedDevice& device) {
             device.unplug();
             return QStringLiteral("The recording ended early: the input device went away");
         }},
        {"the sound server gone",
         [](PluggedDevice&) {
             PulseServer::stop();
             return QStringLiteral("The recording ended early: the sound server went away");
         }},
    };
    for (Failure const& failure : failures)
    {
        PluggedDevice device;
        ASSERT_TRUE(device.plugged()) << failure.what;
        EndingsLog log;
        Capture::Audio record;
        record.deviceId = PluggedDevice::uid();
        page.add(record);
        page.calls.clear();
        page.setState(record, 3);
        page.setState(record, 1);
        // The server's tone comes in bursts of two seconds: what reached the file by then stays.
        ASSERT_TRUE(waitUntil([&] { return secondsOnDisk(*record.filePath) >= 1.0 || record.state != 1; }))
            << failure.what;
        double const written = secondsOnDisk(*record.filePath);
        QString const cause = failure.cause(device);
        ASSERT_TRUE(waitUntil([&] { return record.state != 1; })) << failure.what;
        QString serverError;
        ASSERT_TRUE(PulseServer::start(serverError)) << serverError.toStdString();

        EXPECT_EQ(page.last().state, 0) << failure.what;
        EXPECT_THAT(page.calls, ElementsAre("started", "stopped")) << failure.what << ": as a stop";
        EXPECT_EQ(page.last().error, cause) << failure.what;
        QString const path = *record.filePath;
        ASSERT_EQ(log.endings.size(), 1u) << failure.what;
        EXPECT_EQ(log.endings[0].target, &record) << failure.what;
        EXPECT_EQ(log.endings[0].filePath, path) << failure.what;
        EXPECT_EQ(log.endings[0].text, cause) << failure.what;

        EXPECT_TRUE(QFileInfo(path).isFile()) << failure.what;
        EXPECT_TRUE(allFilesIn(voiceFolder()).filter(QRegularExpression(QStringLiteral("^\\."))).isEmpty())
            << failure.what << ": no hidden file";
        EXPECT_TRUE(sizesSpanTheFile(path)) << failure.what;
        ProbedFile const probed = ProbeMediaFile(path.toStdString());
        ASSERT_EQ(probed.streams.size(), 1u) << failure.what;
        EXPECT_GE(probed.streams[0].seconds, written) << failure.what << ": all that was recorded";
        EXPECT_TRUE(holdsTheTone(readWav(path))) << failure.what;
        page.remove(record);
    }
}

// A disk that fills up ends the recording with what reached it, and the page hears the
// system's reason.
TEST_F(RecordingEndings, AFullDiskKeepsWhatWasWritten)
{
    EndingsLog log;
    Capture::Audio record;
    // 44.1 kHz stereo fills the file at 176400 bytes a second: about two seconds' room.
    recordOntoAFullDisk(record, 360000);
    EXPECT_EQ(page.last().state, 0);
    EXPECT_THAT(page.calls, ElementsAre("started", "stopped"));
    EXPECT_THAT(page.last().error.toStdString(), HasSubstr("The recording ended early: "));
    EXPECT_THAT(page.last().error.toStdString(), HasSubstr(std::strerror(EFBIG)));
    ASSERT_EQ(log.endings.size(), 1u);
    EXPECT_EQ(log.endings[0].text, page.last().error);

    QString const path = *record.filePath;
    EXPECT_TRUE(sizesSpanTheFile(path));
    ProbedFile const probed = ProbeMediaFile(path.toStdString());
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_NEAR(probed.streams[0].seconds, 360000 / 176400.0, 0.1) << "all that the disk took";
    EXPECT_TRUE(holdsTheTone(readWav(path)));
    page.remove(record);
}

// A recording cut short before any sound reached its file fails and leaves no file.
TEST_F(RecordingEndings, NothingRecordedIsAFailureWithoutAFile)
{
    EndingsLog log;
    Capture::Audio record;
    recordOntoAFullDisk(record, 0);
    EXPECT_EQ(page.last().state, 2);
    EXPECT_EQ(page.last().error, QStringLiteral("Error was encountered while saving captured audio"));
    EXPECT_TRUE(log.endings.empty());
    EXPECT_TRUE(allFilesIn(voiceFolder()).isEmpty()) << allFilesIn(voiceFolder()).join(' ').toStdString();
    page.remove(record);
}

// The level meter holds the device only while a recording uses it: the system's microphone
// light goes off when the voice-over ends, although the page keeps its record.
TEST_F(RecordingEndings, TheMeterOpensOnlyWhileTheDeviceRecords)
{
    Capture::Audio record;
    record.deviceId = "tone";
    page.add(record);
    ASSERT_TRUE(waitUntil([&] { return page.heard.size() >= 3; }));
    EXPECT_FALSE(PulseServer::recordingStreams().contains(kMeterStream)) << "nothing records yet";
    EXPECT_EQ(record.peakValue, 0.0);

    page.setState(record, 3);
    page.setState(record, 1);
    ASSERT_TRUE(waitUntil([&] { return record.peakValue > 0.0 || record.state != 1; }));
    EXPECT_TRUE(PulseServer::recordingStreams().contains(kMeterStream));
    page.setState(record, 0);
    EXPECT_TRUE(waitUntil([] {
        QStringList const streams = PulseServer::recordingStreams();
        return !streams.contains(kMeterStream) && !streams.contains(kRecordingStream);
    }));
    page.remove(record);
}

// Gives a child recording process the parent's death as its own.
class ChildProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }
};

// The recording of a program that is killed while it records, started by the test below as a
// process of its own: it records into the folder it is given until it is killed.
TEST_F(RecordingEndings, DISABLED_RecordsUntilKilled)
{
    Settings::setAudioRecordPath(recordsUntilKilledFolder());
    Capture::Audio record;
    record.deviceId = "tone";
    page.add(record);
    page.setState(record, 3);
    page.setState(record, 1);
    ASSERT_EQ(record.state, 1);
    waitUntil([] { return false; });
}

// A recording killed with its program is where the user finds it, playable up to its last few
// seconds; the next start makes it whole and offers it once.
TEST_F(RecordingEndings, AKilledRecordingIsFoundAndRecoveredAtTheNextStart)
{
    QString const killed = folder.path() + QStringLiteral("/killed");
    ASSERT_TRUE(QDir().mkpath(killed));
    ChildProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PELORIN_RECORD_UNTIL_KILLED"), killed);
    child.setProcessEnvironment(environment);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecordingEndings.DISABLED_RecordsUntilKilled"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted());
    // Three seconds of 44.1 kHz stereo, in whatever file the child writes.
    qint64 const threeSeconds = 3 * 176400;
    bool const recorded = waitUntil([&] {
        for (QFileInfo const& file : QDir(killed).entryInfoList(QDir::Files | QDir::Hidden))
        {
            if (file.size() >= threeSeconds)
                return true;
        }
        return child.state() != QProcess::Running;
    });
    child.kill();
    child.waitForFinished();
    ASSERT_TRUE(recorded);

    QStringList const left = allFilesIn(killed);
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    QString const path = killed + QLatin1Char('/') + left.front();
    EXPECT_TRUE(left.front().startsWith(QStringLiteral("Rec-1-"))) << "visible, under its own name";
    ProbedFile const asLeft = ProbeMediaFile(path.toStdString());
    ASSERT_EQ(asLeft.streams.size(), 1u);
    EXPECT_GT(asLeft.streams[0].seconds, 1.5) << "the header follows the sound every few seconds";

    EndingsLog log;
    Settings::setAudioRecordPath(killed);
    EXPECT_THAT(log.askForRecovered(), ElementsAre(path));
    EXPECT_TRUE(sizesSpanTheFile(path));
    ProbedFile const recovered = ProbeMediaFile(path.toStdString());
    ASSERT_EQ(recovered.streams.size(), 1u);
    EXPECT_GE(recovered.streams[0].seconds, 2.9);
    EXPECT_TRUE(holdsTheTone(readWav(path)));
    QDateTime const mended = QFileInfo(path).lastModified();
    EXPECT_THAT(log.askForRecovered(), ElementsAre(path)) << "the same offer to every request";
    EXPECT_EQ(QFileInfo(path).lastModified(), mended) << "mended once";
}

// A WAV file's bytes with the header sizes that a writer fills in only at its end left unset.
QByteArray withUnsetSizes(QByteArray bytes)
{
    std::uint32_t const unset = 0xFFFFFFFF;
    std::memcpy(bytes.data() + 4, &unset, sizeof unset);
    std::memcpy(bytes.data() + bytes.indexOf("data") + 4, &unset, sizeof unset);
    return bytes;
}

// Of the files in a voice-over folder, only recordings cut short are mended and offered: ours
// by their names, a hidden one of an earlier version under its visible name; nothing else is
// touched, nor the file of a recording that runs.
TEST(RecordingRecovery, MendsOnlyRecordingsCutShort)
{
    QFile source(QString::fromStdString(SharedTestMedia("tone_ffmpeg.wav")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray const whole = source.readAll();
    QByteArray const cutShort = withUnsetSizes(whole);
    QByteArray const headerOnly = cutShort.left(cutShort.indexOf("data") + 8);
    struct Case
    {
        QString name;
        QByteArray bytes;
        // What the folder holds afterwards under that name or its visible one, empty for
        // nothing; whether it is offered.
        QString nameAfter;
        QByteArray bytesAfter;
        bool offered;
    } const cases[] = {
        {QStringLiteral("Rec-1-2024.05.01-10.00.00.wav"), cutShort, QStringLiteral("Rec-1-2024.05.01-10.00.00.wav"), whole, true},
        {QStringLiteral("Rec-2-2024.05.01-10.05.00.wav"), whole, QStringLiteral("Rec-2-2024.05.01-10.05.00.wav"), whole, false},
        {QStringLiteral(".Rec-3-2024.05.01-10.10.00.wav.part-Ab12Cd"), cutShort,
         QStringLiteral("Rec-3-2024.05.01-10.10.00.wav"), whole, true},
        {QStringLiteral(".Rec-4-2024.05.01-10.15.00.wav.part-Ab12Cd"), headerOnly, QString(), QByteArray(), false},
        {QStringLiteral("Rec-5-2024.05.01-10.20.00.wav"), cutShort, QStringLiteral("Rec-5-2024.05.01-10.20.00.wav"), cutShort, false},
        {QStringLiteral("notes.wav"), cutShort, QStringLiteral("notes.wav"), cutShort, false},
        {QStringLiteral(".holiday.mp4.part-Ab12Cd"), cutShort, QStringLiteral(".holiday.mp4.part-Ab12Cd"), cutShort, false},
        {QStringLiteral("Rec-6-2024.05.01-10.25.00.wav"), QByteArray("not a recording"),
         QStringLiteral("Rec-6-2024.05.01-10.25.00.wav"), QByteArray("not a recording"), false},
    };
    QTemporaryDir folder;
    for (Case const& c : cases)
    {
        QFile file(folder.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.bytes) == c.bytes.size());
    }
    QStringList const running = {folder.filePath(QStringLiteral("Rec-5-2024.05.01-10.20.00.wav"))};
    QStringList const offered = Capture::recoverRecordings(folder.path(), running);

    QStringList expectedOffer;
    QStringList expectedFiles;
    for (Case const& c : cases)
    {
        if (c.nameAfter.isEmpty())
            continue;
        expectedFiles << c.nameAfter;
        if (c.offered)
            expectedOffer << folder.filePath(c.nameAfter);
        QFile file(folder.filePath(c.nameAfter));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == c.bytesAfter) << c.name.toStdString();
    }
    expectedFiles.sort();
    EXPECT_EQ(offered, expectedOffer);
    EXPECT_EQ(allFilesIn(folder.path()), expectedFiles);
}

} // namespace
