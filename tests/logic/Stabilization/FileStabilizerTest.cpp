/*
 * Runs the real stabilizer on small media files and checks its result code, the name and content
 * of the copy and what is left in the folder. The environment installs the settings once, and the
 * fixture then points them at a fresh folder before a stabilizer is created. A stabilizer executes
 * on a worker thread while the test thread keeps processing events, and its result is read only
 * after the worker has been joined. The helper functions measure how much the picture moves, so
 * that a copy can be compared with its source.
 */
#include "MediaProbe.h"
#include "SharedTestMedia.h"

#include "TestStore.h"

#include "Settings/Settings.h"
#include "Stabilization/Controller.h"
#include "Stabilization/ExecutorFactory.h"
#include "Stabilization/FileStabilizerImpl.h"
#include "Task/Controller.h"
#include "Types/String.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/CustomizationManager.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/IDataVideo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Stabilization::FileStabilizer;
using Stabilization::FileStabilizerImpl;

// The program's settings store, for every test of this program, installed once the
// application object exists.
class StabilizationTestEnvironment : public testing::Environment
{
public:
    // The managers are created here and not in a constructor, because the environment object
    // itself is built before main runs, when there is no application object yet. The settings go
    // in before the customization manager.
    void SetUp() override
    {
        store = std::make_unique<TestStore>();
        Zanvel::App::Application::Instance()->SetSettingsManager(store->manager);
        Zanvel::App::Application::Instance()->SetCustomizationManager(
            boost::make_shared<Zanvel::App::CustomizationManager>("FramewellCustom.ini"));
    }

    // Undoes the setup in reverse, so the application no longer refers to the settings manager
    // when the store that provides it is destroyed.
    void TearDown() override
    {
        Zanvel::App::Application::Instance()->SetCustomizationManager(nullptr);
        Zanvel::App::Application::Instance()->SetSettingsManager(nullptr);
        store.reset();
    }

    std::unique_ptr<TestStore> store;
};

// The initializer of this global registers the environment before main starts. Googletest owns the
// object and deletes it, so nothing here may do so.
testing::Environment* const kStabilizationTestEnvironment =
    testing::AddGlobalTestEnvironment(new StabilizationTestEnvironment);

// A task's reporter that keeps the fractions and can stand for a cancelled task.
class RecordingReporter : public Task::Object::Reporter
{
public:
    explicit RecordingReporter(bool cancelled = false) : cancelled(cancelled) {}

    // A task learns of its cancel through this exception, which leaves the call in the middle of
    // the stabilizer's work. It is thrown on the first report, after the fraction has been stored.
    void report(double fraction) override
    {
        last = fraction;
        if (cancelled)
            throw Task::Object::Cancelled();
    }

    bool const cancelled;
    std::atomic<double> last{-1.0};
};

// A folder of its own for the copies of one test.
class FileStabilizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The folder is a setting of the whole program, so it is set anew for each test. Some
        // tests point it elsewhere and do not put it back.
        Settings::setStabilizedFilePath(folder.path());
    }

    // Runs the stabilizer on a worker thread, as the task pool does, while this thread runs
    // the progress poll.
    void run(FileStabilizerImpl& stabilizer, RecordingReporter& reporter)
    {
        // Atomic because the worker writes it while this thread polls it. It is set only once
        // execute has returned.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            stabilizer.execute(&reporter);
            done = true;
        });
        // Serves the events and timers of this thread. A plain join here would block them for as
        // long as the stabilizer works.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The flag alone is not enough: a thread object destroyed before it is joined ends the
        // program. After the join the results can be read without a lock.
        worker.join();
    }

    // Stabilizes one of the shared media files and returns the result code. The output gets the
    // copy's full path, or an empty text if the run failed. The path is declared before the
    // stabilizer and so outlives it.
    int stabilize(std::string const& media, QString* output = nullptr, bool cancelled = false)
    {
        Types::String const path(QString::fromStdString(SharedTestMedia(media)));
        FileStabilizerImpl stabilizer(path, *Zanvel::Core::CoreManager::Instance());
        RecordingReporter reporter(cancelled);
        run(stabilizer, reporter);
        if (output)
            *output = stabilizer.filePathOutput();
        return stabilizer.result();
    }

    // Gives bare names without the folder. Subfolders and hidden files are not listed.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    QTemporaryDir folder;
};

