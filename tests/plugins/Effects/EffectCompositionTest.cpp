/*
 * Composes two clips on a video track and an overlay track through the engine and checks where,
 * and how strongly, the upper one shows. The fixture builds a new composition for each picture,
 * seeks to the time asked for and reads one frame. The tests then compare pictures of the same
 * moment that differ in whether the overlay is there and which effect it carries, using the mean
 * colour difference over a part.
 */
#include "EngineTestSupport.h"
#include "SharedTestMedia.h"

#include "Effects/SettingsFactory.h"

#include "Effect/Helper.h"
#include "Effect/Opacity.h"
#include "Effect/PictureInPicture.h"
#include "Media/FrameToImage.h"
#include "Media/SourceController.h"

#include "Zanvel/Proc/DecodingStreamVideo.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A composition of the counter clip on the video track and, over it, the same clip from a
// later time on the overlay track with the default inset.
class InsetComposition : public testing::Test
{
protected:
    // With `withOverlay` the overlay clip comes in, with `overlayEffect` on it when one is given.
    QImage composedAt(long long time, bool withOverlay, Effect::Object const* overlayEffect = nullptr)
    {
        VideoSetup setup{6000};
        setup.format.width = 160;
        setup.format.height = 120;
        setup.format.frameRateN = kFrameRate;
        setup.format.frameRateD = 1;
        Composition::EngineVideo engine(&setup.output);
        engine.composition = &setup.composition;
        setup.addSlave(engine, setup.addRange(0, 6000, kVideoLevel), Zanvel::Proc::DecodingStreamVideo::Open(video, 0),
                       0, 6000);
        if (withOverlay) {
            // The overlay plays the source from 3000 on in the range 0 to 3000. At 1000 ms the
            // base thus shows the source at 1000 and the overlay shows it at 4000; with equal
            // times the two layers would look the same and the tests could tell nothing apart.
            setup.addSlave(engine, setup.addRange(0, 3000, Composition::EngineVideo::overlayLevel),
                           Zanvel::Proc::DecodingStreamVideo::Open(video, 0), 3000, 6000);
            if (overlayEffect)
                setup.clipSources.back().effects = {overlayEffect};
        }
        // The effect is set on the overlay's source before this call, which builds the engine's
        // video from the sources.
        rebuildVideo(engine, setup.sources);
        auto const output = engine.impl();
        output->RequestSeek(time, nullptr);
        output->DoSeek();
        boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = output->Read();
        return frame ? frameToQImage(frame, Qt::black).convertToFormat(QImage::Format_ARGB32) : QImage();
    }

    // The mean difference of the colour channels of two pictures over a part.
    static double differenceOver(QImage const& a, QImage const& b, QRect const& part)
    {
        double sum = 0;
        int count = 0;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x, ++count) {
                QRgb const p = a.pixel(x, y);
                QRgb const q = b.pixel(x, y);
                // Differences are taken per pixel without their sign, so they can't cancel out:
                // +10 at one pixel and -10 at the next average 10, not 0.
                sum += (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))) / 3.0;
            }
        }
        return sum / count;
    }

    std::string const video = SharedTestMedia("six_seconds.mp4");
    Effect::SettingsFactory const factory;
    Effect::Helper const helper;
    Media::SourceController controller;
    Effect::PictureInPicture const inset;
};

TEST_F(InsetComposition, TheOverlayClipShowsInTheTopRightQuarterOverTheBase)
{
    QImage const base = composedAt(1000 * kMs, false);
    QImage const both = composedAt(1000 * kMs, true, &inset);
    ASSERT_FALSE(base.isNull());
    ASSERT_EQ(both.size(), base.size());
    int const w = base.width();
    int const h = base.height();
    EXPECT_LT(differenceOver(both, base, QRect(0, 0, w / 2, h / 2)), 0.5);
    EXPECT_LT(differenceOver(both, base, QRect(0, h / 2, w / 2, h / 2)), 0.5);
    EXPECT_LT(differenceOver(both, base, QRect(w / 2, h / 2, w / 2, h / 2)), 0.5);
    // The inset must really change its own quarter, or the three checks above would also pass with
    // no overlay at all.
    EXPECT_GT(differenceOver(both, base, QRect(w / 2, 0, w / 2, h / 2)), 5.0);
}

TEST_F(InsetComposition, AnOverlayClipAtHalfOpacityMixesEvenlyWithTheBase)
{
    QImage const base = composedAt(1000 * kMs, false);
    // With no effect the overlay fills the frame and hides the base, which gives the second of the
    // two pictures to be mixed.
    QImage const covered = composedAt(1000 * kMs, true);
    Effect::Opacity half;
    half.opacity = 0.5;
    QImage const mixed = composedAt(1000 * kMs, true, &half);
    ASSERT_FALSE(base.isNull());
    ASSERT_EQ(mixed.size(), base.size());
    QImage even(base.size(), QImage::Format_ARGB32);
    for (int y = 0; y < base.height(); ++y) {
        for (int x = 0; x < base.width(); ++x) {
            QRgb const a = base.pixel(x, y);
            QRgb const b = covered.pixel(x, y);
            // The expected mix is the halved sum of both layers, rounded down: 100 and 51 give 75.
            // The limit of 2.0 below leaves room for such rounding.
            even.setPixel(x, y, qRgb((qRed(a) + qRed(b)) / 2, (qGreen(a) + qGreen(b)) / 2, (qBlue(a) + qBlue(b)) / 2));
        }
    }
    // The two layers must differ clearly, since a mix of two like pictures would look right at any
    // opacity.
    EXPECT_GT(differenceOver(covered, base, base.rect()), 5.0);
    EXPECT_LT(differenceOver(mixed, even, base.rect()), 2.0);
}

} // namespace
