#pragma once

// The export benchmarks' slideshow: 15 generated photos of 3000x2000 on a 1080p30 project, 4 s
// each, with a 1 s dissolve between each two (the photos overlap by the dissolve, so the show
// lasts 46 s, 1380 frames) and music under them, and the MP4 preset it is exported by (libx264
// medium crf 23, AAC 192 kbit/s). The timeline comes from the tests' controllers and user, so
// a benchmark that includes this is built with the tests' helpers.

#include "FilesTestSupport.h"
#include "MediaGenerator.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace Bench {

int constexpr kSlidePhotos = 15;
int constexpr kSlidePhotoMs = 4000;
int constexpr kSlideDissolveMs = 1000;
int constexpr kSlideRate = 30;
long long constexpr kSlideShowMs = kSlidePhotos * kSlidePhotoMs - (kSlidePhotos - 1) * kSlideDissolveMs;
int constexpr kSlideFrames = static_cast<int>(kSlideShowMs * kSlideRate / 1000);

// The preset's identifier and its tag.
char const* const kSlidePreset = "Bench";

// Runs the event loop until the condition holds; false after `minutes`. Between checks the loop
// sleeps up to 50 ms while no event comes, as the application's own loop does, so that waiting
// takes no processor time from an export.
template <class Condition>
bool waitLong(Condition condition, int minutes = 2)
{
    QDeadlineTimer const deadline(minutes * 60 * 1000);
    while (!condition())
    {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Writes the preset file "Presets-utf8-framewell.json" into `folder`: the preset "Bench", of
// the project's frame at 30 frames per second, and after it `furtherPresets` (preset objects,
// comma separated), all under the tag "Bench".
inline bool writeSlidePresetFile(QString const& folder, char const* furtherPresets = nullptr)
{
    char const* const bench = R"({"name":"","children":[
{"name":"id","value":"Bench"},{"name":"tags","array":true,"children":[{"name":"","value":"Bench"}]},
{"name":"Format","children":[{"name":"container","value":"mp4"}]},
{"name":"streams","array":true,"children":[
 {"name":"","children":[{"name":"type","value":"video"},
  {"name":"FilterVideoCodec","children":[{"name":"codecId","value":"h264"},{"name":"bitrateMode","value":"vbr"},
   {"name":"encoderOptions","children":[{"name":"preset","value":"medium"},{"name":"crf","value":"23"}]}]},
  {"name":"FilterResize","children":[{"name":"type","value":0}]},
  {"name":"FilterFrameRate","children":[{"name":"fps","children":[{"name":"num","value":30},{"name":"den","value":1}]}]}]},
 {"name":"","children":[{"name":"type","value":"audio"},
  {"name":"FilterAudioCodec","children":[{"name":"codecId","value":"aac"},{"name":"bitrateMode","value":"cbr"},{"name":"bitrate","value":192000}]},
  {"name":"FilterResample","children":[{"name":"Resample","children":[{"name":"layout","value":"stereo"},{"name":"sampleRate","value":48000}]}]}]}
]}]})";
    QByteArray presets = QByteArray(R"({"name":"presets","array":true,"children":[)") + bench;
    if (furtherPresets != nullptr)
        presets += QByteArray(",") + furtherPresets;
    presets += "]}";
    QFile file(folder + "/Presets-utf8-framewell.json");
    return file.open(QIODevice::WriteOnly) && file.write(presets) == presets.size();
}

struct SlideshowMedia
{
    std::vector<QString> photos;
    QString music;
};

// The photos (each a different picture) and a tone as long as the show, in `folder`.
inline SlideshowMedia writeSlideshowMedia(std::string const& folder)
{
    MediaGenerator const generator(folder);
    SlideshowMedia media;
    for (int index = 0; index < kSlidePhotos; ++index)
    {
        std::string const name = "photo" + std::to_string(index) + ".jpg";
        media.photos.push_back(QString::fromStdString(generator.WriteImage(name, ImageFormat::Jpeg, 3000, 2000, index * 100)));
    }
    ToneSpec tone;
    tone.toneHz = 440;
    media.music = QString::fromStdString(generator.WriteWav("music.wav", kSlideShowMs / 1000.0, tone));
    return media;
}

// A timeline user whose project is 1080p at 30 frames per second, with 48 kHz stereo sound.
class SlideshowUser : public TimelineFilesTest::TimelineUser
{
public:
    Timeline::Object const* addFullHdTimeline()
    {
        Timeline::Object const* const added = addTimeline();
        Message::View<Timeline::Object>::SetterChain chain(*this, added);
        Media::Video& video = *chain;
        video.width = 1920;
        video.height = 1080;
        video.frameRateN = kSlideRate;
        video.frameRateD = 1;
        return added;
    }

    // Places the photos, the dissolves and the music; says what went wrong and gives false when
    // the show does not come together within a few minutes.
    bool buildSlideshow(Timeline::Object const& timeline, SlideshowMedia const& media)
    {
        using TimelineFilesTest::clipsOn;
        for (QString const& photo : media.photos)
            addFile(photo, -1);
        if (!waitLong([&] { return timeline.clips.size() == static_cast<std::size_t>(kSlidePhotos); }))
        {
            std::printf("The photos did not arrive on the timeline: %zu clips.\n", timeline.clips.size());
            return false;
        }
        std::vector<TimelineFilesTest::Placed> const pictures = clipsOn(timeline, Timeline::VideoTrack);
        for (std::size_t index = 0; index + 1 < pictures.size(); ++index)
            addTransition(pictures[index].clip, kSlideDissolveMs);
        // A dissolve lengthens its photos by half of it; each photo is brought back to its 4 s,
        // so that neighbours overlap by the dissolve.
        edit([&pictures](Timeline::Object& content) {
            for (TimelineFilesTest::Placed const& placed : pictures)
                content.clips.at(placed.clip).duration = kSlidePhotoMs;
        });
        addFile(media.music, 0);
        bool const built = waitLong([&] {
            return timeline.clips.size() == static_cast<std::size_t>(kSlidePhotos + 1) && timeline.composition != nullptr
                   && timeline.composition->range->to == kSlideShowMs;
        });
        if (!built)
        {
            std::printf("The slideshow did not come together: %zu clips, %lld ms\n", timeline.clips.size(),
                        timeline.composition != nullptr ? timeline.composition->range->to : -1LL);
            for (TimelineFilesTest::Placed const& placed : clipsOn(timeline, Timeline::VideoTrack))
                std::printf("  picture at %lld for %lld, dissolve %lld\n", placed.timing.timestamp, placed.timing.duration,
                            placed.timing.transitionDuration);
        }
        return built;
    }
};

} // namespace Bench