// The mean absolute luma change between neighbouring frames inside the middle of the picture.
double meanFrameChange(QString const& path)
{
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> stream =
        Zanvel::Proc::DecodingStreamVideo::Open(Zanvel::ioPath(path.toStdString()), 0);
    std::vector<std::vector<int>> frames;
    // Read gives null at the end of the stream, which ends the loop.
    while (boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream->Read())
    {
        Zanvel::Proc::VideoPlanes const planes = frame->GetPlanes();
        std::vector<int> middle;
        // Takes every second pixel of columns 80 to 238 and rows 60 to 178, which makes 80 x 60 =
        // 4800 samples a frame. The picture must be at least 239 x 179 for this. Rows are found by
        // the line size, which may be larger than the width.
        for (int y = 60; y < 180; y += 2)
            for (int x = 80; x < 240; x += 2)
                middle.push_back(planes.data[0][y * planes.lineSize[0] + x]);
        frames.push_back(middle);
    }
    double sum = 0;
    long count = 0;
    // Starts at the second frame, as each one is compared with the frame before it.
    for (std::size_t i = 1; i < frames.size(); ++i)
        for (std::size_t p = 0; p < frames[i].size(); ++p, ++count)
            sum += std::abs(frames[i][p] - frames[i - 1][p]);
    // With fewer than two frames nothing was counted, and 0 is returned instead of dividing by
    // zero.
    return count ? sum / count : 0.0;
}

TEST(StabilizedCopyName, IsTheUpperCaseDigestOfTheLoweredTrimmedKey)
{
    QString const name = FileStabilizerImpl::copyName(QStringLiteral("mp4 clip.mov"), QStringLiteral("MP4"));
    // The digest is in upper case, but the extension given as "MP4" comes out in lower case.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}\\.mp4$")).match(name).hasMatch()) << name.toStdString();
    EXPECT_EQ(name, QStringLiteral("8899B7C0EBF79971C74791E0833BC25E.mp4")) << "the MD5 of the key";
    // Keys to compare with "mp4 clip.mov". Letter case and blanks at either end make no
    // difference, while a doubled blank inside or another character gives another name.
    struct Case
    {
        QString key;
        bool same;
    } const cases[] = {
        {QStringLiteral("MP4 Clip.MOV"), true},
        {QStringLiteral("   mp4 clip.mov"), true},
        {QStringLiteral("mp4 clip.mov  "), true},
        {QStringLiteral("mp4  clip.mov"), false},
        {QStringLiteral("mp4 clip2.mov"), false},
    };
    // Letters beyond A to Z keep their case, byte for byte.
    EXPECT_NE(FileStabilizerImpl::copyName(QStringLiteral("\u00c9t\u00e9.mov"), QStringLiteral("mp4")),
              FileStabilizerImpl::copyName(QStringLiteral("\u00e9t\u00e9.mov"), QStringLiteral("mp4")));
    for (Case const& c : cases)
        EXPECT_EQ(FileStabilizerImpl::copyName(c.key, QStringLiteral("mp4")) == name, c.same) << c.key.toStdString();
}

TEST_F(FileStabilizerTest, WritesASteadierCopyWithSoundAndReusesItWhileTheSourceIsUnchanged)
{
    QString output;
    ASSERT_EQ(stabilize("shaky_clip.mp4", &output), FileStabilizer::ResultCompleted);
    // The list must hold exactly one entry, so a leftover from encoding would show as a second
    // one.
    EXPECT_EQ(files(), QStringList{QFileInfo(output).fileName()}) << "only the copy, no temporary file";
    ProbedFile const copy = ProbeMediaFile(output.toStdString());
    ProbedFile const source = ProbeMediaFile(SharedTestMedia("shaky_clip.mp4"));
    ASSERT_TRUE(copy.find("video") && copy.find("audio"));
    EXPECT_EQ(copy.find("video")->width, 320);
    // As many video packets as in the source means that no picture was lost or added.
    EXPECT_EQ(copy.find("video")->packets, source.find("video")->packets);
    EXPECT_NEAR(copy.find("video")->frameRate, 25.0, 0.01);
    double const shaky = meanFrameChange(QString::fromStdString(SharedTestMedia("shaky_clip.mp4")));
    double const steady = meanFrameChange(output);
    // The copy must change at least a quarter less from frame to frame: if the source had a mean
    // of 8, the copy would have to stay below 6.
    EXPECT_LT(steady, shaky * 0.75) << "source " << shaky << ", copy " << steady;

    // Taken before the second run, so that a copy written again would show a later time.
    QDateTime const written = QFileInfo(output).lastModified();
    QString again;
    EXPECT_EQ(stabilize("shaky_clip.mp4", &again), FileStabilizer::ResultReused);
    EXPECT_EQ(again, output);
    EXPECT_EQ(QFileInfo(output).lastModified(), written) << "the copy is left untouched";
}

