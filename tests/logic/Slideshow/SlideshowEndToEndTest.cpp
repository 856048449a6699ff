/*
 * Builds slideshows from the shared test media through the real controllers and checks what comes
 * out: the photo shown at a given time, the cuts, the run of the music, and the thumbnails. A
 * ShowWizard adds the records by messages; buildShow() waits for the files to open, runs
 * SlideshowBuilder and waits until the timeline's composition has the built length. ShownPicture
 * then reads decoded frames from that composition. Much of this work finishes through the event
 * loop, so the steps are joined by waitUntil() and pumpAWhile(), and a result read without them
 * could come too early.
 */
#include "MediaGenerator.h"
#include "SharedTestMedia.h"
#include "TestWaits.h"

#include "Slideshow/Audio.h"
#include "Slideshow/Controller.h"
#include "Slideshow/Slide.h"
#include "Slideshow/SlideshowBuilder.h"

#include "BeatDetection/Object.h"

#include "BeatDetection/Controller.h"
#include "Composition/Controller.h"
#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Connection/Synchronizer.h"
#include "Core/ExecutorFactory.h"
#include "Media/Controller.h"
#include "Media/File.h"
#include "Media/FrameToImage.h"
#include "Media/SourceController.h"
#include "Progress/Object.h"
#include "Progress/View.h"
#include "Stream/View.h"
#include "Task/Controller.h"
#include "Timeline/Clip.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Timeline/TrackType.h"
#include "Types/String.h"

#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Proc/IDataVideo.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <cstdlib>
#include <vector>

namespace {

// The photos are numbered from 1, so the slide at index i is expected to show the number i + 1.
int constexpr kPhotos = 10;

// Shows the batches' progress as the dialog does: every change processes the pending events.
class BatchProgress : public Message::View<Progress::Object>
{
public:
    BatchProgress()
        : Message::Details::Agent("BatchProgress")
    {
        owner.adder.subscribe(static_cast<Progress::Object const*>(nullptr));
    }

    ~BatchProgress() override
    {
        owner.adder.unsubscribe(static_cast<Progress::Object const*>(nullptr));
    }

protected:
    void changeRequested(Progress::Object* progress, Progress::Object* requested) override
    {
        Message::View<Progress::Object>::changeRequested(progress, requested);
        // The events run nested inside the change, so whoever reports progress can be entered
        // again before its report returns.
        QCoreApplication::processEvents();
    }

    void removeRequested(Progress::Object* progress) override
    {
        Message::View<Progress::Object>::removeRequested(progress);
        delete progress;
    }
};

// The wizard: a slideshow of the numbered photos and the click track, and the timeline it is
// built into.
class ShowWizard
    : public Slideshow::View
    , public Message::View<Timeline::Object>
{
public:
    ShowWizard()
        : Message::Details::Agent("Wizard")
    {
    }

    // Adds a slideshow, then asks for the photos and the music by message. The requests go out in
    // the order of the photo numbers, which the tests rely on when they match slides with numbers.
    // The caller still has to wait for the files to open.
    Slideshow::Object const* createSlideshow(bool adjustToBeats)
    {
        Slideshow::Object const* slideshow = nullptr;
        {
            // The inner block ends the setter chain before the first request names the slideshow;
            // the pointer taken from the chain is used after it.
            auto chain = slideshowAdd(nullptr);
            chain->adjustSlidesToBeats = adjustToBeats;
            slideshow = &*chain;
        }
        for (int number = 1; number <= kPhotos; ++number)
            request<Slideshow::SlideAddRequest>(slideshow, "slide_" + std::to_string(number) + ".png");
        request<Slideshow::AudioAddRequest>(slideshow, "audio.wav");
        return slideshow;
    }

    // A slideshow of the given photos alone.
    Slideshow::Object const* createSlideshowOf(std::vector<std::string> const& names)
    {
        Slideshow::Object const* slideshow = nullptr;
        {
            auto chain = slideshowAdd(nullptr);
            slideshow = &*chain;
        }
        for (std::string const& name : names)
            request<Slideshow::SlideAddRequest>(slideshow, name);
        return slideshow;
    }

    // The timeline itself carries the format of the output video: 160 x 120 at 25 frames a second,
    // so a frame lasts 40 ms. The format is set before doAdd() makes the timeline known.
    Timeline::Object const* createTimeline()
    {
        auto* const timeline = new Timeline::Object;
        Media::Video& video = *timeline;
        video.width = 160;
        video.height = 120;
        video.frameRateN = 25;
        video.frameRateD = 1;
        Message::View<Timeline::Object>::doAdd(timeline, false);
        return timeline;
    }

    // Plays only the part of the music from `start` to `end` (ms).
    void trimMusic(Slideshow::Audio const* audio, long long start, long long end)
    {
        Slideshow::Details::AudioViewBase::SetterChain chain(*this, audio);
        chain->startPosition = start;
        chain->endPosition = end;
    }

    void removeTimeline(Timeline::Object const* timeline)
    {
        Message::View<Timeline::Object>::doRemove(timeline);
    }

    void removeSlideshow(Slideshow::Object const* slideshow)
    {
        Message::View<Slideshow::Object>::doRemove(slideshow);
    }

private:
    template <class Request>
    void request(Slideshow::Object const* slideshow, std::string const& name)
    {
        Types::String const path(QString::fromStdString(SharedTestMedia(name)));
        Request added;
        added.target = slideshow;
        // The request points at a local string, so a receiver that needs the path after publish()
        // has returned must have its own copy.
        added.path = &path;
        publish(added);
    }
};

// Reads single frames of a video to tell which photo is on show. The record lives inside this
// object, so the destructor takes it off the view before it dies, unless it is no longer listed
// there.
class ShownPicture : public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
{
public:
    explicit ShownPicture(Media::Video const* output)
        : Message::Details::Agent("Player")
    {
        record.source = output;
        doAdd(&record, false);
    }

