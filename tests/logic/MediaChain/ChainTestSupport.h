#pragma once

#include "MediaGenerator.h"
#include "SharedTestMedia.h"

#include "Effect/Details/SettingsNotification.h"
#include "Effect/Details/SettingsRequest.h"
#include "Effect/Object.h"
#include "Media/Source.h"
#include "Media/Video.h"

#include "Message/Publisher.h"
#include "Message/Subscriber.h"

#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/IStreamAudio.h"
#include "Zanvel/Proc/IStreamVideo.h"
#include "Zanvel/Proc/SettingsResizer.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

long long constexpr kSecond = 1000000;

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

boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> decodedVideo(std::string const& path);
boost::intrusive_ptr<Zanvel::Proc::IStreamAudio> decodedAudio(std::string const& path);

// The resize settings the composition hands over for a clip of a 160x120 letterboxed output.
Zanvel::Proc::SettingsResizer clipResize(unsigned width = 160, unsigned height = 120);
Media::Video outputFormat(int frameRate = ChainMedia::kFrameRate);

// An effect record of the given kind, as the effect kinds will make them.
std::unique_ptr<Effect::Object> effectOfKind(std::uint32_t typeId);

// Stands in for the effects subsystem's settings factory: answers each settings request with
// the settings its kind is given here and notes the kinds asked for, in order.
class TestSettingsFactory
    : public Message::Subscriber<Effect::Details::SettingsRequest>
    , public Message::Publisher<Effect::Details::SettingsNotification>
{
public:
    using Maker = std::function<Zanvel::Proc::Settings*()>;

    TestSettingsFactory();

    void answer(std::uint32_t typeId, Maker maker, std::string implName = Zanvel::Proc::ImplNames::DEFAULT);
    void notify(Effect::Details::SettingsRequest const& request) override;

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

FrameFacts factsOf(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const& frame);
std::vector<FrameFacts> readAllFrames(Zanvel::Proc::IStreamVideo& stream);
FrameFacts frameAt(Zanvel::Proc::IStreamVideo& stream, long long time);
