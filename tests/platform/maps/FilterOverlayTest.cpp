/*
 * Checks the overlay filter by reading frames through it and looking at single pixels. A stream of
 * one colour feeds the filter, a provider written here supplies the pictures and records each
 * request, and the tests compare corner pixels with the colours that blending should give. The
 * cases cover a picture shown for part of the time, a picture smaller than the frame, and a filter
 * with no provider set.
 */
#include "MapTestStreams.h"

#include "Zanvel/Proc/FilterOverlay.h"
#include "Zanvel/RefCountImpl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Zanvel::Conf::FrameInfo;
using Zanvel::Proc::CropInfo;
using Zanvel::Proc::FilterOverlay;
using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IOverlayProvider;

// Gives `picture` for the times from `from` to `to` and remembers what it was asked.
class TestOverlay : public Zanvel::RefCounted<IOverlayProvider>
{
public:
    TestOverlay(boost::intrusive_ptr<IDataVideo> picture, long long from, long long to)
        : picture_(std::move(picture)), from_(from), to_(to)
    {
    }

    void Reset() override {}
    Zanvel::Core::Property GetStatistic() const override { return Zanvel::Core::Property("TestOverlay"); }

    boost::intrusive_ptr<IDataVideo> GetPicture(long long time, FrameInfo const& info, CropInfo&) override
    {
        // Requests are recorded before the window is checked, so times answered with null count
        // too.
        askedTimes.push_back(time);
        askedSizes.push_back(info);
        // The window is half open: with 200 to 280 ms, the frame at 240 ms gets the picture and
        // one at 280 ms does not.
        return time >= from_ && time < to_ ? picture_ : nullptr;
    }

    std::vector<long long> askedTimes;
    std::vector<FrameInfo> askedSizes;

private:
    boost::intrusive_ptr<IDataVideo> picture_;
    long long from_;
    long long to_;
};

// A transparent 8 x 8 picture with a half-transparent white square in its top left corner.
boost::intrusive_ptr<IDataVideo> cornerPicture()
{
    auto picture = ColourFrame(kTransparent);
    picture->Fill(4, 0, 0, 4, 255, 255, 255, 128);
    return picture;
}

TEST(FilterOverlay, BlendsThePictureOverTheFramesOfItsTimesOnly)
{
    // 400 ms in frames of 40 ms makes ten frames; those at 200 and 240 ms are the two with a
    // picture.
    boost::intrusive_ptr<FilterOverlay> filter = FilterOverlay::Create(ColourStream(kRed, 400 * kMs));
    boost::intrusive_ptr<TestOverlay> overlay = new TestOverlay(cornerPicture(), 200 * kMs, 280 * kMs);
    filter->SetOverlayProvider(overlay);

    long long time = 0;
    while (boost::intrusive_ptr<IDataVideo> frame = filter->Read()) {
        bool const covered = time >= 200 * kMs && time < 280 * kMs;
        Colour const corner = PixelOf(*frame, 1, 1);
        // White at alpha 128 over red keeps red at 255 and lifts green and blue from 0 to 255 *
        // 128 / 255 = 128.
        EXPECT_TRUE(Near(corner, covered ? Colour{255, 128, 128, 255} : kRed)) << time << ": " << corner;
        EXPECT_TRUE(Near(PixelOf(*frame, 6, 6), kRed)) << "the transparent part leaves the frame as it is";
        EXPECT_EQ(frame->GetTime(), time);
        // Summing the durations predicts the next frame's time, so a gap or a repeated frame fails
        // the check above.
        time += frame->GetDuration();
    }
    EXPECT_EQ(time, 400 * kMs);
    // One request per frame, also outside the window; index 5 is the frame at 5 * 40 = 200 ms.
    EXPECT_EQ(overlay->askedTimes.size(), 10u);
    EXPECT_EQ(overlay->askedTimes.at(5), 200 * kMs);
    EXPECT_EQ(overlay->askedSizes.at(0).width, 8u);
    EXPECT_EQ(overlay->askedSizes.at(0).height, 8u);
}

TEST(FilterOverlay, ScalesAPictureOfAnotherSizeToTheFrame)
{
    boost::intrusive_ptr<FilterOverlay> filter = FilterOverlay::Create(ColourStream(kRed, 80 * kMs, 16, 12));
    filter->SetOverlayProvider(new TestOverlay(ColourFrame(kBlue, 2, 2), 0, 80 * kMs));
    boost::intrusive_ptr<IDataVideo> frame = filter->Read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetFrameInfo().width, 16u);
    EXPECT_TRUE(Near(PixelOf(*frame, 0, 0), kBlue));
    // Blue in two opposite corners shows that the 2 x 2 picture was stretched over all of the 16 x
    // 12 frame, not laid in one corner.
    EXPECT_TRUE(Near(PixelOf(*frame, 15, 11), kBlue));
}

TEST(FilterOverlay, WithoutProviderFramesPassUnchanged)
{
    auto source = ColourStream(kRed, 80 * kMs);
    boost::intrusive_ptr<FilterOverlay> filter = FilterOverlay::Create(source);
    boost::intrusive_ptr<IDataVideo> frame = filter->Read();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Near(PixelOf(*frame), kRed));
    EXPECT_EQ(filter->GetDuration(), 80 * kMs);
    // The filter hands the seek on to its source, so the next read gives the second frame.
    Seek(*filter, 40 * kMs);
    EXPECT_EQ(filter->Read()->GetTime(), 40 * kMs);
}

} // namespace
