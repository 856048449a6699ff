#include "TestMedia.h"

#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/TrackDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Zanvel::Proc::DecodingStreamVideo;
using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IStreamVideo;

struct Luma
{
    std::uint8_t const* data;
    int lineSize;
    int width;
    int height;

    int at(int x, int y) const { return data[y * lineSize + x]; }
};

Luma lumaOf(IDataVideo const& frame)
{
    Zanvel::Proc::VideoPlanes const planes = frame.GetPlanes();
    Zanvel::Conf::FrameInfo const info = frame.GetFrameInfo();
    return {planes.data[0], planes.lineSize[0], static_cast<int>(info.width), static_cast<int>(info.height)};
}

// How much the rows of a picture alternate, as woven fields of a moving edge make them: the mean,
// over the luma of the middle rows (the bar is as high as the picture), of each pixel's distance
// from the mean of the pixels above and below it.
double combingOf(Luma const& luma)
{
    int const first = luma.height / 2 - 100;
    int const last = luma.height / 2 + 100;
    double sum = 0;
    for (int y = first; y < last; ++y) {
        for (int x = 0; x < luma.width; ++x)
            sum += std::abs(2 * luma.at(x, y) - luma.at(x, y - 1) - luma.at(x, y + 1)) / 2.0;
    }
    return sum / (static_cast<double>(luma.width) * (last - first));
}

// The first column of row `y` brighter than mid grey, or -1.
int brightFrom(Luma const& luma, int y)
{
    for (int x = 0; x < luma.width; ++x) {
        if (luma.at(x, y) > 128)
            return x;
    }
    return -1;
}

// The frames and their times as libavcodec gives them, fields woven as they are stored.
std::vector<std::pair<long long, double>> wovenCombing(std::string const& path)
{
    Zanvel::Proc::TrackDecoder decoder(Zanvel::Proc::OpenRawStream(path, 0));
    Zanvel::Proc::AVFrameOwner frame = Zanvel::Proc::NewAVFrame();
    std::vector<std::pair<long long, double>> frames;
    long long time = 0;
    while (decoder.Receive(*frame, time))
        frames.emplace_back(time, combingOf(Luma{frame->data[0], frame->linesize[0], frame->width, frame->height}));
    return frames;
}

// 1080 lines at 30000/1001, top field first: a white bar moving right 16 pixels a field. Every
// frame comes out at the time libavcodec gives it, without the combing its woven fields have,
// showing the bar where its first field has it (200 + 960 t at the first field's time t), in
// every row.
TEST(DecodedVideo, InterlacedVideoComesOutProgressiveFromItsFirstField)
{
    double constexpr kFieldsPerSecond = 60000.0 / 1001.0;
    for (char const* name : {"interlaced_h264.ts", "interlaced_mpeg2.ts"}) {
        SCOPED_TRACE(name);
        std::string const path = SharedTestMedia(name);
        std::vector<std::pair<long long, double>> const woven = wovenCombing(path);
        ASSERT_EQ(woven.size(), 30u);

        boost::intrusive_ptr<IStreamVideo> const stream = DecodingStreamVideo::Open(path, 0);
        std::size_t index = 0;
        while (boost::intrusive_ptr<IDataVideo> const frame = stream->Read()) {
            ASSERT_LT(index, woven.size());
            long long const time = frame->GetTime();
            EXPECT_EQ(time, woven[index].first);
            Luma const luma = lumaOf(*frame);
            double const combing = combingOf(luma);
            EXPECT_GT(woven[index].second, 2.0) << "the stored frame " << index << " combs";
            EXPECT_LT(combing, woven[index].second / 10) << "frame " << index;
            double const field = std::round(time * 1e-6 * kFieldsPerSecond);
            double const expected = 200 + 960 * field / kFieldsPerSecond;
            for (int y : {400, 401, 402, 403}) {
                int const edge = brightFrom(luma, y);
                if (expected < luma.width - 2)
                    EXPECT_NEAR(edge, expected, 2.0) << "frame " << index << " row " << y;
            }
            ++index;
        }
        EXPECT_EQ(index, woven.size());
    }
}

