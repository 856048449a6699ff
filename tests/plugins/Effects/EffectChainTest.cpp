/*
 * Renders frames of a decoded clip through the stream builder, with and without effects on the
 * clip, and compares the pictures. The fixture holds the clip and the factory, helper and
 * controller that stand behind the effects; a test takes a plain frame, changes the clip's effect
 * list and asks for the same time again. Inversion is compared pixel by pixel, while effects that
 * move or scale the picture are compared by the mean brightness of its parts.
 */
#include "ChainTestSupport.h"

#include "Effects/SettingsFactory.h"

#include "Effect/Crop.h"
#include "Effect/EffectHelper.h"
#include "Effect/Helper.h"
#include "Effect/Invert.h"
#include "Effect/Zoom.h"
#include "Media/FrameToImage.h"
#include "Media/SourceController.h"
#include "Media/StreamBuilder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using VideoBuilder = Media::StreamBuilder<Media::Video, Zanvel::Proc::IStreamVideo, Zanvel::Proc::SettingsResizer>;

// The clip chains with the real settings factory, effect helper and engine effects.
class EffectChain : public testing::Test
{
protected:
    EffectChain()
    {
        // The clip points at the fixture's track. Its range of 0 to 6000 matches the 6 * kSecond
        // that frameAt gives the builder, so a change to one needs the other changed too.
        clip.source = &track;
        clip.from = 0;
        clip.to = 6000;
    }

    QImage frameAt(long long time)
    {
        // The builder and its stream are made anew for each call, so effects put on the clip since
        // the last call show in the next frame.
        VideoBuilder const builder(&clip, decodedVideo(ChainMedia::Get().video), clipResize(), 6 * kSecond, &format);
        boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> const stream = builder.stream();
        // RequestSeek notes the time and DoSeek carries the seek out, so both come before the
        // read.
        stream->RequestSeek(time, nullptr);
        stream->DoSeek();
        boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream->Read();
        if (!frame)
            return QImage();
        return frameToQImage(frame, Qt::black).convertToFormat(QImage::Format_ARGB32);
    }

    // The mean of the colour channels over a part of the picture.
    static double meanOf(QImage const& image, QRect const& part)
    {
        double sum = 0;
        int count = 0;
        // QRect's bottom and right are the last row and column inside it, hence the <=. The part
        // must lie within the picture and must not be empty, as the sum is divided by the pixel
        // count.
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x, ++count) {
                QRgb const pixel = image.pixel(x, y);
                sum += (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3.0;
            }
        }
        return sum / count;
    }

    // How far apart two pictures of one size are: the largest difference of the means over a
    // grid of 4 x 4 parts.
    static double partsApart(QImage const& a, QImage const& b)
    {
        // The largest difference is kept, not the average, so a change in one part isn't diluted
        // by fifteen that match. The division drops remainders: a width of 162 gives parts of 40,
        // and the last two columns go uncompared.
        double worst = 0.0;
        int const w = a.width() / 4;
        int const h = a.height() / 4;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                QRect const part(column * w, row * h, w, h);
                worst = std::max(worst, std::fabs(meanOf(a, part) - meanOf(b, part)));
            }
        }
        return worst;
    }

    // The middle quarter of a picture shown at its full size.
    static QImage middleQuarterOf(QImage const& image)
    {
        // For a width of 160 this takes columns 40 to 119 and stretches them back to 160.
        return image.copy(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2)
            .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    Effect::SettingsFactory const factory;
    Effect::Helper const helper;
    Media::SourceController controller;
    Media::Video track;
    Media::Video format = outputFormat();
    Media::Source<Media::Video> clip;
};

