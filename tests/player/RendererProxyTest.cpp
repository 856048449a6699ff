/*
 * Drives the proxy that sits between the player and a real renderer and shows two neighbouring
 * frames side by side while the user drags an offset. Frames go in through DisplayImage, merged
 * pictures come out in the recording target, and requests for a neighbour are counted by the fake
 * control. The control delivers nothing itself, so each test hands over the neighbour with a
 * second DisplayImage, which moves the proxy out of its pending state.
 */
#include "PlayerFakes.h"

#include "Zanvel/Player/VideoRendererProxy.h"

#include <gtest/gtest.h>

using namespace Zanvel;
using namespace Zanvel::Player;

namespace {

// Counts the steps asked of it.
class CountingControl : public RefCounted<IPlayerControl>
{
public:
    void Start() override {}
    void Stop() override {}
    void GoToNextFrame() override { ++next; }
    void GoToPrevFrame() override { ++previous; }
    void GoToFirstFrame() override {}
    void GoToLastFrame() override {}
    void DisableSync(bool) override {}
    void SetPosition(long long) override {}
    void RereadLastImageAndDisplay() override {}

    int next = 0;
    int previous = 0;
};

// Colours are passed as red, green, blue but lie in memory as blue, green, red, alpha, so pure red
// reads back through pixel() as {0, 0, 255}.
boost::intrusive_ptr<Proc::IDataVideo> solid(unsigned width, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    auto frame = Proc::DataVideoFF::Create(PIX_FMT_BGRA, width, 4, 1, 1);
    frame->Fill(0, 0, 0, 0, red, green, blue, 255);
    return frame;
}

// Blue, green, red of the pixel at column x of the first line.
std::array<int, 3> pixel(Proc::IDataVideo const& frame, int x)
{
    // Four bytes per pixel; x is not checked and must be below the frame's width.
    std::uint8_t const* at = frame.GetPlanes().data[0] + 4 * x;
    return {at[0], at[1], at[2]};
}

class RendererProxy : public ::testing::Test
{
protected:
    boost::intrusive_ptr<PlayerTest::RecordingVideoRenderer> target{new PlayerTest::RecordingVideoRenderer()};
    boost::intrusive_ptr<CountingControl> control{new CountingControl()};
    // Declared last because members are initialised in order of declaration and the proxy takes
    // the two above.
    boost::intrusive_ptr<VideoRendererProxy> proxy{new VideoRendererProxy(target, control, nullptr)};
};

TEST_F(RendererProxy, ANegativeOffsetShiftsTheBaseAndFetchesTheNextFrame)
{
    proxy->DisplayImage(solid(200, 255, 0, 0));
    // With a width of 200 and an offset of -40 the base fills columns 0 to 159, a grey divider
    // takes 160 and 161, and the rest stays black until the next frame arrives.
    proxy->SetFrameOffset(-40);
    EXPECT_EQ(control->next, 1);
    EXPECT_EQ(proxy->GetState(), VideoRendererProxy::OffsetNextPending);
    auto shown = target->frames().back();
    EXPECT_EQ(pixel(*shown, 0), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(pixel(*shown, 159), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(pixel(*shown, 160), (std::array<int, 3>{128, 128, 128}));
    EXPECT_EQ(pixel(*shown, 161), (std::array<int, 3>{128, 128, 128}));
    EXPECT_EQ(pixel(*shown, 162), (std::array<int, 3>{0, 0, 0}));
    proxy->DisplayImage(solid(200, 0, 255, 0));
    EXPECT_EQ(proxy->GetState(), VideoRendererProxy::OffsetNext);
    shown = target->frames().back();
    EXPECT_EQ(pixel(*shown, 190), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(RendererProxy, FlippingTheSignStepsTwiceAndReturningToZeroStepsBack)
{
    proxy->DisplayImage(solid(200, 255, 0, 0));
    proxy->SetFrameOffset(-40);
    // The first offset had asked for the next frame, so reaching the one before the base takes two
    // steps back. Returning to 0 later takes one step forward, which brings the count of next
    // steps to 2.
    proxy->SetFrameOffset(30);
    EXPECT_EQ(control->previous, 2);
    EXPECT_EQ(proxy->GetState(), VideoRendererProxy::OffsetPrevPending);
    proxy->DisplayImage(solid(200, 0, 255, 0));
    ASSERT_EQ(proxy->GetState(), VideoRendererProxy::OffsetPrev);
    proxy->SetFrameOffset(0);
    EXPECT_EQ(control->next, 2);
    EXPECT_EQ(proxy->GetState(), VideoRendererProxy::OffsetIdle);
    EXPECT_EQ(pixel(*target->frames().back(), 0), (std::array<int, 3>{0, 0, 255}));
}

struct FinishCase
{
    int offset;
    bool keepsNeighbour;
};

class FinishOffset : public RendererProxy, public ::testing::WithParamInterface<FinishCase>
{
};

// A quarter of 1920 is 480: at -480 the neighbour stays and no step is taken, while at -479 the
// base returns and the player steps back once. Frames are compared by pointer, so the very object
// handed in must be passed on.
TEST_P(FinishOffset, KeepsTheNextFrameFromAQuarterOfTheWidth)
{
    auto const base = solid(1920, 255, 0, 0);
    auto const next = solid(1920, 0, 255, 0);
    proxy->DisplayImage(base);
    proxy->SetFrameOffset(GetParam().offset);
    proxy->DisplayImage(next);
    proxy->FinishFrameOffset();
    EXPECT_EQ(target->frames().back(), GetParam().keepsNeighbour ? next : base);
    EXPECT_EQ(control->previous, GetParam().keepsNeighbour ? 0 : 1);
    EXPECT_EQ(proxy->GetState(), VideoRendererProxy::OffsetIdle);
}

INSTANTIATE_TEST_SUITE_P(Table, FinishOffset, ::testing::Values(FinishCase{-480, true}, FinishCase{-479, false}));

TEST_F(RendererProxy, FinishingWhileIdlePassesTheBaseOn)
{
    auto const base = solid(100, 1, 2, 3);
    proxy->DisplayImage(base);
    proxy->FinishFrameOffset();
    EXPECT_EQ(target->frames().back(), base);
}

TEST_F(RendererProxy, MergingWithoutOffsetGivesTheBaseItself)
{
    auto const base = solid(100, 1, 2, 3);
    // The result is the same pointer, so with no offset and no neighbour no new picture is built.
    EXPECT_EQ(VideoRendererProxy::MergeFrames(nullptr, base, 0, nullptr), base);
}

} // namespace