TEST_F(FileStabilizerTest, ASourceWithoutSoundGivesAVideoOnlyCopyUnderAnotherName)
{
    QString withSound;
    QString withoutSound;
    ASSERT_EQ(stabilize("shaky_clip.mp4", &withSound), FileStabilizer::ResultCompleted);
    ASSERT_EQ(stabilize("shaky_video_only.mp4", &withoutSound), FileStabilizer::ResultCompleted);
    EXPECT_NE(withSound, withoutSound);
    // The probe's find gives a false value when there is no stream of that kind, so this also
    // proves that no silent sound track was added.
    ProbedFile const copy = ProbeMediaFile(withoutSound.toStdString());
    EXPECT_TRUE(copy.find("video"));
    EXPECT_FALSE(copy.find("audio"));
}

TEST_F(FileStabilizerTest, NamesDifferingOnlyInCaseInTwoFoldersShareACopyAndANewTimeGetsAnother)
{
    QTemporaryDir sources;
    ASSERT_TRUE(QDir(sources.path()).mkpath(QStringLiteral("one")) && QDir(sources.path()).mkpath(QStringLiteral("two")));
    QString const upper = sources.filePath(QStringLiteral("one/Clip.MOV"));
    QString const lower = sources.filePath(QStringLiteral("two/clip.mov"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(SharedTestMedia("shaky_video_only.mp4")), upper));
    ASSERT_TRUE(QFile::copy(upper, lower));
    // Both files get this same fixed time. Otherwise each would keep the moment it was copied, and
    // the two could not share a name.
    QDateTime const time = QDateTime::fromMSecsSinceEpoch(1700000000000);
    // A file must be open for its time to be set. It is opened for reading and writing because
    // that mode keeps the content, while write only would empty it.
    auto const touch = [](QString const& path, QDateTime const& when) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
    };
    ASSERT_TRUE(touch(upper, time) && touch(lower, time));

    // Does the work of the fixture's stabilize for a path of the test's own instead of a shared
    // media file.
    auto const stabilizeAt = [this](QString const& source, QString& output) {
        Types::String const path(source);
        FileStabilizerImpl stabilizer(path, *Zanvel::Core::CoreManager::Instance());
        RecordingReporter reporter;
        run(stabilizer, reporter);
        output = stabilizer.filePathOutput();
        return stabilizer.result();
    };
    QString first;
    QString second;
    ASSERT_EQ(stabilizeAt(upper, first), FileStabilizer::ResultCompleted);
    // Folder and letter case differ, the modification time does not, so the copy made from the
    // first file is found and reused.
    EXPECT_EQ(stabilizeAt(lower, second), FileStabilizer::ResultReused);
    EXPECT_EQ(first, second);

    // One minute later is a changed source: it gets a copy under a new name, and the earlier one
    // is neither reused nor removed.
    ASSERT_TRUE(touch(lower, time.addSecs(60)));
    QString touched;
    EXPECT_EQ(stabilizeAt(lower, touched), FileStabilizer::ResultCompleted);
    EXPECT_NE(touched, first);
    EXPECT_TRUE(QFileInfo::exists(first)) << "the old copy is left alone";
}

TEST_F(FileStabilizerTest, AnInvalidCopyUnderTheNameIsMadeAgain)
{
    QString output;
    ASSERT_EQ(stabilize("shaky_video_only.mp4", &output), FileStabilizer::ResultCompleted);
    QFile broken(output);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a video");
    // Closing writes out the buffered text, so the next run finds the broken content on disk.
    broken.close();
    // Completed and not reused shows that a file under the right name is checked before it is
    // accepted. The new copy takes the same name, so the first output path is probed below.
    EXPECT_EQ(stabilize("shaky_video_only.mp4"), FileStabilizer::ResultCompleted);
    EXPECT_TRUE(ProbeMediaFile(output.toStdString()).find("video"));
}

