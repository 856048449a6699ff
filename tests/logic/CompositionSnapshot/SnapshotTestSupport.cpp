/*
 * Builds single-colour video streams for the snapshot tests, and reads back what the tests
 * compare: the colour of a pixel and the snapshot errors caught in the log.
 */
#include "SnapshotTestSupport.h"

#include "Zanvel/Proc/DataVideoFF.h"
#include "Zanvel/Proc/SettingsStreamOneFrame.h"
#include "Zanvel/Proc/StreamOneFrameVideo.h"

#include <QImage>

namespace SnapshotTest {

VideoStreamPtr solidStream(QColor const& colour, long long lengthMs, unsigned width, unsigned height)
{
    boost::intrusive_ptr<Zanvel::Proc::DataVideoFF> const frame =
        Zanvel::Proc::DataVideoFF::Create(Zanvel::PIX_FMT_BGRA, width, height, 1, 1);
    frame->Fill(0, 0, 0, 0, static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                static_cast<std::uint8_t>(colour.blue()), static_cast<std::uint8_t>(colour.alpha()));
    frame->SetDuration(frameDurationUs);
    boost::intrusive_ptr<Zanvel::Proc::StreamOneFrameVideo> const stream = Zanvel::Proc::StreamOneFrameVideo::Create(frame);
    // The length is given as a count of 40 ms frames: 3000 ms gives 3000 * 1000 / 40000 = 75. The
    // division drops a remainder, so 100 ms gives 2 frames, not 2.5.
    stream->SetSettings(Zanvel::Proc::SettingsStreamOneFrame(static_cast<int>(lengthMs * 1000 / frameDurationUs)));
    return stream;
}

QColor colourAt(Types::Image const& image, int x, int y)
{
    return image.toImage().pixelColor(x, y);
}


bool logged(LogCapture const& capture, std::string const& part)
{
    for (std::string const& text : capture.texts(google::GLOG_ERROR))
    {
        // rfind with position 0 matches only at the start of the text, so the prefix has to agree
        // with the logged message letter for letter, while part may stand anywhere.
        if (text.rfind("Erorr while getting snapshot: ", 0) == 0 && text.find(part) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace SnapshotTest
