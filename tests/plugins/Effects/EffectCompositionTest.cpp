#include "EngineTestSupport.h"
#include "SharedTestMedia.h"

#include "Effects/SettingsFactory.h"

#include "Effect/Helper.h"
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
    QImage composedAt(long long time, bool withInset)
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
        if (withInset) {
            setup.addSlave(engine, setup.addRange(0, 3000, Composition::EngineVideo::overlayLevel),
                           Zanvel::Proc::DecodingStreamVideo::Open(video, 0), 3000, 6000);
            setup.clipSources.back().effects = {&inset};
        }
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
    QImage const both = composedAt(1000 * kMs, true);
    ASSERT_FALSE(base.isNull());
    ASSERT_EQ(both.size(), base.size());
    int const w = base.width();
    int const h = base.height();
    EXPECT_LT(differenceOver(both, base, QRect(0, 0, w / 2, h / 2)), 0.5);
    EXPECT_LT(differenceOver(both, base, QRect(0, h / 2, w / 2, h / 2)), 0.5);
    EXPECT_LT(differenceOver(both, base, QRect(w / 2, h / 2, w / 2, h / 2)), 0.5);
    EXPECT_GT(differenceOver(both, base, QRect(w / 2, 0, w / 2, h / 2)), 5.0);
}

} // namespace
