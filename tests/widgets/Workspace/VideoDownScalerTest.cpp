/*
 * Checks how a preview video format is derived from a project's frame: shrunk in proportion until
 * it fits into 800 by 600, or kept when it already fits. The tests give compositions to a scaler
 * and read the record behind its video(), while a watching view counts how often that record
 * changes. The owner of the compositions is declared before the scaler in each test, so the scaler
 * is destroyed first.
 */
#include "PlayerTestSupport.h"

#include "Workspace/VideoDownScaler.h"

#include "Media/View.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using DownScaler = PlayerControlPanel::VideoDownScaler;

// Counts the changes of one video format record it observes.
class FormatWatcher : public Media::View<Media::Video>
{
public:
    explicit FormatWatcher(Media::Video const* watched)
        : Message::Details::Agent("FormatWatcher")
    {
        videoObserve(watched);
        // If observing the record already calls videoChanged, that call is dropped here, so the
        // count covers only what happens after construction.
        changes = 0;
    }

    int changes = 0;

protected:
    void videoChanged(Media::Video const*, Media::Video const*) override { ++changes; }
};

struct FitCase
{
    int width;
    int height;
    char const* what;
};

TEST(VideoDownScaler, FitsTheProjectFrameInto800By600InItsProportions)
{
    // The first case is limited by its width (800 x 450), the phone by its height (600 high), and
    // the 4:3 photo meets both limits at once. The last two cases must come back unchanged, never
    // enlarged.
    FitCase const cases[] = {
        {1920, 1080, "full HD"},
        {4000, 3000, "a 4:3 photo's size"},
        {1080, 1920, "a phone held upright"},
        {3000, 1000, "a wide strip"},
        {640, 480, "a frame that fits already"},
        {320, 240, "a small frame"},
    };
    PlayerTest::CompositionOwner compositions;
    DownScaler scaler;
    for (FitCase const& test : cases)
    {
        Composition::Object const* const composition = compositions.add(1000, test.width, test.height);
        // One scaler serves all the cases, so each turn also replaces the composition of the turn
        // before.
        scaler.setComposition(composition);
        Media::Video const& preview = *scaler.video();
        EXPECT_LE(preview.width, DownScaler::maximumWidth) << test.what;
        EXPECT_LE(preview.height, DownScaler::maximumHeight) << test.what;
        bool const fits = test.width <= DownScaler::maximumWidth && test.height <= DownScaler::maximumHeight;
        if (fits)
        {
            EXPECT_EQ(preview.width, test.width) << test.what << ": kept";
            EXPECT_EQ(preview.height, test.height) << test.what << ": kept";
        }
        else
        {
            EXPECT_TRUE(preview.width == DownScaler::maximumWidth || preview.height == DownScaler::maximumHeight)
                << test.what << ": as large as fits, " << preview.width << " x " << preview.height;
        }
        // Proportions to the pixel: the other side rounds.
        EXPECT_LE(std::abs(preview.width * test.height - preview.height * test.width), std::max(test.width, test.height))
            << test.what << ": " << preview.width << " x " << preview.height;
        EXPECT_EQ(preview.aspectX, 1) << test.what;
        EXPECT_EQ(preview.aspectY, 1) << test.what;
    }
    EXPECT_EQ(scaler.video()->width, 320);
}

TEST(VideoDownScaler, KeepsItsFrameRateAndTakesTheProjectsResizeMode)
{
    PlayerTest::CompositionOwner compositions;
    Composition::Object const* const composition = compositions.add(1000, 1920, 1080);
    DownScaler scaler;
    scaler.setComposition(composition);
    // The width is the tighter limit, as 800 / 1920 is less than 600 / 1080, and 1080 * 800 / 1920
    // is 450.
    EXPECT_EQ(scaler.video()->width, 800);
    EXPECT_EQ(scaler.video()->height, 450);
    EXPECT_EQ(scaler.video()->frameRateN, 30000);
    EXPECT_EQ(scaler.video()->frameRateD, 1001);
    EXPECT_EQ(scaler.video()->resizeMode, composition->video->resizeMode);
    EXPECT_FALSE(scaler.video()->forExport);
}

TEST(VideoDownScaler, FollowsTheProjectFormatOnceAndNotItsOwnChanges)
{
    PlayerTest::CompositionOwner compositions;
    Composition::Object const* const composition = compositions.add(1000, 1920, 1080);
    DownScaler scaler;
    // Attached before the composition is set, or the first rescale would go uncounted.
    FormatWatcher watcher(scaler.video());
    scaler.setComposition(composition);
    EXPECT_EQ(watcher.changes, 1) << "one rescale for a new composition";
    EXPECT_EQ(composition->videos.count(scaler.video()), 1u) << "the composition renders the preview format too";

    // The scaler's own record is among the composition's videos, so a scaler that reacted to its
    // own change would push the count past 2. 1280 x 960 has the proportions of the limit and
    // fills it: 960 * 800 / 1280 is 600.
    compositions.setFrameSize(composition, 1280, 960);
    EXPECT_EQ(watcher.changes, 2) << "one rescale for a new frame size";
    EXPECT_EQ(scaler.video()->width, 800);
    EXPECT_EQ(scaler.video()->height, 600);
}

TEST(VideoDownScaler, MovesItsFormatFromOneCompositionToTheNext)
{
    PlayerTest::CompositionOwner compositions;
    Composition::Object const* const first = compositions.add(1000, 1920, 1080);
    Composition::Object const* const second = compositions.add(1000, 640, 480);
    {
        DownScaler scaler;
        scaler.setComposition(first);
        scaler.setComposition(second);
        EXPECT_EQ(first->videos.count(scaler.video()), 0u);
        EXPECT_EQ(second->videos.count(scaler.video()), 1u);
        EXPECT_EQ(scaler.video()->width, 640);
        // The composition is removed while the scaler is still set to it, and the scaler is
        // destroyed only after that.
        compositions.remove(second);
    }
    // The scaler had left this composition for the second one, and its destruction must not bring
    // its format back here.
    EXPECT_EQ(first->videos.size(), 1u) << "only its own format is left";
}

} // namespace
