/*
 * Supplies the chain tests with decoded streams, ready-made settings and records, a factory that
 * answers settings requests, and functions that turn frames into plain numbers. The factory works
 * through messages: a request arrives in notify, is noted, and is answered by a publish from
 * within that same call. On the reading side, readAllFrames and frameAt both hand their frames to
 * factsOf, which measures a frame through a QImage.
 */
#include "ChainTestSupport.h"

#include "Media/FrameToImage.h"

#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"

#include <QImage>

boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> decodedVideo(std::string const& path)
{
    return Zanvel::Proc::DecodingStreamVideo::Open(path, 0);
}

boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> decodedAudio(std::string const& path)
{
    return Zanvel::Proc::DecodingStreamAudio::Open(path, 0);
}

Zanvel::Proc::SettingsResizer clipResize(unsigned width, unsigned height)
{
    Zanvel::Proc::SettingsResizer settings;
    settings.SetAlignment(4);
    settings.SetResizeMode(3);
    settings.SetOutputWidth(width);
    settings.SetOutputHeight(height);
    settings.SetAlgorithm(0);
    return settings;
}

Media::Video outputFormat(int frameRate)
{
    Media::Video format;
    format.width = 160;
    format.height = 120;
    format.frameRateN = frameRate;
    format.frameRateD = 1;
    return format;
}

std::unique_ptr<Effect::Object> effectOfKind(std::uint32_t typeId)
{
    // The kind also serves as uniqueId, so two records of one kind cannot be told apart by it.
    auto effect = std::make_unique<Effect::Object>();
    effect->id = typeId;
    effect->uniqueId = typeId;
    return effect;
}

TestSettingsFactory::TestSettingsFactory()
    : Message::Details::Agent("TestSettingsFactory")
{
    // From here on requests reach the factory, so a test only has to keep it alive.
    subscribe(nullptr);
}

void TestSettingsFactory::answer(std::uint32_t typeId, Maker maker, std::string implName)
{
    // A second answer for the same kind replaces the first.
    makers_[typeId] = {std::move(maker), std::move(implName)};
}

void TestSettingsFactory::notify(Effect::Details::SettingsRequest const& request)
{
    // Noted before the lookup, so kinds without an answer appear in the list as well.
    requested.push_back(request.target->id);
    auto const entry = makers_.find(request.target->id);
    if (entry == makers_.end())
        return;
    Effect::Details::SettingsNotification notification;
    notification.target = request.target;
    // The maker runs once per request, and the notification takes ownership of what it returns. A
    // maker must therefore create a new object each time.
    notification.settings.reset(entry->second.maker());
    notification.implementationName = entry->second.implName;
    publish(notification);
}

FrameFacts factsOf(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const& frame)
{
    FrameFacts facts;
    facts.time = frame->GetTime();
    facts.duration = frame->GetDuration();
    QImage const image = frameToQImage(frame, Qt::black);
    facts.width = image.width();
    facts.height = image.height();
    // Leaves the counter unreadable and the brightness 0; there are no pixels to look at below.
    if (image.isNull())
        return facts;
    int const bytesPerPixel = image.depth() / 8;
    facts.counter = ReadFrameCounter(image.constBits(), image.width(), image.height(),
                                     static_cast<int>(image.bytesPerLine()), bytesPerPixel);
    double sum = 0;
    int count = 0;
    // For a height of 120 this covers rows 60 to 119. Only the first byte of each pixel is added,
    // so a width of 160 gives 9600 values.
    for (int y = image.height() / 2; y < image.height(); ++y) {
        std::uint8_t const* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, ++count)
            sum += row[x * bytesPerPixel];
    }
    facts.lowerBrightness = count == 0 ? 0 : sum / count;
    return facts;
}

std::vector<FrameFacts> readAllFrames(Zanvel::Proc::IStreamVideo& stream)
{
    std::vector<FrameFacts> frames;
    while (boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame = stream.Read())
        frames.push_back(factsOf(frame));
    return frames;
}

FrameFacts frameAt(Zanvel::Proc::IStreamVideo& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream.Read();
    // Without a frame the defaults come back, with width 0 and an unreadable counter, so the
    // caller's comparison fails instead of a null frame being dereferenced.
    return frame ? factsOf(frame) : FrameFacts();
}
