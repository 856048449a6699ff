#include "FilesTestSupport.h"

#include "Media/FrameToImage.h"
#include "Stream/View.h"

#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/IDataAudio.h"
#include "Zanvel/Proc/IDataVideo.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <vector>

namespace {

using namespace TimelineFilesTest;
using Timeline::Clip;

long long constexpr kMs = 1000;

// A player of one output of a composition: it asks for the stream and takes it into use once
// it is there.
template <class T, class IStreamT>
class Player : public Stream::View<T, IStreamT>
{
public:
    using Record = Stream::Object<T, IStreamT>;

    explicit Player(T const* output)
        : Message::Details::Agent("Player")
    {
        record.source = output;
        this->doAdd(&record, false);
    }

    ~Player() override
    {
        if (this->streamIsObserved(&record))
            this->doRemove(&record);
    }

    // The assembled stream, in use from now on, so that it is not rebuilt under the reads;
    // null when it does not come.
    IStreamT* take()
    {
        if (!waitUntil([this] { return record.isAvailable && record.impl != nullptr; }))
            return nullptr;
        typename Message::View<Record>::SetterChain chain(*this, &record);
        chain->isUsing = true;
        return record.impl.get();
    }

    Record record;
};

using VideoPlayer = Player<Media::Video, Zanvel::Proc::IStreamVideo>;
using AudioPlayer = Player<Media::Audio, Zanvel::Proc::IStreamAudio>;

// What a test reads off one output frame.
struct Picture
{
    int counter = kFrameCounterUnreadable;
    // The mean of each colour channel over the lower half, below the counter blocks.
    double red = -1;
    double green = -1;
    double blue = -1;
};

Picture pictureAt(Zanvel::Proc::IStreamVideo& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    Picture picture;
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream.Read();
    if (!frame)
        return picture;
    QImage const image = frameToQImage(frame, Qt::black).convertToFormat(QImage::Format_RGB888);
    picture.counter = ReadFrameCounter(image.constBits(), image.width(), image.height(),
                                       static_cast<int>(image.bytesPerLine()), 3);
    double sums[3] = {0, 0, 0};
    int count = 0;
    for (int y = image.height() / 2; y < image.height(); ++y)
    {
        std::uint8_t const* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, ++count)
        {
            for (int channel = 0; channel < 3; ++channel)
                sums[channel] += row[x * 3 + channel];
        }
    }
    picture.red = sums[0] / count;
    picture.green = sums[1] / count;
    picture.blue = sums[2] / count;
    return picture;
}

// `frames` interleaved 16-bit samples from `time` (µs) on.
std::vector<int> samplesFrom(Zanvel::Proc::IStreamAudio& stream, long long time, int frames)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    std::vector<int> samples;
    while (boost::intrusive_ptr<Zanvel::Proc::IDataAudio> block = stream.Read())
    {
        EXPECT_EQ(block->GetSampleInfo().sampleFormat, Zanvel::Conf::SAMPLE_FMT_S16);
        auto const* data = reinterpret_cast<std::int16_t const*>(block->GetBuffer()->GetData());
        int const channels = block->GetChannelCount();
        long long const skip = std::max(0LL, (time - block->GetTime()) * kSampleRate / 1000000);
        for (long long frame = skip; frame < block->GetSampleCount(); ++frame)
        {
            for (int channel = 0; channel < channels; ++channel)
                samples.push_back(data[frame * channels + channel]);
            if (static_cast<int>(samples.size()) == frames * channels)
                return samples;
        }
    }
    return samples;
}

// The first channel's sign changes: twice the frequency of a pure tone per second of samples.
int signChanges(std::vector<int> const& interleaved)
{
    int changes = 0;
    for (std::size_t index = 2; index < interleaved.size(); index += 2)
    {
        if ((interleaved[index - 2] < 0) != (interleaved[index] < 0))
            ++changes;
    }
    return changes;
}

