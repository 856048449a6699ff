/*
 * Renders stock titles through the video engine and judges them by the pixels of the frames that
 * come out. TitledComposition builds one black clip, hands the titles to the rebuild as overlays
 * and then reads single frames by time, and brightnessOf reduces a frame to a brightness sum and a
 * top row. Since the clip is black, brightness in a frame comes from a title, which lets the tests
 * follow the text as it appears, rises and fades.
 */
#include "EngineTestSupport.h"

#include "Media/FrameToImage.h"
#include "Title/StockPresets.h"
#include "Title/TitleOverlayProvider.h"

#include <gtest/gtest.h>

#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QImage>
#include <QTimeLine>

#include <memory>

namespace {

using Composition::EngineVideo;

// In milliseconds; the window leaves 2 s without a title on either side of it.
long long constexpr kTitleFrom = 2000;
long long constexpr kTitleTo = 6000;
long long constexpr kLength = 8000;

// The stock title a provider makes, filled once.
template <class Provider>
Overlay::Preset stockTitle()
{
    Provider provider;
    // Returned by value, because the provider is a local that ends with this call.
    return *provider.preset();
}

// The sum of the brightness of all pixels, and the first row with a bright pixel (-1: none).
struct Brightness
{
    double sum = 0;
    int topRow = -1;
};

// Expects a 32-bit image, since each scan line is read as an array of QRgb; frameAt converts its
// frames to such a format.
Brightness brightnessOf(QImage const& image)
{
    Brightness brightness;
    for (int y = 0; y < image.height(); ++y) {
        QRgb const* const row = reinterpret_cast<QRgb const*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            int const level = qGray(row[x]);
            brightness.sum += level;
            // Rows are scanned downwards and the first hit stays, as topRow is no longer negative
            // after it. Dimmer pixels still count in the sum.
            if (level > 128 && brightness.topRow < 0)
                brightness.topRow = y;
        }
    }
    return brightness;
}

// A generated black 1920 x 1080 video of 8 s with the given stock titles over [2000, 6000] ms,
// run through the video engine the way a rebuild does; what it outputs is what the export encodes.
class TitledComposition
{
public:
    explicit TitledComposition(std::vector<Overlay::Preset const*> const& titles)
    {
        setup.format.width = 1920;
        setup.format.height = 1080;
        setup.format.frameRateN = kFrameRate;
        setup.format.frameRateD = 1;
        engine = std::make_unique<EngineVideo>(&setup.output);
        engine->composition = &setup.composition;
        setup.addSlave(*engine, setup.addRange(0, kLength, kVideoLevel),
                       EmptyStream::create(&setup.format, kLength * kMs), 0, kLength);
        Composition::VideoAssembly::Overlays overlays;
        // Each title gets a range of its own, so two titles over the same time remain two keys of
        // the map. These ranges have no slave; the titles reach the engine through the overlays
        // alone.
        for (Overlay::Preset const* title : titles)
            overlays.insert(setup.addRange(kTitleFrom, kTitleTo, EngineVideo::overlayLevel), title);
        rebuildVideo(*engine, setup.sources, {}, overlays);
    }

    // Seeks before every read, so times can be asked for in any order.
    QImage frameAt(long long ms)
    {
        auto const output = engine->impl();
        output->RequestSeek(ms * kMs, nullptr);
        output->DoSeek();
        return frameToQImage(output->Read(), Qt::black).convertToFormat(QImage::Format_RGB32);
    }

private:
    // Declared before the engine, which holds pointers into it and so has to be destroyed first.
    VideoSetup setup{kLength};
    std::unique_ptr<EngineVideo> engine;
};

class StockTitlesEndToEnd : public testing::Test
{
protected:
    Overlay::Preset const rollUp = stockTitle<Overlay::PresetRollUp>();
    Overlay::Preset const fadeInOut = stockTitle<Overlay::PresetFadeInOut>();
};

TEST_F(StockTitlesEndToEnd, FramesOutsideTheTitlesAreTheUntitledOnesAndInsideCarryTheText)
{
    TitledComposition titled({&rollUp, &fadeInOut});
    TitledComposition untitled({});
    for (long long const ms : {0LL, 1000LL, 7000LL}) {
        SCOPED_TRACE(ms);
        QImage const frame = titled.frameAt(ms);
        ASSERT_EQ(frame.size(), QSize(1920, 1080));
        EXPECT_EQ(frame, untitled.frameAt(ms));
    }
    for (long long const ms : {3000LL, 4000LL, 5000LL}) {
        SCOPED_TRACE(ms);
        QImage const frame = titled.frameAt(ms);
        EXPECT_NE(frame, untitled.frameAt(ms));
        EXPECT_GE(brightnessOf(frame).topRow, 0);
    }
}

TEST_F(StockTitlesEndToEnd, TheRollingTextRisesAQuarterOfItsWayEverySecond)
{
    // Over its 4 s window the text travels from just below the frame to just above it: the
    // frame's height and its own.
    QGraphicsScene scene(0, 0, 1920, 1080);
    QTimeLine timeLine(kLength);
    timeLine.setFrameRange(0, kLength);
    // Builds the title directly in a scene just to measure the height of its text.
    TitleOverlayProvider::instance().createOverlayPreset(rollUp, kTitleFrom, kTitleTo, &timeLine, &scene);
    ASSERT_EQ(scene.items().size(), 1);
    double const travel = 1080 + scene.items().front()->sceneBoundingRect().height();

    TitledComposition titled({&rollUp});
    int const at3000 = brightnessOf(titled.frameAt(3000)).topRow;
    int const at4000 = brightnessOf(titled.frameAt(4000)).topRow;
    ASSERT_GE(at3000, 0);
    ASSERT_GE(at4000, 0);
    // Rows count from the top, so rising text has the smaller row later. A text 200 high would
    // travel 1280 rows in 4 s, hence 320 between these two frames.
    EXPECT_NEAR(at3000 - at4000, travel / 4, 2.0);
}

TEST_F(StockTitlesEndToEnd, TheFadingTextIsBrighterWhenFadedIn)
{
    TitledComposition titled({&fadeInOut});
    // Only 200 ms into the window, against its middle at 4000. The sum is compared because faint
    // text may have no pixel above the threshold of topRow.
    double const early = brightnessOf(titled.frameAt(2200)).sum;
    double const middle = brightnessOf(titled.frameAt(4000)).sum;
    EXPECT_GT(early, 0);
    EXPECT_GT(middle, early);
}

} // namespace