// The stabilizer looks at its task every tenth of a second; the clip is long enough that it is
// still at work then, however fast the machine.
TEST_F(FileStabilizerTest, ACancelLeavesNoFileBehind)
{
    EXPECT_EQ(stabilize("eight_seconds.mp4", nullptr, true), FileStabilizer::ResultCancelled);
    EXPECT_TRUE(files().isEmpty()) << files().join(QLatin1Char(' ')).toStdString();
}

TEST_F(FileStabilizerTest, AFolderThatCannotBeWrittenFailsWithTheOutputCode)
{
    // A plain file stands where the folder should be. Nothing can be created below it, whatever
    // rights the user running the test has.
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Settings::setStabilizedFilePath(blocker.fileName());
    Types::String const path(QString::fromStdString(SharedTestMedia("shaky_video_only.mp4")));
    FileStabilizerImpl stabilizer(path, *Zanvel::Core::CoreManager::Instance());
    RecordingReporter reporter;
    run(stabilizer, reporter);
    EXPECT_EQ(stabilizer.result(), FileStabilizer::ResultFailed);
    EXPECT_TRUE(stabilizer.filePathOutput().isEmpty());
    // The same code that the handler's test sees worded as a failure to create the output file.
    EXPECT_EQ(stabilizer.errorCode(), 27);
}

