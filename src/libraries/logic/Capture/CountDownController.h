#pragma once

#include "Capture/Details/CountDownViewBase.h"
#include "Device/DisplayOverlayImageRequest.h"

#include "Message/Publisher.h"
#include "Types/Image.h"

#include <QObject>

namespace Capture {

// Shows the number of every count-down over the video: it draws the number on the pad
// picture and asks the output devices to lay it over the picture, and removes it when the
// count-down goes. GUI thread only.
class CountDownController
    : public QObject
    , public Details::CountDownViewBase
    , public Message::Publisher<Device::DisplayOverlayImageRequest>
{
public:
    CountDownController();
    ~CountDownController() override;

    void setOverlayImage(int number);
    void resetOverlayImage();

protected:
    using Details::CountDownViewBase::added;
    using Details::CountDownViewBase::changed;
    using Details::CountDownViewBase::removed;
    void added(CountDown const* countDown) override;
    void changed(CountDown const* countDown, CountDown const* old) override;
    void removed(CountDown const* countDown) override;

private:
    // The pad, read at the first count-down: the first window does not show it.
    Types::Image const& pad();

    bool padLoaded = false;
    Types::Image padImage;
    // The picture last drawn and sent; its address is what the requests carry.
    Types::Image overlayImage;
};

} // namespace Capture