    ~ShownPicture() override
    {
        if (streamIsObserved(&record))
            doRemove(&record);
    }

    // The photo number shown at `ms`, or a negative number when none can be read.
    int numberAt(long long ms)
    {
        // -2 stands for a stream that did not become available and -3 for a read without a frame,
        // so a failed comparison shows which step went wrong.
        if (!waitUntil([this] { return record.isAvailable && record.impl != nullptr; }))
            return -2;
        if (!record.isUsing)
        {
            SetterChain chain(*this, &record);
            chain->isUsing = true;
        }
        // Read as the player reads, off this thread, which meanwhile answers the stream's requests.
        boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const stream = record.impl;
        std::future<boost::intrusive_ptr<Zanvel::Proc::IDataVideo>> read = std::async(std::launch::async, [stream, ms] {
            // The seek is given in µs, so 2000 ms becomes 2000000. The lambda holds its own
            // reference to the stream, which keeps it alive while the other thread reads.
            stream->RequestSeek(ms * 1000, nullptr);
            stream->DoSeek();
            return stream->Read();
        });
        // wait_for() with zero seconds just looks, so this thread can handle events between looks.
        // Calling get() at once would block the thread that has to answer the stream's requests,
        // and the read could not go on.
        waitUntil([&read] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = read.get();
        if (!frame)
            return -3;
        // RGB888 has three bytes per pixel, the 3 passed below. Rows can be padded, so the line
        // length comes from the image and is not worked out from its width.
        QImage const image = frameToQImage(frame, Qt::black).convertToFormat(QImage::Format_RGB888);
        return ReadFrameCounter(image.constBits(), image.width(), image.height(),
                                static_cast<int>(image.bytesPerLine()), 3);
    }

    StreamObject record;
};

// Keeps every decoded video stream handed out to a reader, to read back what its decoder did.
class HandedOutStreams : public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
{
public:
    HandedOutStreams()
        : Message::Details::Agent("HandedOutStreams")
    {
        observer.adder.subscribe(nullptr);
    }

    ~HandedOutStreams() override
    {
        observer.adder.unsubscribe(nullptr);
    }