TEST_F(EffectChain, AnInvertedClipPlaysNegated)
{
    QImage const plain = frameAt(kSecond);
    Effect::Invert const invert;
    // The list holds plain pointers, so the effect must live until the last frame that uses it has
    // been rendered.
    clip.effects = {&invert};
    QImage const negated = frameAt(kSecond);
    ASSERT_FALSE(plain.isNull());
    ASSERT_EQ(negated.size(), plain.size());
    int worst = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            QRgb const a = plain.pixel(x, y);
            QRgb const b = negated.pixel(x, y);
            // A channel and its negative add up to 255: 200 against 55 gives 0, 200 against 53
            // gives 2. The worst channel of the whole picture counts.
            worst = std::max({worst, std::abs(255 - qRed(a) - qRed(b)), std::abs(255 - qGreen(a) - qGreen(b)),
                              std::abs(255 - qBlue(a) - qBlue(b))});
        }
    }
    EXPECT_LE(worst, 3);
}

// A clip moved onto the overlay track gets the default inset once, and its picture fills the
// top-right quarter of an otherwise transparent frame.
TEST_F(EffectChain, TheDefaultInsetShowsTheClipInTheTopRightQuarterOnly)
{
    class Mover : public Effect::EffectHelper
    {
    public:
        // Agent is a virtual base, so the most derived class has to construct it.
        Mover() : Message::Details::Agent("Mover") {}
        void toOverlay(std::deque<Effect::Object const*>& effects) const
        {
            Effect::Details::AddDefaultPiPEffectRequest request;
            request.target = nullptr;
            // The request carries the address of the list, and the answer comes back as a change
            // to that list.
            request.list = &effects;
            publish(request);
        }
    };
    QImage const plain = frameAt(kSecond);
    Mover const mover;
    mover.toOverlay(clip.effects);
    // The second request finds the inset already there and must leave the list at one entry.
    mover.toOverlay(clip.effects);
    ASSERT_EQ(clip.effects.size(), 1u);
    // The inset was allocated for the list, which doesn't free it. The test takes it over and
    // keeps it alive past the rendering below.
    std::unique_ptr<Effect::Object const> const inset(clip.effects.front());
    QImage const framed = frameAt(kSecond);
    ASSERT_FALSE(framed.isNull());
    int const w = framed.width();
    int const h = framed.height();
    EXPECT_LT(meanOf(framed, QRect(0, 0, w / 2, h / 2)), 1.0);
    EXPECT_LT(meanOf(framed, QRect(0, h / 2, w / 2, h / 2)), 1.0);
    EXPECT_LT(meanOf(framed, QRect(w / 2, h / 2, w / 2, h / 2)), 1.0);
    QImage const shrunk = plain.scaled(w / 2, h / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_NEAR(meanOf(framed, QRect(w / 2, 0, w / 2, h / 2)), meanOf(shrunk, shrunk.rect()), 4.0);
}

TEST_F(EffectChain, ACroppedClipPlaysItsMiddleQuarter)
{
    QImage const plain = frameAt(kSecond);
    Effect::Crop const crop;
    clip.effects = {&crop};
    QImage const cropped = frameAt(kSecond);
    ASSERT_FALSE(plain.isNull());
    ASSERT_EQ(cropped.size(), plain.size());
    EXPECT_LT(partsApart(cropped, middleQuarterOf(plain)), 6.0);
    // Without this check a picture whose middle resembles the whole would pass even if the crop
    // did nothing.
    EXPECT_GT(partsApart(cropped, plain), 6.0);
}

TEST_F(EffectChain, AZoomedClipZoomsInDuringTheFirstTenthOfItsRange)
{
    QImage const plainStart = frameAt(0);
    // The range is six seconds, so its first tenth ends at 0.6 s, and the frame at 3 s lies well
    // after the zoom has finished.
    QImage const plainLater = frameAt(3 * kSecond);
    Effect::Zoom const zoom;
    clip.effects = {&zoom};
    QImage const start = frameAt(0);
    QImage const later = frameAt(3 * kSecond);
    ASSERT_FALSE(start.isNull());
    EXPECT_LT(partsApart(start, plainStart), 6.0);
    EXPECT_LT(partsApart(later, middleQuarterOf(plainLater)), 6.0);
    EXPECT_GT(partsApart(later, plainLater), 6.0);
}

} // namespace
