#pragma once

#include "MediaGenerator.h"
#include "SharedTestMedia.h"

#include "Effect/Details/SettingsNotification.h"
#include "Effect/Details/SettingsRequest.h"
#include "Effect/Object.h"
#include "Media/FrameToImage.h"
#include "Media/Source.h"
#include "Media/Video.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsResizer.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The media files of the chain tests, made once per build (tests/media).
struct ChainMedia
{
    static int constexpr kFrameRate = 25;
    static int constexpr kFrameCount = 150; // 6 s
    static long long constexpr kFrameDuration = 1000000 / kFrameRate;
    static int constexpr kSampleRate = 48000;

    static ChainMedia const& Get()
    {
        static ChainMedia const media;
        return media;
    }

    std::string video = SharedTestMedia("six_seconds.mp4"); // 320x240, no sound
    std::string png = SharedTestMedia("seven.png");         // 64x48, numbered 7
    std::string wav = SharedTestMedia("tone_440_5s.wav");   // 5 s of 440 Hz, stereo s16 at 48 kHz
};

inline boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> decodedVideo(std::string const& path)
{
    return Zanvel::Proc::DecodingStreamVideo::Open(path, 0);
}

inline boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> decodedAudio(std::string const& path)
{
    return Zanvel::Proc::DecodingStreamAudio::Open(path, 0);
}

// The resize settings the composition hands over for a clip of a 160x120 letterboxed output.
inline Zanvel::Proc::SettingsResizer clipResize(unsigned width = 160, unsigned height = 120)
{
    Zanvel::Proc::SettingsResizer settings;
    settings.SetAlignment(4);
    settings.SetResizeMode(3);
    settings.SetOutputWidth(width);
    settings.SetOutputHeight(height);
    settings.SetAlgorithm(0);
    return settings;
}

inline Media::Video outputFormat(int frameRate = ChainMedia::kFrameRate)
{
    Media::Video format;
    format.width = 160;
    format.height = 120;
    format.frameRateN = frameRate;
    format.frameRateD = 1;
    return format;
}

// An effect record of the given kind, as the effect kinds will make them.
inline std::unique_ptr<Effect::Object> effectOfKind(std::uint32_t typeId)
{
    auto effect = std::make_unique<Effect::Object>();
    effect->id = typeId;
    effect->uniqueId = typeId;
    return effect;
}

// Stands in for the effects subsystem's settings factory: answers each settings request with
// the settings its kind is given here and notes the kinds asked for, in order.
class TestSettingsFactory
    : public Message::Subscriber<Effect::Details::SettingsRequest>
    , public Message::Publisher<Effect::Details::SettingsNotification>
{
public:
    using Maker = std::function<Zanvel::Proc::Settings*()>;

    TestSettingsFactory()
        : Message::Details::Agent("TestSettingsFactory")
    {
        subscribe(nullptr);
    }

    void answer(std::uint32_t typeId, Maker maker, std::string implName = Zanvel::Proc::ImplNames::DEFAULT)
    {
        makers_[typeId] = {std::move(maker), std::move(implName)};
    }

    void notify(Effect::Details::SettingsRequest const& request) override
    {
        requested.push_back(request.target->id);
        auto const entry = makers_.find(request.target->id);
        if (entry == makers_.end())
            return;
        Effect::Details::SettingsNotification notification;
        notification.target = request.target;
        notification.settings = entry->second.maker();
        notification.implementationName = entry->second.implName;
        publish(notification);
    }

    std::vector<std::uint32_t> requested;

private:
    struct Answer
    {
        Maker maker;
        std::string implName;
    };
    std::map<std::uint32_t, Answer> makers_;
};

// What a test reads off one frame of a chain.
struct FrameFacts
{
    long long time = 0;
    long long duration = 0;
    int counter = kFrameCounterUnreadable;
    int width = 0;
    int height = 0;
    // The mean of the first colour channel over the lower half, below the counter blocks.
    double lowerBrightness = 0;
};

inline FrameFacts factsOf(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const& frame)
{
    FrameFacts facts;
    facts.time = frame->GetTime();
    facts.duration = frame->GetDuration();
    QImage const image = frameToQImage(frame, Qt::black);
    facts.width = image.width();
    facts.height = image.height();
    if (image.isNull())
        return facts;
    int const bytesPerPixel = image.depth() / 8;
    facts.counter = ReadFrameCounter(image.constBits(), image.width(), image.height(),
                                     static_cast<int>(image.bytesPerLine()), bytesPerPixel);
    double sum = 0;
    int count = 0;
    for (int y = image.height() / 2; y < image.height(); ++y) {
        std::uint8_t const* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, ++count)
            sum += row[x * bytesPerPixel];
    }
    facts.lowerBrightness = count == 0 ? 0 : sum / count;
    return facts;
}

inline std::vector<FrameFacts> readAllFrames(Zanvel::Proc::IStreamVideo& stream)
{
    std::vector<FrameFacts> frames;
    while (boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame = stream.Read())
        frames.push_back(factsOf(frame));
    return frames;
}

inline FrameFacts frameAt(Zanvel::Proc::IStreamVideo& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream.Read();
    return frame ? factsOf(frame) : FrameFacts();
}