    // Holding a reference keeps a stream and its statistic readable after its reader has let go of
    // it.
    std::vector<boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>> streams;

protected:
    using Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>::isAvailable;
    void isAvailable(StreamObject const* record, bool now) override
    {
        if (now && record->impl)
            streams.push_back(record->impl);
    }
};

struct ShownClip
{
    long long start;
    long long duration;
};

std::vector<ShownClip> trackOf(Timeline::Object const* timeline, int track)
{
    std::vector<ShownClip> placed;
    for (auto const& [start, clip] : timeline->trackTiming(track))
        placed.push_back({start, timeline->clips.at(clip).duration});
    return placed;
}

// Where the red of a thumbnail lies from its centre: "top left", "bottom right" and so on.
std::string redCorner(QImage const& image)
{
    // The mean position of the red pixels decides the corner. A mean of (40, 25) in a thumbnail of
    // 150 x 100 lies left of 75 and above 50, so the answer is "top left".
    double sumX = 0;
    double sumY = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            QColor const colour(image.pixel(x, y));
            // A high red alone would also take in white; the bound on blue shuts white out.
            if (colour.red() > 150 && colour.blue() < 100)
            {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    // Without red pixels there is no mean, and the divisions by `count` below must not be reached.
    if (count == 0)
        return "none";
    std::string const vertical = sumY / count < image.height() / 2.0 ? "top" : "bottom";
    std::string const horizontal = sumX / count < image.width() / 2.0 ? "left" : "right";
    return vertical + " " + horizontal;
}

// The music clips lie end to end from the start to `end`.
void expectMusicEndToEnd(Timeline::Object const* timeline, long long end)
{
    std::vector<ShownClip> const music = trackOf(timeline, Timeline::MusicTrack);
    // front() and back() need at least one clip. A failed ASSERT leaves this function but not the
    // calling test.
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.front().start, 0);
    EXPECT_EQ(music.back().start + music.back().duration, end);
    for (std::size_t index = 1; index < music.size(); ++index)
        EXPECT_EQ(music[index].start, music[index - 1].start + music[index - 1].duration);
}

// Runs the controllers together for one show. Members are declared so that what others use comes
// first: `media` keeps to the executors made before it, and the wizard follows the controllers
// that answer its messages. Destruction runs the other way round.
class SlideshowEndToEnd : public testing::Test
{
protected:
    // Builds the slideshow once its files have opened, with the part of the click track that
    // `trim` gives (ms, all of it when empty); the timeline then plays it.
    Timeline::Object const* buildShow(bool adjustToBeats, std::pair<long long, long long> trim = {})
    {
        Slideshow::Object const* const slideshow = wizard.createSlideshow(adjustToBeats);
        // The lists fill as the requests are handled, and the fields follow: a slide is ready when
        // its file is open and its preview exists, the music when endPosition is above 0.
        bool const opened = waitUntil([slideshow] {
            if (slideshow->slides.size() != kPhotos || slideshow->audios.size() != 1)
                return false;
            for (Slideshow::Slide const* slide : slideshow->slides)
            {
                if (!slide->file->isOpened || !slide->preview)
                    return false;
            }
            return slideshow->audios.front()->endPosition > 0;
        });
        // EXPECT and not ASSERT, because ASSERT cannot be used in a method that returns a value.
        EXPECT_TRUE(opened);
        // The default trim is {0, 0}, so an end of 0 means the whole track. Trimming comes after
        // the wait, because the wait itself looks at endPosition.
        if (trim.second > 0)
            wizard.trimMusic(slideshow->audios.front(), trim.first, trim.second);
        timeline = wizard.createTimeline();
        SlideshowBuilder builder(timeline);
        builder.build(slideshow);
        EXPECT_EQ(builder.state, SlideshowBuilder::Built);
        end = builder.totalDuration();
        wizard.removeSlideshow(slideshow);
        // The composition can lag behind build(), so its range has to reach the built length
        // before a test reads pictures from it.
        EXPECT_TRUE(waitUntil([this] {
            return timeline->composition != nullptr && timeline->composition->range->to == end;
        }));
        pumpAWhile();
        return timeline;
    }

    ~SlideshowEndToEnd() override
    {
        // `timeline` stays null in the tests that just look at thumbnails. Otherwise it is removed
        // while the controllers still live, and the pump lets them handle that.
        if (timeline)
            wizard.removeTimeline(timeline);
        pumpAWhile();
    }