// Progressive video passes without delay and unchanged: each frame, time and byte, as libavcodec
// decodes it.
TEST(DecodedVideo, ProgressiveVideoIsNotDeinterlaced)
{
    for (char const* name : {"eight_seconds.mp4", "camcorder.ts", "full_hd.mp4"}) {
        SCOPED_TRACE(name);
        std::string const path = SharedTestMedia(name);
        Zanvel::Proc::TrackDecoder decoder(Zanvel::Proc::OpenRawStream(path, 0));
        Zanvel::Proc::AVFrameOwner expected = Zanvel::Proc::NewAVFrame();
        boost::intrusive_ptr<IStreamVideo> const stream = DecodingStreamVideo::Open(path, 0);
        int frames = 0;
        long long time = 0;
        while (frames < 60 && decoder.Receive(*expected, time)) {
            boost::intrusive_ptr<IDataVideo> const frame = stream->Read();
            ASSERT_TRUE(frame) << "frame " << frames;
            EXPECT_EQ(frame->GetTime(), time);
            Zanvel::Proc::VideoPlanes const planes = frame->GetPlanes();
            for (int plane = 0; plane < 3; ++plane) {
                int const rows = plane == 0 ? expected->height : (expected->height + 1) / 2;
                int const bytes = plane == 0 ? expected->width : (expected->width + 1) / 2;
                for (int y = 0; y < rows; ++y) {
                    ASSERT_EQ(0, std::memcmp(planes.data[plane] + y * planes.lineSize[plane],
                                             expected->data[plane] + y * expected->linesize[plane], bytes))
                        << "frame " << frames << " plane " << plane << " row " << y;
                }
            }
            ++frames;
        }
        EXPECT_GT(frames, 1);
    }
}

// A damaged file (one frame's composition time jumped 0.48 s ahead, the end lost) delivers every
// frame at its own time: times only grow, each frame lasts until the next and the last until the
// stream's end; the frame out of place is found after a seek to its time as well.
TEST(DecodedVideo, DamagedFileGivesGrowingTimesAndFramesThatEndWhereTheNextStarts)
{
    std::string const path = SharedTestMedia("damaged.mp4");
    boost::intrusive_ptr<IStreamVideo> const stream = DecodingStreamVideo::Open(path, 0);
    std::vector<boost::intrusive_ptr<IDataVideo>> frames;
    while (boost::intrusive_ptr<IDataVideo> frame = stream->Read())
        frames.push_back(frame);
    ASSERT_GT(frames.size(), 100u);
    EXPECT_LT(frames.size(), 150u) << "the end is lost";
    for (std::size_t index = 0; index < frames.size(); ++index) {
        IDataVideo const& frame = *frames[index];
        long long const time = frame.GetTime();
        int const counter = FrameCounterOf(frame);
        EXPECT_EQ(counter, static_cast<int>(std::lround(static_cast<double>(time) / kFrameDuration)))
            << "frame " << index << " at " << time;
        if (index + 1 < frames.size()) {
            EXPECT_GT(frames[index + 1]->GetTime(), time) << "frame " << index;
            EXPECT_EQ(time + frame.GetDuration(), frames[index + 1]->GetTime()) << "frame " << index;
        } else {
            EXPECT_EQ(time + frame.GetDuration(), stream->GetDuration());
        }
    }
    for (int const counter : {84, 85, 86, 83}) {
        stream->RequestSeek(counter * kFrameDuration + kFrameDuration / 2, nullptr);
        stream->DoSeek();
        boost::intrusive_ptr<IDataVideo> const frame = stream->Read();
        ASSERT_TRUE(frame);
        EXPECT_EQ(FrameCounterOf(*frame), counter);
        EXPECT_EQ(frame->GetDuration(), kFrameDuration) << "frame " << counter;
    }
}

} // namespace
