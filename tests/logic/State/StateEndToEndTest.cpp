#include "FilesTestSupport.h"
#include "StateTestSupport.h"

#include "Media/FrameToImage.h"
#include "Stream/View.h"

#include "Zanvel/Proc/IDataVideo.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace TimelineFilesTest;
using StateTest::LoadObserver;
using StateTest::ManualClock;
using StateTest::ProjectSettings;
using StateTest::SaveLoad;
using StateTest::StateWatcher;
using Timeline::Clip;

// The controllers of the program in the order of its start, the state controller among them;
// torn down in the reverse order.
struct StateProgram
{
    explicit StateProgram(ManualClock& time, QString const& recentProject = QString())
        : state(time.clock())
    {
        state.recentProjectPath = Types::String(recentProject);
    }

    Connection::Synchronizer synchronizer;
    Task::Controller tasks;
    TaskActivity taskActivity{tasks};
    Executors executors;
    Media::Controller media{&executors, &executors, &executors};
    Composition::Controller compositions;
    State::Controller state;
    Media::SourceController sources;
    Timeline::Controller timelines;
};

// One run of the program with the user's timeline and the window's state and load parties.
struct Session
{
    Session(ManualClock& time, QString const& recentProject = QString())
        : program(time, recentProject)
    {
        timeline = user.addTimeline();
        watcher.follow(timeline);
    }

    ~Session()
    {
        watcher.doRemove(&watcher.record);
        user.removeTimeline();
        waitUntil([this] { return program.taskActivity.isIdle(); });
        pumpAWhile();
    }

    bool waitForClips(std::size_t count) const
    {
        return waitUntil([this, count] { return timeline->clips.size() == count; });
    }

    // Waits until every clip plays an opened file and the composition lasts `end` ms.
    bool waitForPlayable(long long end) const
    {
        return waitUntil([this, end] {
            for (auto const& entry : timeline->clips)
            {
                if (entry.first->file == nullptr || !entry.first->file->isOpened)
                    return false;
            }
            return timeline->composition != nullptr && timeline->composition->range->to == end;
        });
    }

    StateProgram program;
    TimelineUser user;
    StateWatcher watcher;
    LoadObserver loads;
    Timeline::Object const* timeline = nullptr;
};

// A player of the composition's picture.
class PicturePlayer : public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
{
public:
    using Record = Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>;

    explicit PicturePlayer(Media::Video const* output)
        : Message::Details::Agent("PicturePlayer")
    {
        record.source = output;
        doAdd(&record, false);
    }

    ~PicturePlayer() override
    {
        if (streamIsObserved(&record))
            doRemove(&record);
    }

    // The frame counter and mean colour of the frame at the time (ms); an empty list when the
    // stream does not come.
    std::vector<int> frameAt(long long time)
    {
        if (!waitUntil([this] { return record.isAvailable && record.impl != nullptr; }))
            return {};
        {
            Message::View<Record>::SetterChain chain(*this, &record);
            chain->isUsing = true;
        }
        Zanvel::Proc::IStreamVideo& stream = *record.impl;
        stream.RequestSeek(time * 1000, nullptr);
        stream.DoSeek();
        boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream.Read();
        if (!frame)
            return {};
        QImage const image = frameToQImage(frame, Qt::black).convertToFormat(QImage::Format_RGB888);
        long long sums[3] = {0, 0, 0};
        for (int y = 0; y < image.height(); ++y)
        {
            std::uint8_t const* row = image.constScanLine(y);
            for (int x = 0; x < image.width() * 3; ++x)
                sums[x % 3] += row[x];
        }
        int const pixels = image.width() * image.height();
        return {ReadFrameCounter(image.constBits(), image.width(), image.height(),
                                 static_cast<int>(image.bytesPerLine()), 3),
                static_cast<int>(sums[0] / pixels), static_cast<int>(sums[1] / pixels),
                static_cast<int>(sums[2] / pixels)};
    }

    Record record;
};

// What the document holds, told apart from the clip objects: each clip's name, track and
// timing in track and start order, and each link as the names of slave and master with the
// offset.
struct Content
{
    std::vector<std::vector<long long>> clips;
    std::vector<QString> names;
    std::vector<std::pair<QString, long long>> links;

    bool operator==(Content const& other) const
    {
        return clips == other.clips && names == other.names && links == other.links;
    }
};

Content contentOf(Timeline::Object const& timeline)
{
    Content content;
    for (int track : {16, 32, 48, 64, 80, 96})
    {
        for (Placed const& placed : clipsOn(timeline, track))
        {
            Timeline::ClipTiming const& t = placed.timing;
            content.clips.push_back({t.track, t.trackLevel, t.timestamp, t.sourceDuration, t.sourcePosition,
                                     t.duration, t.transitionDuration, t.fadeInDuraion, t.fadeOutDuraion});
            content.names.push_back(nameOf(placed.clip));
        }
    }
    for (auto const& [slave, link] : timeline.links)
        content.links.push_back({nameOf(slave) + " -> " + nameOf(link.master), link.offset});
    std::sort(content.links.begin(), content.links.end());
    return content;
}