    Connection::Synchronizer synchronizer;
    Task::Controller tasks;
    Core::ExecutorFactory executors;
    Media::Controller media{&executors, &executors, &executors};
    Composition::Controller compositions;
    Media::SourceController sources;
    Timeline::Controller timelines;
    Slideshow::Controller slideshows;
    BeatDetection::Controller beats;
    BatchProgress progress;
    ShowWizard wizard;
    Timeline::Object const* timeline = nullptr;
    long long end = 0;
};

TEST_F(SlideshowEndToEnd, NormalModeShowsEachPhotoInTurnAndTheMusicEndsWithTheSlides)
{
    buildShow(false);
    ASSERT_EQ(end, kPhotos * 4000);
    ShownPicture picture(timeline->composition->video);
    // Each photo is read in the middle of its 4000 ms: index 3 is read at 3 * 4000 + 2000 = 14000
    // and has to show photo 4.
    for (int slide = 0; slide < kPhotos; ++slide)
        EXPECT_EQ(picture.numberAt(slide * 4000 + 2000), slide + 1) << "slide " << slide;
    expectMusicEndToEnd(timeline, end);
}

// The clicks come every 500 ms; the slides are cut on clicks at least the minimum apart.
TEST_F(SlideshowEndToEnd, BeatModeCutsEverySlideOnAClickAndKeepsThePhotosInOrder)
{
    buildShow(true);
    std::vector<ShownClip> const slides = trackOf(timeline, Timeline::VideoTrack);
    ASSERT_EQ(slides.size(), static_cast<std::size_t>(kPhotos));
    EXPECT_EQ(slides.front().start, 0);
    for (auto const& [start, clip] : timeline->trackTiming(Timeline::MusicTrack))
    {
        ASSERT_NE(clip->rhythm, nullptr) << "music at " << start;
        EXPECT_GE(clip->rhythm->beats.size(), 5u) << "music at " << start;
    }
    for (std::size_t index = 1; index < slides.size(); ++index)
    {
        long long const cut = slides[index].start;
        // Gives the distance to the nearest click on either side. A cut at 2510 gives 2760 % 500 -
        // 250 = 10, and one at 2490 gives 2740 % 500 - 250 = -10; without the shift by 250 the
        // second would count as 490.
        long long const fromClick = std::llabs((cut + 250) % 500 - 250);
        EXPECT_LE(fromClick, 20) << "cut at " << cut;
        EXPECT_GE(cut - slides[index - 1].start, 2000) << "cut at " << cut;
    }
    ShownPicture picture(timeline->composition->video);
    for (std::size_t index = 0; index < slides.size(); ++index)
    {
        long long const next = index + 1 < slides.size() ? slides[index + 1].start : end;
        EXPECT_EQ(picture.numberAt((slides[index].start + next) / 2), static_cast<int>(index) + 1) << "slide " << index;
    }
}

// Music trimmed to a part between two clicks has no beat to cut at: the slides take the default
// length, and the part repeats end to end under all of them.
TEST_F(SlideshowEndToEnd, BeatModeLeavesNoSlideInSilence)
{
    // The part lasts 300 ms and lies between the clicks at 0 and 500. 133 whole repeats cover
    // 39900 of the 40000 ms, which leaves 100 for a last, shorter clip.
    buildShow(true, {100, 400});
    ASSERT_EQ(end, kPhotos * 4000);
    expectMusicEndToEnd(timeline, end);
}

// The photos are stored with the red quarter top left and tagged to be shown turned: their
// thumbnails show them as the tag says.
TEST_F(SlideshowEndToEnd, ThumbnailsShowPhotosUprightAsTheirOrientationTagSays)
{
    struct Case
    {
        std::string name;
        std::string red;
    };
    // The tags ask for a half turn (3), a quarter turn clockwise (6) and a quarter turn
    // anticlockwise (8), which take the stored top left corner to bottom right, top right and
    // bottom left.
    std::vector<Case> const cases = {
        {"photo_cjpeg.jpg", "top left"},
        {"photo_orientation_3.jpg", "bottom right"},
        {"photo_orientation_6.jpg", "top right"},
        {"photo_orientation_8.jpg", "bottom left"},
    };
    std::vector<std::string> names;
    for (Case const& entry : cases)
        names.push_back(entry.name);
    Slideshow::Object const* const slideshow = wizard.createSlideshowOf(names);
    ASSERT_TRUE(waitUntil([slideshow, &cases] {
        if (slideshow->slides.size() != cases.size())
            return false;
        return std::all_of(slideshow->slides.begin(), slideshow->slides.end(),
                           [](Slideshow::Slide const* slide) { return slide->preview != nullptr; });
    }));
    for (std::size_t index = 0; index < cases.size(); ++index)
    {
        QImage const thumbnail = slideshow->slides[index]->preview->toImage();
        EXPECT_EQ(thumbnail.size(), QSize(150, 100)) << cases[index].name;
        EXPECT_EQ(redCorner(thumbnail), cases[index].red) << cases[index].name;
    }
    wizard.removeSlideshow(slideshow);
}

// A photo of 12 megapixels is decoded at an eighth a side, the smallest scale that still covers
// the thumbnail's first frame, for its preview and its thumbnail; the thumbnail shows it upright.
TEST_F(SlideshowEndToEnd, ALargePhotoIsDecodedAtAnEighthForItsThumbnail)
{
    // Must exist before the slideshow is made, since it notes streams as they become available.
    HandedOutStreams handedOut;
    Slideshow::Object const* const slideshow = wizard.createSlideshowOf({"photo_large_orientation_6.jpg"});
    ASSERT_TRUE(waitUntil([slideshow] {
        return slideshow->slides.size() == 1 && slideshow->slides.front()->preview != nullptr;
    }));
    QImage const thumbnail = slideshow->slides.front()->preview->toImage();
    EXPECT_EQ(thumbnail.size(), QSize(150, 100));
    EXPECT_EQ(redCorner(thumbnail), "top right");
    long long frames = 0;
    long long pixels = 0;
    for (auto const& stream : handedOut.streams)
    {
        Zanvel::Core::Property const statistic = stream->GetStatistic();
        frames += Zanvel::Conf::GetChild(statistic, "framesDecoded").GetInt();
        pixels += Zanvel::Conf::GetChild(statistic, "pixelsDecoded").GetInt();
    }
    // Without this check a run that decoded nothing would pass, as 0 equals 0 * 375 * 500. One
    // frame decoded at the full 3000 x 4000 would add 12000000 pixels in place of 187500 and break
    // the sum below.
    ASSERT_GT(frames, 0);
    EXPECT_EQ(pixels, frames * 375 * 500) << "shown 3000 x 4000, decoded at 375 x 500";
    wizard.removeSlideshow(slideshow);
}

} // namespace
