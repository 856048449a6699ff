/*
 * Turns count-down events into overlay requests: an added or changed record redraws its number and
 * publishes the picture, a removed one publishes a null image. Each drawing starts from the pad,
 * which is loaded once and never painted on itself.
 */
#include "Capture/CountDownController.h"

#include "Media/Video.h"
#include "Settings/Settings.h"

#include <QPainter>

namespace Capture {

CountDownController::CountDownController()
    : Message::Details::Agent("Capture::CountDownController")
{
    Details::CountDownViewBase::observer.adder.subscribe(nullptr);
    Details::CountDownViewBase::owner.adder.subscribe(nullptr);
}

CountDownController::~CountDownController() = default;

void CountDownController::added(CountDown const* countDown)
{
    Details::CountDownViewBase::added(countDown);
    setOverlayImage(countDown->value);
}

void CountDownController::changed(CountDown const* countDown, CountDown const* old)
{
    Details::CountDownViewBase::changed(countDown, old);
    setOverlayImage(countDown->value);
}

void CountDownController::removed(CountDown const* countDown)
{
    Details::CountDownViewBase::removed(countDown);
    resetOverlayImage();
}

void CountDownController::setOverlayImage(int number)
{
    // Assigning the pad again wipes the previous number; otherwise a 2 would be drawn over the 3.
    overlayImage = pad();
    if (!overlayImage.isNull())
    {
        QPainter painter(&overlayImage);
        painter.setFont(Settings::countFiguresDownFont());
        painter.drawText(overlayImage.rect(), Qt::AlignCenter, QString::number(number, 10));
    }
    Device::DisplayOverlayImageRequest request;
    request.target = nullptr;
    // The address of a member stays valid after this call, but the next number changes the picture
    // behind it.
    request.image = &overlayImage;
    publish(request);
}

Types::Image const& CountDownController::pad()
{
    if (!padLoaded)
    {
        padImage = Types::Image(QPixmap(Settings::countDownImagePath()));
        // Set even when loading fails: the null pad then makes setOverlayImage skip the drawing.
        padLoaded = true;
    }
    return padImage;
}

void CountDownController::resetOverlayImage()
{
    Device::DisplayOverlayImageRequest request;
    request.target = nullptr;
    request.image = nullptr;
    publish(request);
}

} // namespace Capture
