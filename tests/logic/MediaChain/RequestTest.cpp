/*
 * Tests how builders and preview generators get their results from the source controller, and the
 * fade curve the controller computes. Constructing a builder sends a request about one clip
 * record, and the answer is there when the constructor returns, provided a controller is alive.
 * The tests vary what surrounds that exchange: no controller, a second record, settings that are
 * already gone, missing parts and a preview stream used repeatedly. Pictures are checked by the
 * frame number painted into them.
 */
#include "ChainTestSupport.h"
#include "LogCapture.h"

#include "Media/Audio.h"
#include "Media/PreviewGenerator.h"
#include "Media/SourceController.h"
#include "Media/SourceControllerVideo.h"
#include "Media/StreamBuilder.h"

#include "Zanvel/Conf/SampleInfo.h"
#include "Zanvel/Proc/StreamOneFrameVideo.h"

#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::Contains;
using testing::HasSubstr;
using VideoBuilder = Media::StreamBuilder<Media::Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer>;
using AudioBuilder = Media::StreamBuilder<Media::Audio, Zanvel::Proc::IStreamAudio, Zanvel::Conf::SampleInfo>;
using VideoPreview = Media::PreviewGenerator<Media::Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer>;

// 150 frames of 40000 us make 6000000 us, or 6 s.
long long constexpr kWholeVideo = ChainMedia::kFrameCount * ChainMedia::kFrameDuration;

// A clip that plays the whole generated video on a range of its own length.
class ClipRequest : public testing::Test
{
protected:
    ClipRequest()
    {
        track.width = 320;
        track.height = 240;
        clip.source = &track;
        clip.from = 0;
        // Clip times are in milliseconds, so the whole video ends at 6000.
        clip.to = kWholeVideo / 1000;
    }

    Media::Video track;
    Media::Video format = outputFormat();
    Media::Source<Media::Video> clip;
    // The builders of a test share this one stream, so the position one chain leaves it at is seen
    // by the next. Checks on frames therefore seek first.
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> decoded = decodedVideo(ChainMedia::Get().video);
};

TEST_F(ClipRequest, IsAnsweredInsideTheConstructorOnlyWhileTheControllerExists)
{
    {
        Media::SourceController controller;
        VideoBuilder const builder(&clip, decoded, clipResize(), kWholeVideo, &format);
        ASSERT_TRUE(builder.stream());
        EXPECT_EQ(builder.stream()->GetDuration(), kWholeVideo);
        EXPECT_EQ(frameAt(*builder.stream(), 0).width, 160) << "the clip stream is resized to the output";
    }
    // The controller went with the block above. A builder made now does not throw; its stream just
    // stays empty.
    VideoBuilder const unanswered(&clip, decoded, clipResize(), kWholeVideo, &format);
    EXPECT_FALSE(unanswered.stream());
}

TEST_F(ClipRequest, ReachesTheBuildersOfItsRecordOnly)
{
    Media::SourceController controller;
    // The copy has the same contents but is a record of its own, so its requests concern another
    // clip.
    Media::Source<Media::Video> otherClip = clip;
    VideoBuilder const first(&clip, decoded, clipResize(), kWholeVideo, &format);
    VideoBuilder const other(&otherClip, decoded, clipResize(), kWholeVideo, &format);
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const firstAnswer = first.stream();
    EXPECT_EQ(first.stream(), firstAnswer) << "an answer about another record does not reach this builder";

    VideoBuilder const second(&clip, decoded, clipResize(), kWholeVideo, &format);
    ASSERT_TRUE(second.stream());
    // firstAnswer still holds the old stream, so the new one cannot have been given the same
    // address and the comparison is meaningful.
    EXPECT_NE(second.stream(), firstAnswer);
    EXPECT_EQ(first.stream(), second.stream()) << "both builders of the record hold the last answer";
}

TEST_F(ClipRequest, ReadsTheSettingsOnlyWhileItIsDelivered)
{
    Media::SourceController controller;
    // The settings are a temporary that is gone once the constructor returns.
    VideoBuilder const builder(&clip, decoded, clipResize(96, 72), kWholeVideo, &format);
    // The frame is read after the settings have been destroyed. A width of 96 shows that the chain
    // took what it needed during the constructor and kept no reference to the temporary.
    ASSERT_TRUE(builder.stream());
    EXPECT_EQ(frameAt(*builder.stream(), 0).width, 96);
}