TEST_F(FileStabilizerTest, AMissingSourceFails)
{
    Types::String const path(folder.filePath(QStringLiteral("missing.mp4")));
    FileStabilizerImpl stabilizer(path, *Zanvel::Core::CoreManager::Instance());
    RecordingReporter reporter;
    run(stabilizer, reporter);
    EXPECT_EQ(stabilizer.result(), FileStabilizer::ResultFailed);
    EXPECT_TRUE(stabilizer.filePathOutput().isEmpty());
    // The run fails before it leaves anything in the folder, not even a temporary file.
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(FileStabilizerTest, OddSidesLoseTheirLastColumnOrRow)
{
    // A side that is odd loses one pixel and an even one is kept: 1279 x 719 becomes 1278 x 718,
    // while 1280 x 719 loses only its last row.
    struct Case
    {
        char const* media;
        int width;
        int height;
    } const cases[] = {
        {"stabilize_1279x719.mp4", 1278, 718},
        {"stabilize_1280x720.mp4", 1280, 720},
        {"stabilize_1280x719.mp4", 1280, 718},
    };
    for (Case const& c : cases)
    {
        QString output;
        ASSERT_EQ(stabilize(c.media, &output), FileStabilizer::ResultCompleted) << c.media;
        ProbedFile const copy = ProbeMediaFile(output.toStdString());
        ProbedStream const* const video = copy.find("video");
        ASSERT_TRUE(video) << c.media;
        EXPECT_EQ(video->width, c.width) << c.media;
        EXPECT_EQ(video->height, c.height) << c.media;
        EXPECT_EQ(video->packets, 3) << c.media;
    }
}

TEST_F(FileStabilizerTest, OfTwoAudioStreamsTheCopyKeepsTheFirst)
{
    QString output;
    ASSERT_EQ(stabilize("stabilize_two_audio.mkv", &output), FileStabilizer::ResultCompleted);
    ProbedFile const copy = ProbeMediaFile(output.toStdString());
    int audioStreams = 0;
    // Adds up the comparisons, each true one counting as 1.
    for (ProbedStream const& stream : copy.streams)
        audioStreams += stream.type == "audio";
    EXPECT_EQ(audioStreams, 1);
    ASSERT_TRUE(copy.find("audio"));
    // The channel count tells which of the two streams was kept.
    EXPECT_EQ(copy.find("audio")->channels, 1) << "the first, mono stream";
}

TEST_F(FileStabilizerTest, ARenameThatFailsIsAFailureWithTheOutputCodeAndLeavesNoFile)
{
    QString output;
    // This run only serves to learn the name. The source does not change, so the next run aims at
    // the same one.
    ASSERT_EQ(stabilize("shaky_video_only.mp4", &output), FileStabilizer::ResultCompleted);
    // A folder under the copy's name cannot be replaced by the finished file.
    ASSERT_TRUE(QFile::remove(output));
    // Creates a folder with the copy's name and another folder inside it. As it is not empty, it
    // cannot simply be removed to make room either.
    ASSERT_TRUE(QDir().mkpath(output + QStringLiteral("/taken")));
    Types::String const path(QString::fromStdString(SharedTestMedia("shaky_video_only.mp4")));
    FileStabilizerImpl stabilizer(path, *Zanvel::Core::CoreManager::Instance());
    RecordingReporter reporter;
    run(stabilizer, reporter);
    EXPECT_EQ(stabilizer.result(), FileStabilizer::ResultFailed);
    EXPECT_TRUE(stabilizer.filePathOutput().isEmpty());
    EXPECT_EQ(stabilizer.errorCode(), 27);
    // The blocking folder itself is not in this list, which names only files.
    EXPECT_EQ(files(), QStringList()) << "no temporary file stays";
}

// Two stabilizations of one source that overlap both end with the one copy: the one that ends
// second finds the other's copy in place and reports it as reused.
TEST_F(FileStabilizerTest, OverlappingRunsOfOneSourceBothEndWithTheCopy)
{
    Types::String const path(QString::fromStdString(SharedTestMedia("shaky_clip.mp4")));
    FileStabilizerImpl first(path, *Zanvel::Core::CoreManager::Instance());
    FileStabilizerImpl second(path, *Zanvel::Core::CoreManager::Instance());
    RecordingReporter firstReporter;
    RecordingReporter secondReporter;
    // Starts at 2 before either thread exists, so the loop below cannot take a worker that has not
    // started yet for one that is done.
    std::atomic<int> running{2};
    auto const execute = [&running](FileStabilizerImpl& stabilizer, RecordingReporter& reporter) {
        stabilizer.execute(&reporter);
        --running;
    };
    // A thread copies its arguments unless they are wrapped in std::ref, and the test has to read
    // the results from these very objects.
    std::thread firstWorker(execute, std::ref(first), std::ref(firstReporter));
    std::thread secondWorker(execute, std::ref(second), std::ref(secondReporter));
    while (running > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    firstWorker.join();
    secondWorker.join();

    std::vector<int> results = {first.result(), second.result()};
    // Either run may be the one that finishes first, so the results are compared in sorted order.
    // The expected list relies on completed having the smaller value.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<int>{FileStabilizer::ResultCompleted, FileStabilizer::ResultReused}));
    EXPECT_FALSE(first.filePathOutput().isEmpty());
    EXPECT_EQ(first.filePathOutput(), second.filePathOutput());
    // Both runs worked in this folder, yet only the shared copy remains.
    EXPECT_EQ(files(), QStringList{QFileInfo(first.filePathOutput()).fileName()});
    EXPECT_TRUE(ProbeMediaFile(first.filePathOutput().toStdString()).find("video"));
}

// While a copy is encoded, its only file is the temporary one under a name that the sweep at
// the next start removes, which is all that a kill would leave.
TEST_F(FileStabilizerTest, WhatAKilledRunLeavesIsSweptAtTheNextStart)
{
    // Collects copies of the files seen during the run and so plays the folder that a killed
    // program would leave behind.
    QTemporaryDir killed;
    Types::String const path(QString::fromStdString(SharedTestMedia("shaky_clip.mp4")));
    FileStabilizerImpl stabilizer(path, *Zanvel::Core::CoreManager::Instance());
    RecordingReporter reporter;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        stabilizer.execute(&reporter);
        done = true;
    });
    QStringList seen;
    while (!done)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (QString const& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
        {
            // Copying fails if the file was renamed or removed after it was listed. The name is
            // then not noted and is tried again on the next look. A name already noted is skipped,
            // as the copy does not overwrite.
            if (!seen.contains(name) && QFile::copy(folder.filePath(name), killed.filePath(name)))
                seen << name;
        }
    }
    worker.join();
    ASSERT_EQ(stabilizer.result(), FileStabilizer::ResultCompleted);
    QString const output = QFileInfo(stabilizer.filePathOutput()).fileName();
    // The run may end between two looks at the folder: the finished copy is then taken now.
    if (!seen.contains(output))
        ASSERT_TRUE(QFile::copy(stabilizer.filePathOutput(), killed.filePath(output)));
    // With the finished copy taken out, one name must be left: that of the temporary file. If none
    // was caught, the sweep below would prove nothing.
    seen.removeAll(output);
    ASSERT_EQ(seen.size(), 1) << seen.join(' ').toStdString();

    // Must come before the controller is created, since its constructor does the sweep in the
    // folder set at that moment.
    Settings::setStabilizedFilePath(killed.path());
    Task::Controller tasks{1};
    Stabilization::ExecutorFactory factory;
    Stabilization::Controller const controller(&factory);
    // Hidden files are listed too, here and in the loop above, so a leftover cannot escape by its
    // name. The finished copy has to survive the sweep.
    EXPECT_EQ(QDir(killed.path()).entryList(QDir::Files | QDir::Hidden), QStringList{output})
        << seen.front().toStdString() << " is swept";
}

