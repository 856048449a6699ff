/*
 * Follows a slide's thumbnail from request to picture. PreviewExtractor asks for a stream of a
 * video, VideoStreams answers with a picture, an empty stream or a broken one, the frame is turned
 * and fitted to 150 x 100, and the result is linked to the video, where Thumbnails copies it. The
 * last test puts the slideshow controller in front, so that opening a photo or turning its slide
 * makes the request. Results arrive through the event loop, so the tests wait for them, or pump
 * for a while to show that nothing more comes.
 */
#include "LogCapture.h"
#include "TestWaits.h"

#include "Slideshow/Controller.h"
#include "Slideshow/PreviewExtractor.h"
#include "Slideshow/Slide.h"

#include "Connection/Synchronizer.h"
#include "Connection/View.h"
#include "Composition/Object.h"
#include "Media/File.h"
#include "Media/VideoTrack.h"
#include "Media/View.h"
#include "Media/Video.h"
#include "Stream/View.h"
#include "Task/Controller.h"
#include "Types/Image.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/StreamBase.h"
#include "Zanvel/Proc/StreamOneFrameVideo.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IStreamVideo;

// A stream that has no frame to give.
class FramelessStream : public Zanvel::Proc::StreamBase<IStreamVideo>
{
public:
    long long GetDuration() const override { return 0; }
    long long GetPosition() override { return 0; }
    void RequestSeek(long long, boost::intrusive_ptr<Zanvel::Proc::IStream>) override {}
    void DoSeek() override {}
    Zanvel::Core::Property GetStatistic() const override { return {}; }
    void ReleaseInternalData() override {}
    // Null stands for "no frame" and is not an exception as in BrokenStream; the two lead to
    // different messages in the log.
    boost::intrusive_ptr<IDataVideo> Read() override { return nullptr; }
    boost::intrusive_ptr<Zanvel::Conf::IFormatCodecVideo const> GetFormatCodec() const override { return nullptr; }
};

// A stream whose file breaks at the first read.
class BrokenStream : public FramelessStream
{
public:
    boost::intrusive_ptr<IDataVideo> Read() override { throw std::runtime_error("the picture cannot be decoded"); }
};

// A 600 x 400 picture, red above and blue below.
boost::intrusive_ptr<IDataVideo> redOverBlue()
{
    // 600 x 400 has the same ratio as the 150 x 100 thumbnail, so an upright picture fills it at a
    // quarter of its size. Each call below fills 200 of the 400 lines.
    boost::intrusive_ptr<IDataVideo> const frame =
        Zanvel::Proc::DataVideoFF::Create(Zanvel::PIX_FMT_RGB24, 600, 400, 1, 1);
    frame->Fill(200, 0, 0, 0, 255, 0, 0, 255);
    frame->Fill(200, 200, 0, 0, 0, 0, 255, 255);
    return frame;
}

// Stands in for the providers of video streams: the picture for `photo`, nothing to read for
// `empty`; it counts the records it is asked for and given back, and notes the picture size
// the last one needs.
class VideoStreams : public Stream::View<Media::Video, IStreamVideo>
{
public:
    VideoStreams()
        : Message::Details::Agent("VideoStreams")
    {
        owner.adder.subscribe(nullptr);
    }

    ~VideoStreams() override
    {
        owner.adder.unsubscribe(nullptr);
    }

    Media::Video photo;
    Media::Video empty;
    Media::Video broken;
    int added = 0;
    int removed = 0;
    QSize cover;

protected:
    void addRequested(StreamObject* record) override
    {
        // Records for other videos are neither counted nor passed on to the base class.
        if (record->source != &photo && record->source != &empty && record->source != &broken)
            return;
        ++added;
        cover = QSize(static_cast<int>(record->coverWidth), static_cast<int>(record->coverHeight));
        // The base class gets the record first; then a chain is opened on it to fill in the
        // stream. The stream and isAvailable go out together when the chain ends with the method.
        Stream::View<Media::Video, IStreamVideo>::addRequested(record);
        SetterChain chain(*this, record);
        if (record->source == &photo)
            chain->impl = Zanvel::Proc::StreamOneFrameVideo::Create(redOverBlue());
        else if (record->source == &empty)
            chain->impl = new FramelessStream;
        else
            chain->impl = new BrokenStream;
        chain->isAvailable = true;
    }

    void removeRequested(StreamObject* record) override
    {
        ++removed;
        Stream::View<Media::Video, IStreamVideo>::removeRequested(record);
    }
};

// The slide engine's side: copies every thumbnail linked to a video it watches.
class Thumbnails : public Connection::View<Media::Video, Types::Image>
{
public:
    Thumbnails()
        : Message::Details::Agent("Thumbnails")
    {
    }

    void watch(Media::Video const* video)
    {
        addSource(video);
    }