// A request without a stream, settings or record is answered empty and never reaches a
// chain, which would dereference it.
TEST_F(ClipRequest, WithoutAStreamIsAnsweredEmptyWithAClearLog)
{
    Media::SourceController controller;
    Media::Source<Media::Audio> sound;
    Media::Audio soundFormat;
    // Created before the requests so that it sees the errors they log.
    LogCapture log;

    // These requests each lack one thing: the first three the stream, the last the record. As the
    // last one does have a stream, its log line must name the record instead.
    VideoBuilder const video(&clip, nullptr, clipResize(), kWholeVideo, &format);
    EXPECT_FALSE(video.stream());
    AudioBuilder const audio(&sound, nullptr, Zanvel::Conf::SampleInfo(), 1000000, &soundFormat);
    EXPECT_FALSE(audio.stream());
    VideoPreview const preview(&clip, nullptr, clipResize(114, 64));
    EXPECT_EQ(preview.image(), nullptr);
    VideoBuilder const noRecord(nullptr, decoded, clipResize(), kWholeVideo, &format);
    EXPECT_FALSE(noRecord.stream());

    std::vector<std::string> const errors = log.texts(google::GLOG_ERROR);
    // The texts name both the controller and the kind of result, so a clip request and a preview
    // request that fail for the same reason stay distinguishable. Other lines and their order do
    // not matter.
    EXPECT_THAT(errors, Contains("VideoSourceController: no clip stream built: the request has no stream"));
    EXPECT_THAT(errors, Contains("AudioSourceController: no clip stream built: the request has no stream"));
    EXPECT_THAT(errors, Contains("VideoSourceController: no preview built: the request has no stream"));
    EXPECT_THAT(errors, Contains("VideoSourceController: no clip stream built: the request has no source record"));
}

TEST_F(ClipRequest, PreviewIsTheFirstFrameAtThePreviewSize)
{
    Media::SourceController controller;
    Zanvel::Proc::SettingsResizer previewSettings = clipResize(114, 64);
    previewSettings.SetAlgorithm(9);
    VideoPreview const preview(&clip, decoded, previewSettings);
    ASSERT_NE(preview.image(), nullptr);
    EXPECT_EQ(preview.image()->size(), QSize(114, 64));
    // RGB888 has three bytes per pixel, matching the 3 passed below. The line length is passed
    // separately because QImage pads its rows to four bytes: 114 pixels take 342 bytes but occupy
    // 344.
    QImage const image = preview.image()->toImage().convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(ReadFrameCounter(image.constBits(), image.width(), image.height(),
                               static_cast<int>(image.bytesPerLine()), 3), 0);
}

// The media controller hands one preview stream to every record of the same file and time,
// and to every time of a picture: a photo used twice shows its preview twice.
TEST_F(ClipRequest, OnePreviewStreamGivesEveryReaderTheFrame)
{
    Media::SourceController controller;
    boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const preview =
        Zanvel::Proc::StreamOneFrameVideo::Create(decoded->Read());
    Zanvel::Proc::SettingsResizer previewSettings = clipResize(114, 64);
    previewSettings.SetAlgorithm(9);
    Media::Source<Media::Video> otherClip = clip;
    // The copy stands for a second record of the same file, and the repeated first record for a
    // preview requested again. All three share the one stream, so a reader that left it at its end
    // would give the next one no image.
    for (Media::Source<Media::Video> const* reader : {&clip, &otherClip, &clip})
    {
        VideoPreview const generator(reader, preview, previewSettings);
        ASSERT_NE(generator.image(), nullptr) << "a reader before this one used the stream up";
        QImage const image = generator.image()->toImage().convertToFormat(QImage::Format_RGB888);
        EXPECT_EQ(ReadFrameCounter(image.constBits(), image.width(), image.height(),
                                   static_cast<int>(image.bytesPerLine()), 3), 0);
    }
}

TEST(FadesProgress, RampsLinearlyAtBothEndsAndMultipliesWhereTheFadesOverlap)
{
    // Times are in microseconds on a clip of 10 s. A fade-in of 2 s gives 1 / 2 = 0.5 at 1 s, and
    // a fade-out of 2 s gives (10 - 9) / 2 = 0.5 at 9 s. With two fades of 8 s both are active at
    // 5 s, each at 5 / 8 = 0.625, and the product 0.390625 is expected. A fade of 0 counts as full
    // level even at the very start or end.
    struct Case
    {
        long long fadeIn;
        long long fadeOut;
        long long t;
        double progress;
    };
    long long constexpr second = 1000000;
    long long constexpr end = 10 * second;
    Case const cases[] = {
        {2 * second, 0, 0, 0.0},
        {2 * second, 0, 1 * second, 0.5},
        {2 * second, 0, 2 * second, 1.0},
        {2 * second, 0, end, 1.0},
        {0, 2 * second, 8 * second, 1.0},
        {0, 2 * second, 9 * second, 0.5},
        {0, 2 * second, end, 0.0},
        {0, 0, 0, 1.0},
        {0, 0, end, 1.0},
        {8 * second, 8 * second, 5 * second, 0.625 * 0.625},
    };
    // Called directly, so the curve is tested without a request, a stream or any decoding.
    Media::SourceController::VideoSourceController controller;
    for (Case const& c : cases) {
        // The result is a function of its own that takes the time and the limits of the clip; the
        // fade lengths are already bound in it.
        auto const progress = controller.fadesProgress(c.fadeIn, c.fadeOut);
        EXPECT_DOUBLE_EQ(progress(c.t, 0, end), c.progress) << c.fadeIn << " / " << c.fadeOut << " at " << c.t;
    }
}

} // namespace