// The shift between two luma pictures that matches best (|dx| + |dy|, in 8-pixel steps), found
// on an 8:1 reduced picture within 80 pixels: a block matching of the middle of the picture.
int frameShift(std::vector<std::uint8_t> const& a, std::vector<std::uint8_t> const& b, int width, int height)
{
    // In reduced pixels: 10 steps of 8 are the 80 pixels. The block must keep this distance from
    // the edges, as shifted samples are read without a bounds check. At 240 x 135 it covers
    // columns 60 to 178 and rows 33 to 99, so the reads stay within 50 to 188 and 23 to 109.
    int const range = 10;
    // Negative means that no shift has been tried yet. A sum of differences cannot be negative, so
    // the first shift is always taken.
    long best = -1;
    int bestShift = 0;
    for (int dy = -range; dy <= range; ++dy)
        for (int dx = -range; dx <= range; ++dx)
        {
            long sad = 0;
            for (int y = height / 4; y < height * 3 / 4; y += 2)
                for (int x = width / 4; x < width * 3 / 4; x += 2)
                    sad += std::abs(int(a[y * width + x]) - int(b[(y + dy) * width + x + dx]));
            // Only a smaller sum wins, so among equally good shifts the one tried first stays.
            if (best < 0 || sad < best)
            {
                best = sad;
                bestShift = std::abs(dx) + std::abs(dy);
            }
        }
    // Back to full-size pixels: a best match at dx = 2, dy = -1 gives 3 steps, which is 24.
    return bestShift * 8;
}

// The mean frame-to-frame shift of a 1080p clip, in pixels.
double meanFrameShift(QString const& path)
{
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> stream =
        Zanvel::Proc::DecodingStreamVideo::Open(Zanvel::ioPath(path.toStdString()), 0);
    // 1920 x 1080 divided by 8. The sizes are fixed, so the clip must be at least that large.
    int const width = 240;
    int const height = 135;
    std::vector<std::vector<std::uint8_t>> pictures;
    while (boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream->Read())
    {
        Zanvel::Proc::VideoPlanes const planes = frame->GetPlanes();
        // Takes one pixel of each 8 x 8 block, its upper left one, without averaging. The last one
        // read is at column 1912, row 1072.
        std::vector<std::uint8_t> reduced(width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                reduced[y * width + x] = planes.data[0][y * 8 * planes.lineSize[0] + x * 8];
        pictures.push_back(std::move(reduced));
    }
    double sum = 0;
    for (std::size_t i = 1; i < pictures.size(); ++i)
        sum += frameShift(pictures[i - 1], pictures[i], width, height);
    // There is one shift fewer than there are pictures. Without a pair the result is 0.
    return pictures.size() > 1 ? sum / double(pictures.size() - 1) : 0.0;
}

TEST_F(FileStabilizerTest, A1080pJitterIsMostlyGoneWhileDurationAndRateStay)
{
    QString output;
    ASSERT_EQ(stabilize("stabilize_1080p_jitter.mp4", &output), FileStabilizer::ResultCompleted);
    // The stream is copied out because the probed file is a temporary that is gone after this
    // statement.
    ProbedStream const source = *ProbeMediaFile(SharedTestMedia("stabilize_1080p_jitter.mp4")).find("video");
    ProbedFile const copy = ProbeMediaFile(output.toStdString());
    ASSERT_TRUE(copy.find("video"));
    EXPECT_EQ(copy.find("video")->packets, source.packets);
    EXPECT_NEAR(copy.find("video")->seconds, source.seconds, 0.001);
    EXPECT_NEAR(copy.find("video")->frameRate, source.frameRate, 0.01);
    double const shaky = meanFrameShift(QString::fromStdString(SharedTestMedia("stabilize_1080p_jitter.mp4")));
    double const steady = meanFrameShift(output);
    // Less than a quarter of the source's jitter may remain: a source with a mean of 24 px needs a
    // copy below 6 px. Single shifts are multiples of 8, so in such a copy some pairs of frames
    // must not move at all.
    EXPECT_LT(steady, shaky / 4) << "source " << shaky << " px, copy " << steady << " px";
}

} // namespace