    std::vector<QImage> images;

protected:
    void connectionAdded(Media::Video const*, Types::Image const* image) override
    {
        // The picture is kept as a QImage of the test's own, so the checks do not depend on how
        // long the linked image lives.
        images.push_back(image->toImage());
    }
};

// Where the red half of a thumbnail lies: "top", "right", "bottom" or "left".
std::string redSide(QImage const& image)
{
    auto const red = [&image](int x, int y) { return QColor(image.pixel(x, y)).red() > 200; };
    int const midX = image.width() / 2;
    int const midY = image.height() / 2;
    // In a 150 x 100 thumbnail the points are (75, 10), (75, 90), (95, 50) and (55, 50). A quarter
    // turn leaves the picture about 67 wide (100 x 400 / 600), from 42 to 108, so points 20 from
    // the middle still lie inside it. Its two colours then meet in the middle column, where the
    // upper and lower points look alike, so neither "top" nor "bottom" is returned.
    if (red(midX, 10) && !red(midX, image.height() - 10))
        return "top";
    if (red(midX, image.height() - 10) && !red(midX, 10))
        return "bottom";
    if (red(midX + 20, midY) && !red(midX - 20, midY))
        return "right";
    if (red(midX - 20, midY) && !red(midX + 20, midY))
        return "left";
    return "none";
}

struct SlideThumbnails : testing::Test
{
    SlideThumbnails()
    {
        thumbnails.watch(&streams.photo);
        thumbnails.watch(&streams.empty);
        thumbnails.watch(&streams.broken);
    }

    // Members are destroyed from the last to the first: the extractor goes while the streams, the
    // watcher and the task controller still exist.
    Connection::Synchronizer synchronizer;
    Task::Controller tasks;
    VideoStreams streams;
    Thumbnails thumbnails;
    Slideshow::PreviewExtractor extractor;
};

TEST_F(SlideThumbnails, AFrameIsFittedTo150By100AndTurnedByTheNearestQuarters)
{
    struct Case
    {
        int angle;
        std::string red;
    };
    // 45 is rounded up to 90, -90 counts as 270, and 360 as 0.
    std::vector<Case> const cases = {{0, "top"}, {90, "right"}, {180, "bottom"}, {270, "left"},
                                     {45, "right"}, {-90, "left"}, {360, "top"}};
    // The first request is answered before the others are made, so that they find the kept frame.
    // Waiting for each one also keeps the images in the order of the cases.
    extractor.requestPreview(&streams.photo, cases[0].angle);
    ASSERT_TRUE(waitUntil([&] { return thumbnails.images.size() == 1; }));
    for (std::size_t index = 1; index < cases.size(); ++index)
    {
        extractor.requestPreview(&streams.photo, cases[index].angle);
        ASSERT_TRUE(waitUntil([&] { return thumbnails.images.size() == index + 1; }));
    }
    for (std::size_t index = 0; index < cases.size(); ++index)
    {
        QImage const& image = thumbnails.images[index];
        EXPECT_EQ(image.size(), QSize(150, 100)) << cases[index].angle;
        EXPECT_EQ(redSide(image), cases[index].red) << cases[index].angle;
    }
    EXPECT_EQ(streams.added, 1) << "later angles are made from the kept frame";
    EXPECT_EQ(streams.cover, QSize(150, 150)) << "the photo need not be decoded larger than the first frame";
    // The stream may be given back later than the last thumbnail appears, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return streams.removed == 1; }));
}

// A newer angle asked for while the first frame is read is the one announced.
TEST_F(SlideThumbnails, TheLatestAngleAskedForIsTheOneAnnounced)
{
    // Both requests are made before the test processes events, so the second angle replaces the
    // first and one stream serves both. The pumping below would bring up a second thumbnail if
    // there were one.
    extractor.requestPreview(&streams.photo, 0);
    extractor.requestPreview(&streams.photo, 90);
    ASSERT_TRUE(waitUntil([&] { return !thumbnails.images.empty(); }));
    pumpAWhile();
    ASSERT_EQ(thumbnails.images.size(), 1u);
    EXPECT_EQ(redSide(thumbnails.images[0]), "right");
    EXPECT_EQ(streams.added, 1);
}

// A stream without a frame, and one that fails, both give the black thumbnail, so that the
// slide is answered.
TEST_F(SlideThumbnails, AStreamWithoutAFrameOrOneThatFailsGivesABlackThumbnail)
{
    struct Case
    {
        Media::Video const* video;
        std::string logged;
    };
    std::vector<Case> const cases = {
        {&streams.empty, "Can not read frame from stream to generate preview for slideshow"},
        {&streams.broken, "Error while extracting first downscaled frame. Details:"},
    };
    for (Case const& entry : cases)
    {
        // A new capture for each case keeps the error of the first out of the check of the second.
        LogCapture log;
        std::size_t const before = thumbnails.images.size();
        extractor.requestPreview(entry.video, 0);
        ASSERT_TRUE(waitUntil([&] { return thumbnails.images.size() == before + 1; })) << entry.logged;
        QImage const& image = thumbnails.images.back();
        EXPECT_EQ(image.size(), QSize(150, 100)) << entry.logged;
        EXPECT_EQ(QColor(image.pixel(75, 50)), QColor(Qt::black)) << entry.logged;
        std::vector<std::string> const errors = log.texts(google::GLOG_ERROR);
        // rfind from position 0 compares the start of the text, as details may follow it.
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&entry](std::string const& text) {
            return text.rfind(entry.logged, 0) == 0;
        })) << entry.logged;
    }
}

