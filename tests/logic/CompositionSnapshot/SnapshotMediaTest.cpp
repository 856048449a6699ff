#include "SnapshotTestSupport.h"

#include "MediaGenerator.h"
#include "SharedTestMedia.h"

#include "Composition/CompositionView.h"
#include "Composition/Controller.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Composition/RangeView.h"
#include "Composition/SnapshotConsumer.h"
#include "Connection/Synchronizer.h"
#include "Composition/RangeLinks.h"
#include "Connection/View.h"
#include "Core/ExecutorFactory.h"
#include "Media/Controller.h"
#include "Media/File.h"
#include "Media/Source.h"
#include "Media/SourceController.h"
#include "Media/VideoTrack.h"
#include "Media/View.h"
#include "Stream/View.h"
#include "Task/Controller.h"
#include "Types/String.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace SnapshotTest;
using Composition::CompositionSnapshotRequest;
using Composition::Range;

using VideoRecord = Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>;

// The frame number drawn into the picture by the media generator.
int frameNumberOf(Types::Image const& image)
{
    QImage const pixels = image.toImage().convertToFormat(QImage::Format_RGB888);
    return ReadFrameCounter(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), 3);
}

// The controllers that turn a media file into the pictures of a composition, in the order of
// the program's start.
struct Program
{
    Connection::Synchronizer synchronizer;
    Task::Controller tasks;
    Core::ExecutorFactory executors;
    Media::Controller media{&executors, &executors, &executors};
    Composition::Controller compositions;
    Media::SourceController sources;
};

// What a timeline does with its views to make a composition of clips, and what a player does
// to play it; each part is an agent of its own.
struct Files : Media::View<Media::File>
{
    Files()
        : Message::Details::Agent("Files")
    {
    }

    Types::String path;
};

struct Formats : Media::View<Media::Video>
{
    Formats()
        : Message::Details::Agent("Formats")
    {
    }
};

struct Ranges : Composition::RangeView
{
    Ranges()
        : Message::Details::Agent("Ranges")
    {
    }
};

struct Compositions : Composition::CompositionView
{
    Compositions()
        : Message::Details::Agent("Compositions")
    {
    }
};

struct ClipLinks : Connection::View<Range, Media::Source<Media::Video>>
{
    ClipLinks()
        : Message::Details::Agent("ClipLinks")
    {
    }
};

struct Player : Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
{
    Player()
        : Message::Details::Agent("Player")
    {
    }
};

// A composition of 3000 ms whose video track plays the first three seconds of a generated
// video of 25 frames a second, each frame showing its number.
class SnapshotMediaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* const file = new Media::File;
        files.path = Types::String(QString::fromStdString(SharedTestMedia("video_only.mp4")));
        file->path = &files.path;
        file->isOpening = true;
        files.doAdd(file, false);
        ASSERT_TRUE(waitUntil([file] { return !file->isOpening; }));
        ASSERT_TRUE(file->isOpened);
        this->file = file;
        track = file->videoTracks.front();

        output.width = 320;
        output.height = 240;
        output.frameRateN = 25;
        output.frameRateD = 1;
        formats.doAdd(&output, true);
        root.to = 3000;
        clip.to = 3000;
        clip.level = 16;
        for (Range* range : {&root, &clip})
        {
            range->parent = &composition;
            ranges.doAdd(range, true);
        }
        composition.ranges = {&root, &clip};
        composition.range = &root;
        composition.video = &output;
        composition.videos = {&output};
        compositions.doAdd(&composition, false);
        connect(firstSeconds, 0);

        played.source = &output;
        player.doAdd(&played, false);
        ASSERT_TRUE(waitUntil([this] { return played.isAvailable; }));
    }

    void TearDown() override
    {
        player.doRemove(&played);
        compositions.doRemove(&composition);
        if (file != nullptr)
            files.doRemove(file);
    }

    // The clip plays its track from `from` ms.
    void connect(Media::Source<Media::Video>& source, long long from)
    {
        source.source = track;
        source.from = from;
        source.to = from + 3000;
        links.addConnection(&clip, &source);
    }

    Program program;
    Files files;
    Formats formats;
    Ranges ranges;
    Compositions compositions;
    ClipLinks links;
    Player player;
    Composition::SnapshotConsumer consumer;
    Media::File const* file = nullptr;
    Media::Video const* track = nullptr;
    Media::Video output;
    Range root;
    Range clip;
    Composition::Object composition;
    Media::Source<Media::Video> firstSeconds;
    Media::Source<Media::Video> laterSeconds;
    VideoRecord played;
};

TEST_F(SnapshotMediaTest, CompositionSnapshotShowsTheFrameOfItsTime)
{
    for (long long const time : {0LL, 1000LL, 2000LL})
    {
        std::unique_ptr<Types::Image const> const image(
            consumer.requestSnapshot(&output, time, CompositionSnapshotRequest::Output, {}));
        ASSERT_NE(image, nullptr) << time;
        EXPECT_EQ(image->width(), 320);
        EXPECT_EQ(frameNumberOf(*image), time / 40) << time;
    }
}

TEST_F(SnapshotMediaTest, RangeSnapshotShowsTheFrameOfTheClip)
{
    std::unique_ptr<Types::Image const> const image(consumer.requestSnapshot(&clip, 2000, {}, false));

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(frameNumberOf(*image), 50);
}

// A new clip source makes the stream rebuild with a new decoded stream; the snapshot asked at
// once waits for that and shows the new source.
TEST_F(SnapshotMediaTest, SnapshotAskedDuringARebuildShowsItsResult)
{
    links.removeConnection(&clip, &firstSeconds);
    connect(laterSeconds, 1000);

    std::unique_ptr<Types::Image const> const image(
        consumer.requestSnapshot(&output, 1000, CompositionSnapshotRequest::Output, {}));

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(frameNumberOf(*image), 50);
}

} // namespace
