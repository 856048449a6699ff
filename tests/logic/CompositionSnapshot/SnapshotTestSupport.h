#pragma once

#include "TestWaits.h"
#include "Types/Image.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/SettingsStreamOneFrame.h"
#include "Zanvel/Proc/StreamBase.h"
#include "Zanvel/Proc/StreamOneFrameVideo.h"

#include <QColor>
#include <QImage>

#include <boost/intrusive_ptr.hpp>

#include <stdexcept>

namespace SnapshotTest {

using VideoStreamPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>;

long long constexpr frameDurationUs = 40000;

// A picture of one colour lasting `lengthMs`, in 25 frames a second.
inline VideoStreamPtr solidStream(QColor const& colour, long long lengthMs, unsigned width = 64, unsigned height = 48)
{
    boost::intrusive_ptr<Zanvel::Proc::DataVideoFF> const frame =
        Zanvel::Proc::DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, width, height, 1, 1);
    frame->Fill(0, 0, 0, 0, static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                static_cast<std::uint8_t>(colour.blue()), static_cast<std::uint8_t>(colour.alpha()));
    frame->SetDuration(frameDurationUs);
    boost::intrusive_ptr<Zanvel::Proc::StreamOneFrameVideo> const stream = Zanvel::Proc::StreamOneFrameVideo::Create(frame);
    stream->SetSettings(Zanvel::Proc::SettingsStreamOneFrame(static_cast<int>(lengthMs * 1000 / frameDurationUs)));
    return stream;
}

// Passes its source on, except that the next read after arm() throws.
class ThrowingStream : public Zanvel::Proc::FilterBase<Zanvel::Proc::IStreamVideo>
{
public:
    explicit ThrowingStream(VideoStreamPtr source)
        : FilterBase(std::move(source))
    {
    }

    void arm()
    {
        armed = true;
    }

    long long GetDuration() const override
    {
        return source().GetDuration();
    }

    long long GetPosition() override
    {
        return source().GetPosition();
    }

    void RequestSeek(long long time, boost::intrusive_ptr<Zanvel::Proc::IStream> reference) override
    {
        source().RequestSeek(time, std::move(reference));
    }

    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> Read() override
    {
        if (armed)
        {
            armed = false;
            throw std::runtime_error("The disk went away");
        }
        return source().Read();
    }

private:
    bool armed = false;
};

inline QColor colourAt(Types::Image const& image, int x, int y)
{
    return image.toImage().pixelColor(x, y);
}

using ::waitUntil;

} // namespace SnapshotTest