TEST_F(SlideThumbnails, AnAbortedRequestAnnouncesNothingAndGivesItsStreamBack)
{
    extractor.requestPreview(&streams.photo, 0);
    // The abort comes before events are processed, so no stream is asked for at all and added
    // stays at 0.
    extractor.abortPreview(&streams.photo);
    pumpAWhile();
    EXPECT_TRUE(thumbnails.images.empty());
    EXPECT_EQ(streams.added, 0);
}

// Stands in for the media controller: keeps the files offered and opens one as a photo whose
// composition shows the given video.
class PhotoFiles : public Media::View<Media::File>
{
public:
    PhotoFiles()
        : Message::Details::Agent("PhotoFiles")
    {
        owner.adder.subscribe(nullptr);
        track.isImage = true;
    }

    ~PhotoFiles() override
    {
        owner.adder.unsubscribe(nullptr);
    }

    void openAsPhoto(Media::File const* file, Media::Video const* picture)
    {
        // The composition is filled in before the change, since a listener told of the opened file
        // may read it at once. The track and the composition are members, and the file just points
        // to them, so this object has to outlive their use.
        composition.video = picture;
        SetterChain chain(*this, file);
        chain->isOpening = false;
        chain->isOpened = true;
        chain->videoTracks = {&track};
        chain->composition = &composition;
    }

    Media::File::Track::Video track;
    Composition::Object composition;
    std::vector<Media::File const*> offered;

protected:
    void addRequested(Media::File* file) override
    {
        offered.push_back(file);
        Media::View<Media::File>::addRequested(file);
    }

    void removeRequested(Media::File* file) override
    {
        // The pointer leaves the list before the file is deleted, so that offered lists live
        // files.
        offered.erase(std::remove(offered.begin(), offered.end(), file), offered.end());
        Media::View<Media::File>::removeRequested(file);
        delete file;
    }
};

// The wizard's side: hands a slideshow with one slide to the controller and turns the slide.
class SlideSorter : public Slideshow::View
{
public:
    SlideSorter()
        : Message::Details::Agent("SlideSorter")
    {
    }

    // The controller frees the slideshow it was given once it is removed.
    ~SlideSorter() override
    {
        if (slideshow)
            Message::View<Slideshow::Object>::doRemove(slideshow);
    }

    Slideshow::Slide const* addSlideshowWithSlide()
    {
        auto* const slide = new Slideshow::Slide;
        slide->file = new Media::File;
        {
            // The block ends the first chain, which creates the slideshow, before a second one on
            // the same object adds the slide. That one ends on return, so the caller finds the
            // file already offered.
            auto chain = slideshowAdd(nullptr);
            slideshow = &*chain;
        }
        Message::View<Slideshow::Object>::SetterChain chain(*this, slideshow);
        chain->slides.push_back(slide);
        return slide;
    }

    void turn(Slideshow::Slide const* slide, int angle)
    {
        Message::View<Slideshow::Slide>::SetterChain chain(*this, slide);
        chain->angle = angle;
    }

private:
    Slideshow::Object const* slideshow = nullptr;
};

TEST_F(SlideThumbnails, ASlideGetsItsThumbnailWhenItsPhotoOpensAndAgainWhenItTurns)
{
    // The order matters at the end of the test: the sorter is destroyed first and removes the
    // slideshow while the controller and the owner of the files still exist.
    PhotoFiles files;
    Slideshow::Controller controller;
    SlideSorter sorter;
    Slideshow::Slide const* const slide = sorter.addSlideshowWithSlide();
    ASSERT_EQ(files.offered.size(), 1u);
    EXPECT_EQ(slide->preview, nullptr);
    files.openAsPhoto(slide->file, &streams.photo);
    ASSERT_TRUE(waitUntil([&] { return slide->preview != nullptr; }));
    QImage const upright = slide->preview->toImage();
    EXPECT_EQ(upright.size(), QSize(150, 100));
    EXPECT_EQ(redSide(upright), "top");

    sorter.turn(slide, 90);
    // The slide already has a preview here, so the wait has to look at the picture and not just
    // for its presence. The turned one is made from the kept frame, so the count of streams stays
    // at 1.
    ASSERT_TRUE(waitUntil([&] { return redSide(slide->preview->toImage()) == "right"; }));
    EXPECT_EQ(streams.added, 1);
}

} // namespace
