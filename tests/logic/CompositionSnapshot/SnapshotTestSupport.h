#pragma once

#include "LogCapture.h"
#include "TestWaits.h"
#include "Types/Image.h"

#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/StreamBase.h"

#include <QColor>

#include <boost/intrusive_ptr.hpp>

#include <stdexcept>
#include <string>

namespace SnapshotTest {

using VideoStreamPtr = boost::intrusive_ptr<Zanvel::Proc::IStreamVideo>;

long long constexpr frameDurationUs = 40000;

// A picture of one colour lasting `lengthMs`, in 25 frames a second.
VideoStreamPtr solidStream(QColor const& colour, long long lengthMs, unsigned width = 64, unsigned height = 48);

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

QColor colourAt(Types::Image const& image, int x, int y);

// Whether a snapshot error naming `part` was logged.
bool logged(LogCapture const& capture, std::string const& part);

using ::waitUntil;

} // namespace SnapshotTest
