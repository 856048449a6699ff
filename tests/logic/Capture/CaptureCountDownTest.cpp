#include "Capture/CountDownController.h"

#include "Message/Subscriber.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Hears the overlay requests, as the output devices do, and keeps a copy of each picture. A
// request without a target reaches a receiver of all targets twice (once as addressed to its
// target, once as addressed to all), so each publication leaves two equal entries.
class OverlayLog : public Message::Subscriber<Device::DisplayOverlayImageRequest>
{
public:
    OverlayLog() : Message::Details::Agent("OverlayLog") { subscribe(static_cast<Media::Video const*>(nullptr)); }

    void notify(Device::DisplayOverlayImageRequest const& request) override
    {
        std::optional<QImage> image = request.image ? std::optional<QImage>(request.image->toImage()) : std::nullopt;
        if (delivery++ % 2 == 1)
        {
            EXPECT_EQ(image, images.back());
            return;
        }
        images.push_back(image);
        addresses.push_back(request.image);
    }

    int delivery = 0;

    std::vector<std::optional<QImage>> images;
    std::vector<QPixmap const*> addresses;
};

// Owns its count-down as the voice-over page does.
class CountDownPage : public Capture::Details::CountDownViewBase
{
public:
    CountDownPage() : Message::Details::Agent("CountDownPage") {}

    void show(int value)
    {
        countDown.value = value;
        doAdd(&countDown, true);
    }

    void count(int value)
    {
        SetterChain chain(*this, &countDown);
        chain->value = value;
    }

    void hide() { doRemove(&countDown); }

    Capture::CountDown countDown;
};

// The image of a number drawn on the pad as the controller draws it.
QImage expectedNumber(QPixmap const& pad, int number)
{
    QPixmap picture = pad;
    QPainter painter(&picture);
    painter.setFont(QFont(QStringLiteral("Verdana"), 60));
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(number));
    painter.end();
    return picture.toImage();
}

TEST(CaptureCountDown, ThePadIsAResourceOfItsOwn)
{
    QPixmap const pad(QStringLiteral(":/icons/Player/countdownPad.png"));
    ASSERT_FALSE(pad.isNull());
    EXPECT_GE(pad.width(), 100);
    // A disc: clear corners, an opaque middle.
    QImage const image = pad.toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
}

// A count-down shows 3, 2, 1 in turn over the pad, a negative number with its sign, and its
// removal sends one request without a picture.
TEST(CaptureCountDown, EachNumberIsDrawnAndSentAndRemovalClearsTheOverlay)
{
    Capture::CountDownController controller;
    OverlayLog overlays;
    CountDownPage page;
    QPixmap const pad(QStringLiteral(":/icons/Player/countdownPad.png"));

    page.show(3);
    page.count(2);
    page.count(1);
    page.count(1);
    page.count(-1);
    page.hide();

    int const numbers[] = {3, 2, 1, 1, -1};
    ASSERT_EQ(overlays.images.size(), 6u);
    for (std::size_t index = 0; index < 5; ++index)
    {
        ASSERT_TRUE(overlays.images[index].has_value()) << index;
        EXPECT_EQ(*overlays.images[index], expectedNumber(pad, numbers[index])) << numbers[index];
        EXPECT_EQ(overlays.addresses[index], overlays.addresses[0]) << "one picture, redrawn";
    }
    EXPECT_NE(*overlays.images[0], *overlays.images[1]);
    EXPECT_NE(*overlays.images[2], expectedNumber(pad, 7));
    EXPECT_EQ(*overlays.images[2], *overlays.images[3]) << "the same number, the same picture";
    EXPECT_FALSE(overlays.images[5].has_value());
    EXPECT_EQ(overlays.addresses[5], nullptr);
}

TEST(CaptureCountDown, AResetClearsTheOverlay)
{
    Capture::CountDownController controller;
    OverlayLog overlays;
    controller.setOverlayImage(0);
    controller.resetOverlayImage();
    ASSERT_EQ(overlays.addresses.size(), 2u);
    EXPECT_NE(overlays.addresses[0], nullptr);
    EXPECT_EQ(overlays.addresses[1], nullptr);
}

} // namespace