// A project of a video with its sound, a photo and music is saved and loaded by the next run
// as it was, playing the same picture; a moved photo is found again through a replacement;
// and the autosave copy of a run that ended without flushing is restored by the next.
TEST(StateEndToEnd, ProjectsRoundTripRepairAndComeBackFromTheirCopy)
{
    GeneratedMedia const& generated = GeneratedMedia::get();
    ProjectSettings settings;
    ManualClock time;
    QString const video = settings.path("holiday.mp4");
    QString const photo = settings.path("beach.png");
    QString const music = settings.path("music.wav");
    ASSERT_TRUE(QFile::copy(generated.holiday, video));
    ASSERT_TRUE(QFile::copy(generated.photo, photo));
    ASSERT_TRUE(QFile::copy(generated.music, music));
    QString const trip = settings.path("trip.pelproj");
    QString const tripCopy = settings.path(".trip.pelproj.autosave");

    Content saved;
    std::vector<int> savedFrame;
    long long end = 0;
    {
        Session first(time);
        first.user.addFile(video, -1);
        first.user.addFile(photo, -1);
        ASSERT_TRUE(first.waitForClips(3));
        first.user.addFile(music, 0);
        ASSERT_TRUE(first.waitForClips(4));
        end = first.timeline->trackDuration(first.timeline->trackTiming(Timeline::VideoTrack));
        ASSERT_TRUE(first.waitForPlayable(end));
        saved = contentOf(*first.timeline);
        ASSERT_FALSE(saved.links.empty());
        savedFrame = PicturePlayer(first.timeline->composition->video).frameAt(3000);
        ASSERT_FALSE(savedFrame.empty());

        first.watcher.save(first.timeline, trip);
        ASSERT_TRUE(first.watcher.record.isSaved);
        first.watcher.saveLoad(first.timeline, SaveLoad::Flush);
    }

    {
        Session second(time);
        second.watcher.load(second.timeline, trip);
        ASSERT_NE(second.loads.current(), nullptr);
        EXPECT_TRUE(second.loads.current()->invalidPath2updatedPath.empty());
        second.loads.finish();
        ASSERT_TRUE(second.waitForClips(4));
        ASSERT_TRUE(second.waitForPlayable(end));
        EXPECT_EQ(contentOf(*second.timeline), saved);
        EXPECT_EQ(PicturePlayer(second.timeline->composition->video).frameAt(3000), savedFrame);
        EXPECT_EQ(StateWatcher::text(second.watcher.record.savePath), trip);
    }

    QString const movedPhoto = settings.path("moved/beach.png");
    ASSERT_TRUE(QDir(settings.folder.path()).mkpath("moved"));
    ASSERT_TRUE(QFile::rename(photo, movedPhoto));
    {
        Session third(time);
        third.watcher.load(third.timeline, trip);
        ASSERT_NE(third.loads.current(), nullptr);
        EXPECT_EQ(third.loads.missingPaths(), std::vector<QString>{photo});
        third.loads.replace(photo, movedPhoto);
        third.loads.finish();
        ASSERT_TRUE(third.waitForClips(4));
        ASSERT_TRUE(third.waitForPlayable(end));
        EXPECT_EQ(PicturePlayer(third.timeline->composition->video).frameAt(3000), savedFrame);
        std::vector<Placed> const pictures = clipsOn(*third.timeline, Timeline::VideoTrack);
        ASSERT_EQ(pictures.size(), 2u);
        EXPECT_EQ(text(pictures[1].clip->pathOriginal), movedPhoto);

        third.user.edit([&](Timeline::Object& content) { content.clips.at(pictures[1].clip).duration = 2000; });
        time.advance(10000);
        third.program.state.periodic();
        ASSERT_TRUE(third.watcher.record.isAutoSaved);
        ASSERT_TRUE(QFileInfo(tripCopy).isFile());
        // The run ends here without a flush, as a crash would end it.
    }

    {
        Session fourth(time, trip);
        ASSERT_EQ(StateWatcher::text(fourth.watcher.record.autoSavePath), tripCopy);
        fourth.watcher.saveLoad(fourth.timeline, SaveLoad::Restore);
        fourth.loads.finish();
        ASSERT_TRUE(fourth.waitForClips(4));
        std::vector<Placed> const pictures = clipsOn(*fourth.timeline, Timeline::VideoTrack);
        ASSERT_EQ(pictures.size(), 2u);
        EXPECT_EQ(pictures[1].timing.duration, 2000);
        EXPECT_FALSE(fourth.watcher.record.isSaved);
        EXPECT_TRUE(fourth.watcher.record.isAutoSaved);
        EXPECT_EQ(StateWatcher::text(fourth.watcher.record.savePath), trip);
        EXPECT_TRUE(QFileInfo(tripCopy).isFile());
    }
}

} // namespace