double rms(std::vector<int> const& samples)
{
    double sum = 0;
    for (int const sample : samples)
        sum += static_cast<double>(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// A timeline of a video with its sound, a photo after it with a dissolve between them and music
// under both becomes a composition that plays all of it.
class TimelineEndToEndTest : public TimelineFilesFixture
{
};

TEST_F(TimelineEndToEndTest, VideoPhotoAndMusicPlayInOrderWithADissolveAndMixedSound)
{
    user.addFile(media.holiday, -1);
    user.addFile(media.photo, -1);
    ASSERT_TRUE(waitForClips(3));
    user.addFile(media.music, 0);
    ASSERT_TRUE(waitForClips(4));

    std::vector<Placed> const pictures = clipsOn(*timeline, Timeline::VideoTrack);
    ASSERT_EQ(pictures.size(), 2u);
    Clip const* const video = pictures[0].clip;
    Clip const* const photo = pictures[1].clip;
    ASSERT_EQ(nameOf(video), "holiday.mp4");
    ASSERT_EQ(nameOf(photo), "beach.png");
    long long const videoLength = pictures[0].timing.duration;

    user.addTransition(video, 1000);
    ASSERT_NE(video->transition, nullptr);
    ASSERT_EQ(timeline->clips.at(video).transitionDuration, 1000);
    // The photo starts under the end of the video: the two overlap for the dissolve.
    long long const photoStart = timeline->clips.at(photo).timestamp;
    EXPECT_EQ(photoStart, videoLength - 1000);
    long long const end = photoStart + 4000;

    ASSERT_TRUE(waitUntil([this, end] {
        return timeline->composition != nullptr && timeline->composition->range->to == end;
    }));
    Composition::Object const* const composition = timeline->composition;
    for (auto const& [clip, timing] : timeline->clips)
    {
        EXPECT_EQ(composition->ranges.count(clip->range), 1u) << nameOf(clip).toStdString();
        EXPECT_EQ(clip->range->parent, composition) << nameOf(clip).toStdString();
    }
    pumpAWhile();

    VideoPlayer picturePlayer(composition->video);
    Zanvel::Proc::IStreamVideo* const pictureStream = picturePlayer.take();
    ASSERT_NE(pictureStream, nullptr);
    EXPECT_EQ(pictureStream->GetDuration(), end * kMs);

    Picture const ofVideo = pictureAt(*pictureStream, 1000 * kMs);
    EXPECT_EQ(ofVideo.counter, kFrameRate) << "one second into the video";
    ASSERT_GT(ofVideo.green, 60);
    Picture const dissolved = pictureAt(*pictureStream, (videoLength - 500) * kMs);
    EXPECT_GT(dissolved.green, 0.3 * ofVideo.green);
    EXPECT_LT(dissolved.green, 0.8 * ofVideo.green);
    EXPECT_GT(dissolved.red, dissolved.green + 40) << "the photo shows through";
    Picture const ofPhoto = pictureAt(*pictureStream, (videoLength + 1500) * kMs);
    EXPECT_GT(ofPhoto.red, 180);
    EXPECT_LT(ofPhoto.green, 60);
    EXPECT_LT(ofPhoto.blue, 60);

    AudioPlayer soundPlayer(composition->audio);
    Zanvel::Proc::IStreamAudio* const soundStream = soundPlayer.take();
    ASSERT_NE(soundStream, nullptr);
    auto const music = Zanvel::Proc::DecodingStreamAudio::Open(media.music.toStdString(), 0);
    int constexpr frames = kSampleRate / 10; // 100 ms

    // After the video only the music plays.
    long long const afterVideo = (videoLength + 300) * kMs;
    std::vector<int> const alone = samplesFrom(*soundStream, afterVideo, frames);
    std::vector<int> const musicAlone = samplesFrom(*music, afterVideo, frames);
    ASSERT_EQ(alone.size(), 2u * frames);
    ASSERT_EQ(musicAlone.size(), alone.size());
    int largestDeviation = 0;
    for (std::size_t index = 0; index < alone.size(); ++index)
        largestDeviation = std::max(largestDeviation, std::abs(alone[index] - musicAlone[index]));
    EXPECT_LE(largestDeviation, 4);

    // Under the video its 440 Hz sound lies on top of the music: what is left after taking
    // the music away is that tone at its own level.
    long long const underVideo = 1000 * kMs;
    std::vector<int> const mixed = samplesFrom(*soundStream, underVideo, frames);
    std::vector<int> const musicThen = samplesFrom(*music, underVideo, frames);
    ASSERT_EQ(mixed.size(), 2u * frames);
    ASSERT_EQ(musicThen.size(), mixed.size());
    std::vector<int> rest(mixed.size());
    for (std::size_t index = 0; index < mixed.size(); ++index)
        rest[index] = mixed[index] - musicThen[index];
    double const toneLevel = 0.1 * 32767 / std::sqrt(2.0);
    EXPECT_GT(rms(rest), 0.7 * toneLevel);
    EXPECT_LT(rms(rest), 1.3 * toneLevel);
    EXPECT_NEAR(signChanges(rest), 2 * 440 / 10, 4);
}

} // namespace
