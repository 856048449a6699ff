/*
 * Tests the export transcoder from its first checks to the finished file. The first tests call
 * initialize on a hand-made composition and look at the refusals, the derived frame and the
 * derived sound. A second group offers streams by hand to observe when the export starts. The
 * end-to-end tests build a real timeline, export it through presets, then probe and decode the
 * result. Presets are chosen through the settings and read from the folder in PELORIN_RESOURCES,
 * so an override of that folder has to be in place before a preset is selected.
 */
#include "ExportTestResources.h"
#include "FilesTestSupport.h"
#include "MediaProbe.h"

#include "Export/PresetProvider.h"
#include "Export/Transcoder.h"
#include "Media/FrameToImage.h"
#include "Settings/Settings.h"

#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/DecodingStreamAudio.h"
#include "Zanvel/Proc/DecodingStreamVideo.h"
#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/Proc/PolicyDefault.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace TimelineFilesTest;
using Zanvel::Core::Property;

// A provider with the preset of that identifier selected, in the presets of the current
// resources folder.
struct SelectedPreset
{
    // The tag and identifier go into the settings first, because attaching the combo box is the
    // step that makes the provider pick its preset from them. The settings are shared by the
    // program, so the last SelectedPreset created decides what they hold.
    explicit SelectedPreset(std::string const& tag, std::string const& id)
    {
        Settings::setLastUsedPresetGroup(tag);
        Settings::setLastUsedPresetId(id);
        provider.setComboBox(&box);
    }

    Export::PresetProvider provider;
    QComboBox box;
};

// A composition with output formats but no engine behind it: enough for the checks and the
// formats that initialize derives.
struct BareComposition
{
    // The composition points at the two sibling members. A copy of the composition alone, as the
    // refusal test makes, still uses this object's video and audio, so this object has to outlive
    // the copy. Copying the whole struct would leave the new composition pointing into the old
    // one.
    BareComposition()
    {
        video.width = 640;
        video.height = 360;
        video.frameRateN = 25;
        video.frameRateD = 1;
        audio.sampleRate = 32000;
        audio.channelLayout = Zanvel::Conf::CH_LAYOUT_MONO;
        composition.video = &video;
        composition.audio = &audio;
    }

    Media::Video video;
    Media::Audio audio;
    Composition::Object composition;
};

TEST(TranscoderInitialize, RefusesMissingPartsInOrder)
{
    SelectedPreset selected("Video", "MP4 H.264 AAC - Project Frame");
    BareComposition bare;
    Composition::Object withoutVideo = bare.composition;
    withoutVideo.video = nullptr;
    Composition::Object withoutAudio = bare.composition;
    withoutAudio.audio = nullptr;
    // The first two cases also lack a provider, yet expect the complaint about the composition or
    // the video, which fixes the order of the checks. The audio case passes a real provider, so it
    // shows only that missing sound is refused.
    struct Case
    {
        Composition::Object const* composition;
        Export::PresetProvider* provider;
        QString error;
    } const cases[] = {
        {nullptr, nullptr, "No composition provided"},
        {&withoutVideo, nullptr, "No video provided"},
        {&withoutAudio, &selected.provider, "No audio provided"},
        {&bare.composition, nullptr, "No export preset provided"},
    };
    for (Case const& sample : cases)
    {
        Export::Transcoder transcoder;
        QString error;
        EXPECT_FALSE(transcoder.initialize({sample.composition, "/tmp/never.mp4", sample.provider}, error));
        EXPECT_EQ(error, sample.error);
        // A refused transcoder must not ask for streams, or a provider would prepare some for an
        // export that cannot start.
        EXPECT_FALSE(transcoder.videoNeeded());
        EXPECT_FALSE(transcoder.audioNeeded());
    }
}

// Builds a node with one integer child per pair; an empty list gives a node without children.
Property child(std::string const& name, std::vector<std::pair<std::string, long long>> const& values)
{
    Property tree(name);
    for (auto const& [key, value] : values)
        Zanvel::Conf::SetChild(tree, key).SetInt(value);
    return tree;
}

Property stringChild(std::string const& name, std::string const& value)
{
    Property tree(name);
    tree.SetString(value);
    return tree;
}

// A test preset of the tag "Test" with a video stream resized as given, or no stream at all.
Property testPreset(std::string const& id, std::vector<std::pair<std::string, long long>> const& resize, bool withStream)
{
    // Mirrors the layout of a preset in the preset file: identifier, tags, container and a list of
    // streams. The tag is an unnamed child because it is a list element, not a keyed value.
    Property preset;
    preset.AddChild(stringChild("id", id));
    Property tags("tags");
    tags.AddChild(stringChild("", "Test"));
    preset.AddChild(tags);
    Property format("Format");
    format.AddChild(stringChild("container", "mp4"));
    preset.AddChild(format);
    Property streams("streams");
    // The array type is set explicitly, so the node is still marked as a list when no stream is
    // added to it.
    streams.SetArrayType();
    if (withStream)
    {
        Property stream;
        stream.AddChild(stringChild("type", "video"));
        Property codec("FilterVideoCodec");
        codec.AddChild(stringChild("codecId", "h264"));
        stream.AddChild(codec);
        stream.AddChild(child("FilterResize", resize));
        // 30 frames per second differs from the 25 of the bare composition, so a test that reads
        // 30 knows the rate came from the preset.
        Property rate("FilterFrameRate");
        rate.AddChild(child("fps", {{"num", 30}, {"den", 1}}));
        stream.AddChild(rate);
        streams.AddChild(stream);
    }
    preset.AddChild(streams);
    return preset;
}

class TranscoderWithTestPresets : public testing::Test
{
protected:
    // Writes one preset without streams, one with resize type 0, for which the project's own frame
    // is expected, and five with type 4 that differ only in the fit method. The order file gets an
    // empty tree. The files are written after the override took effect, which is early enough
    // because providers are created later, in the test bodies.
    void SetUp() override
    {
        Property presets("presets");
        presets.SetArrayType();
        presets.AddChild(testPreset("No Streams", {}, false));
        presets.AddChild(testPreset("Project", {{"type", 0}}, true));
        for (int method = 1; method <= 5; ++method)
            presets.AddChild(testPreset("Method " + std::to_string(method),
                                        {{"type", 4}, {"method", method}, {"width", 320}, {"height", 240}}, true));
        writePresetFiles(folder.path(), presets, Property("order"));
    }

    QTemporaryDir folder;
    // Declared after the folder on purpose. It is constructed once the folder has a path and
    // destroyed first, so the variable is back on the shared resources before the folder is
    // deleted.
    ResourcesOverride resources{folder.path()};
};

TEST_F(TranscoderWithTestPresets, APresetWithNeitherStreamIsRefused)
{
    SelectedPreset selected("Test", "No Streams");
    BareComposition bare;
    Export::Transcoder transcoder;
    QString error;
    EXPECT_FALSE(transcoder.initialize({&bare.composition, "/tmp/never.mp4", &selected.provider}, error));
    EXPECT_EQ(error, "Conversion error. Invalid preset settings: no streams are suitable for the specified preset.");
}

// The export frame of a 640x360 project by each resize of a 320x240 preset.
TEST_F(TranscoderWithTestPresets, FitMethodsGiveTheFrameAndResizeMode)
{
    // Fitting 640x360 into 320x240 takes the smaller of 320/640 = 0.5 and 240/360 = 0.67, which
    // gives 320x180. Methods 2 and 5 are expected to shrink the export frame to that size. Methods
    // 1, 3 and 4 keep 320x240 and differ in how the picture fills it: stretched, letterboxed or
    // cropped.
    struct Case
    {
        std::string preset;
        int width;
        int height;
        int resizeMode;
    } const cases[] = {
        {"Project", 640, 360, Media::Video::Letterbox},   {"Method 1", 320, 240, Media::Video::Stretch},
        {"Method 2", 320, 180, Media::Video::Letterbox},  {"Method 3", 320, 240, Media::Video::Letterbox},
        {"Method 4", 320, 240, Media::Video::Crop},       {"Method 5", 320, 180, Media::Video::Letterbox},
    };
    for (Case const& sample : cases)
    {
        // Built anew for each case, since the settings have to be written before a provider is
        // attached to its box.
        SelectedPreset selected("Test", sample.preset);
        BareComposition bare;
        Export::Transcoder transcoder;
        QString error;
        ASSERT_TRUE(transcoder.initialize({&bare.composition, "/tmp/never.mp4", &selected.provider}, error)) << sample.preset;
        Media::Video const& video = transcoder.exportVideo();
        EXPECT_EQ(video.width, sample.width) << sample.preset;
        EXPECT_EQ(video.height, sample.height) << sample.preset;
        EXPECT_EQ(video.resizeMode, sample.resizeMode) << sample.preset;
        EXPECT_EQ(video.frameRateN, 30);
        EXPECT_TRUE(video.forExport);
    }
}

TEST(TranscoderInitialize, AnAudioPresetTakesTheProjectsSound)
{
    // The bare composition has 32000 Hz mono, an unusual pair, so finding it in the export format
    // shows that it was taken from the project and not from a common default.
    SelectedPreset selected("Audio", "MP3 - Project Audio");
    BareComposition bare;
    Export::Transcoder transcoder;
    QString error;
    ASSERT_TRUE(transcoder.initialize({&bare.composition, "/tmp/never.mp3", &selected.provider}, error));
    EXPECT_EQ(transcoder.exportAudio().sampleRate, 32000);
    EXPECT_EQ(transcoder.exportAudio().channelLayout, Zanvel::Conf::CH_LAYOUT_MONO);
}

// A stream provider that owns every requested stream record and offers a stream when told.
template <class T, class IStreamT>
class OfferingProvider : public Stream::View<T, IStreamT>
{
public:
    using Record = Stream::Object<T, IStreamT>;

    // Agent is a virtual base, so this most derived class has to initialize it itself; an
    // initializer in the View between them would be ignored.
    OfferingProvider()
        : Message::Details::Agent("OfferingProvider")
    {
        this->owner.adder.subscribe(nullptr);
    }

    void offer(boost::intrusive_ptr<IStreamT> const& stream)
    {
        // The record appears when the transcoder requests a stream, so initialize has to run
        // before an offer. Exactly one is expected because one transcoder asks for one stream of
        // each kind.
        ASSERT_EQ(this->records.size(), 1u);
        // Both changes go through one chain, the stream before the flag, so the record is not
        // marked available without a stream in it.
        typename Message::View<Record>::SetterChain chain(*this, this->records.begin()->first);
        chain->impl = stream;
        chain->isAvailable = true;
    }

    int takenIntoUse = 0;

protected:
    // Counts only the changes to being used, so releasing the stream does not alter the number and
    // a second start would show as 2.
    void isUsing(bool now) override
    {
        if (now)
            ++takenIntoUse;
    }
};

// The start waits for every stream and comes once, in a later pass of the event loop, after
// the burst of changes that made the streams available.
TEST(TranscoderStart, StartsOnceWhenEveryStreamIsThere)
{
    SelectedPreset selected("Video", "MP4 H.264 AAC - Project Frame");
    BareComposition bare;
    OfferingProvider<Media::Video, Zanvel::Proc::IStreamVideo> videos;
    OfferingProvider<Media::Audio, Zanvel::Proc::IStreamAudio> audios;
    QTemporaryDir folder;
    // Declared after the preset, the composition and both providers, so it is destroyed before the
    // objects it works with.
    Export::Transcoder transcoder;
    int stops = 0;
    QObject::connect(&transcoder, &Export::Transcoder::stopped, &transcoder, [&stops] { ++stops; });
    QString error;
    ASSERT_TRUE(transcoder.initialize({&bare.composition, folder.filePath("short.mp4"), &selected.provider}, error));
    ASSERT_TRUE(transcoder.videoNeeded());
    ASSERT_TRUE(transcoder.audioNeeded());

    // Both offers read the same clip: stream 0 is its picture and stream 1 its sound.
    std::string const clip = SharedTestMedia("short.mp4");
    videos.offer(Zanvel::Proc::DecodingStreamVideo::Open(clip, 0));
    // The event loop must run here. A start is deferred to a later pass, so without pumping the
    // count would be 0 even if the transcoder did not wait for the sound.
    pumpAWhile();
    EXPECT_EQ(videos.takenIntoUse, 0) << "the sound is not there yet";
    audios.offer(Zanvel::Proc::DecodingStreamAudio::Open(clip, 1));
    // Here the loop is deliberately not run between the offer and the check. A count of 1 would
    // mean that the start happened inside the offer call itself.
    EXPECT_EQ(audios.takenIntoUse, 0) << "no start inside the change notifications";
    ASSERT_TRUE(waitUntil([&stops] { return stops > 0; }));
    // Leaves time for a mistaken second start to show up before the counts are compared with 1.
    pumpAWhile();
    EXPECT_EQ(videos.takenIntoUse, 1);
    EXPECT_EQ(audios.takenIntoUse, 1);
    EXPECT_EQ(ProbeMediaFile(folder.filePath("short.mp4").toStdString()).streams.size(), 2u);
}

// What a test reads off one exported frame.
struct Picture
{
    // These values mean that nothing was read. An average of bytes cannot be negative, so a
    // missing frame fails the lower bounds on red instead of passing as black.
    int counter = kFrameCounterUnreadable;
    double red = -1;
    double green = -1;
};

// Takes the time in microseconds, which is why callers multiply their milliseconds by 1000. The
// seek is requested and carried out before the read, so pictures can be taken in any order from
// one stream. Without a frame the default Picture is returned.
Picture pictureAt(Zanvel::Proc::IStreamVideo& stream, long long time)
{
    stream.RequestSeek(time, nullptr);
    stream.DoSeek();
    Picture picture;
    boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream.Read();
    if (!frame)
        return picture;
    // RGB888 has three bytes per pixel, the step passed to the counter reader and used in the sums
    // below. Rows may be padded, so the reader also gets bytesPerLine and the loop asks for each
    // scan line.
    QImage const image = frameToQImage(frame, Qt::black).convertToFormat(QImage::Format_RGB888);
    picture.counter = ReadFrameCounter(image.constBits(), image.width(), image.height(),
                                       static_cast<int>(image.bytesPerLine()), 3);
    double sums[2] = {0, 0};
    int count = 0;
    // Averages the lower half of the image without an eighth at either side. For 640x360 that is
    // rows 180 to 359 and columns 80 to 559, or 86400 pixels. An average hides the small
    // differences that lossy encoding makes in single pixels. Blue is left out because the tests
    // compare only red and green.
    for (int y = image.height() / 2; y < image.height(); ++y)
    {
        std::uint8_t const* row = image.constScanLine(y);
        for (int x = image.width() / 8; x < image.width() * 7 / 8; ++x, ++count)
        {
            sums[0] += row[x * 3];
            sums[1] += row[x * 3 + 1];
        }
    }
    picture.red = sums[0] / count;
    picture.green = sums[1] / count;
    return picture;
}

// A timeline of a counted video, a red photo after it with a 1 s dissolve, a photo showing the
// counter 7 after that and music under them, exported through the transcoder.
class ExportEndToEndTest : public TimelineFilesFixture
{
protected:
    // The waits count clips, not files: the video brings its picture and its sound, so two files
    // make 3 clips, the second photo makes 4 and the music 5. Waiting lets one group of additions
    // land before the next is made, which keeps the pictures in the order that the time arithmetic
    // of the tests relies on.
    void SetUp() override
    {
        user.addFile(media.holiday, -1);
        user.addFile(media.photo, -1);
        ASSERT_TRUE(waitForClips(3));
        user.addFile(GeneratedMedia::path("seven.png"), -1);
        ASSERT_TRUE(waitForClips(4));
        user.addFile(media.music, 0);
        ASSERT_TRUE(waitForClips(5));
        std::vector<Placed> const pictures = clipsOn(*timeline, Timeline::VideoTrack);
        ASSERT_EQ(pictures.size(), 3u);
        videoLength = pictures[0].timing.duration;
        user.addTransition(pictures[0].clip, 1000);
        // Each photo lasts 4000 ms and the dissolve overlaps the video by 1000 ms. With a video of
        // 6000 ms the red photo covers 5000 to 9000, the counted photo 9000 to 13000, and the end
        // is 13000.
        end = videoLength - 1000 + 4000 + 4000;
        // The composition follows the edits with a delay. Its range reaching the computed end
        // shows that the transition and all clips are in it.
        ASSERT_TRUE(waitUntil([this] {
            return timeline->composition != nullptr && timeline->composition->range->to == end;
        }));
        pumpAWhile();
    }

    // Runs the export to its end; the failure texts it reported.
    QStringList exportBy(std::string const& tag, std::string const& preset, QString const& path)
    {
        // Has to outlive the transcoder, which is given a pointer to its provider; the order of
        // declaration ensures that.
        SelectedPreset selected(tag, preset);
        QStringList failures;
        int stops = 0;
        int starts = 0;
        Export::Transcoder transcoder;
        QObject::connect(&transcoder, &Export::Transcoder::failed, &transcoder,
                         [&failures](QString const& text) { failures << text; });
        QObject::connect(&transcoder, &Export::Transcoder::stopped, &transcoder, [&stops] { ++stops; });
        QObject::connect(&transcoder, &Export::Transcoder::started, &transcoder, [&starts] { ++starts; });
        QString error;
        // EXPECT is used instead of ASSERT because the fatal form returns without a value and does
        // not compile in a function that returns a list.
        EXPECT_TRUE(transcoder.initialize({timeline->composition, path, &selected.provider}, error)) << error.toStdString();
        EXPECT_TRUE(waitUntil([&stops] { return stops > 0; }));
        pumpAWhile();
        EXPECT_EQ(stops, 1);
        // An upper bound, not an equality, because the test with a disabled encoder also comes
        // through here and its export may stop without having started.
        EXPECT_LE(starts, 1) << "one start for the burst of stream changes";
        return failures;
    }

    QTemporaryDir folder;
    long long videoLength = 0;
    long long end = 0;
};

TEST_F(ExportEndToEndTest, Mp4OfTheProjectFrameHoldsTheTimeline)
{
    QString const path = folder.filePath("holiday.mp4");
    ASSERT_TRUE(exportBy("Video", "MP4 H.264 AAC - Project Frame", path).isEmpty());
    ProbedFile const file = ProbeMediaFile(path.toStdString());
    ASSERT_TRUE(file.opened);
    ProbedStream const* video = file.find("video");
    ProbedStream const* audio = file.find("audio");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(video->codec, "h264");
    EXPECT_EQ(video->width, kFrameWidth);
    EXPECT_EQ(video->height, kFrameHeight);
    EXPECT_NEAR(video->frameRate, kFrameRate, 0.01);
    // One frame of tolerance for the picture. The sound gets 0.05 s, since audio codecs work in
    // blocks of samples that need not end exactly where the timeline does.
    EXPECT_NEAR(video->seconds, end / 1000.0, 1.0 / kFrameRate);
    EXPECT_EQ(audio->codec, "aac");
    EXPECT_EQ(audio->sampleRate, kSampleRate);
    EXPECT_NEAR(audio->seconds, end / 1000.0, 0.05);
    // The exact listing also shows that the export left no temporary file beside its result.
    EXPECT_EQ(FilesIn(folder.path().toStdString()), std::vector<std::string>{"holiday.mp4"});

    auto const frames = Zanvel::Proc::DecodingStreamVideo::Open(path.toStdString(), 0);
    // The counter starts at 0, so the frame one second in carries the number kFrameRate.
    EXPECT_EQ(pictureAt(*frames, 1000 * 1000).counter, kFrameRate) << "one second into the video";
    // Compares three moments: the video alone, the middle of the dissolve and the red photo alone.
    // Halfway, both pictures contribute about half. If the video's green averaged 120 and the
    // photo's 0, the mix would be near 60, between the bounds 36 and 96. The upper bound fails if
    // the photo is missing from the mix, the lower one if the video is.
    Picture const ofVideo = pictureAt(*frames, 400 * 1000);
    Picture const dissolved = pictureAt(*frames, (videoLength - 500) * 1000);
    Picture const ofPhoto = pictureAt(*frames, (videoLength + 1500) * 1000);
    EXPECT_GT(ofPhoto.red, 180);
    EXPECT_LT(ofPhoto.green, 60);
    EXPECT_GT(dissolved.red, ofVideo.red + 30) << "the photo shows through";
    EXPECT_GT(dissolved.green, 0.3 * ofVideo.green) << "the video still shows";
    EXPECT_LT(dissolved.green, 0.8 * ofVideo.green);
    // Two seconds before the end is the middle of the last photo, well away from its edges.
    EXPECT_EQ(pictureAt(*frames, (end - 2000) * 1000).counter, 7) << "the counted photo";
}

TEST_F(ExportEndToEndTest, AviOfAFixedFrameIsResizedAndResampled)
{
    QString const path = folder.filePath("holiday.avi");
    ASSERT_TRUE(exportBy("Video", "AVI MPEG-4 MP3 - 640x480", path).isEmpty());
    ProbedFile const file = ProbeMediaFile(path.toStdString());
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.container, "avi");
    ProbedStream const* video = file.find("video");
    ProbedStream const* audio = file.find("audio");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(video->codec, "mpeg4");
    EXPECT_EQ(video->width, 640);
    EXPECT_EQ(video->height, 480);
    // One packet per frame at 25 frames per second: an end of 13000 ms gives 325. The count
    // catches dropped or doubled frames that a duration check could let through.
    EXPECT_EQ(video->packets, static_cast<int>(end * 25 / 1000));
    EXPECT_EQ(audio->codec, "mp3");
    EXPECT_EQ(audio->sampleRate, 44100);
    auto const frames = Zanvel::Proc::DecodingStreamVideo::Open(path.toStdString(), 0);
    EXPECT_EQ(pictureAt(*frames, 2000 * 1000).counter, 2 * kFrameRate);
}

// The document type in a Matroska file's header: "matroska" or "webm".
std::string matroskaDocType(QString const& path)
{
    // The document type stands in the header at the very start of the file, so 64 bytes are
    // enough. An empty string means that the file could not be opened or that neither name was
    // found, and it fails the caller's comparison.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray const header = file.read(64);
    for (char const* type : {"webm", "matroska"})
    {
        if (header.contains(type))
            return type;
    }
    return {};
}

// Copies the shipped presets into `folder` with the WebM preset's frame made `width` x
// `height`, so that its VP9 encoding stays short.
void writeShippedPresetsWithWebMFrame(QString const& folder, int width, int height)
{
    // The source is the shared folder, asked for directly, so the result does not depend on an
    // override. The target should hold no preset files yet, because QFile::copy does not replace
    // an existing file.
    QDir const shipped(exportTestResources());
    QFile::copy(shipped.filePath("PresetsOrder-utf8-framewell.json"), QDir(folder).filePath("PresetsOrder-utf8-framewell.json"));
    QFile source(shipped.filePath("Presets-utf8-framewell.json"));
    // A failed ASSERT leaves only this helper. The calling test records the failure but carries
    // on.
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(source.readAll()).object();
    QJsonArray presets = root["children"].toArray();
    for (QJsonValueRef preset : presets)
    {
        // Edits the preset as text, so the width and height are found without walking the tree.
        // The search strings need the compact form, which puts no space after a colon. Every value
        // of 1280 or 720 in this preset is replaced; other presets are skipped.
        QString text = QString::fromUtf8(QJsonDocument(preset.toObject()).toJson(QJsonDocument::Compact));
        if (!text.contains("\"WebM VP9 Opus - 720p\""))
            continue;
        preset = QJsonDocument::fromJson(text.replace("\"value\":1280", QString("\"value\":%1").arg(width))
                                             .replace("\"value\":720", QString("\"value\":%1").arg(height))
                                             .toUtf8())
                     .object();
    }
    // toArray gave a separate array, so the edited one has to be put back or the written file
    // would keep the old frame.
    root["children"] = presets;
    QFile target(QDir(folder).filePath("Presets-utf8-framewell.json"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(QJsonDocument(root).toJson());
}

// The Matroska kinds: H.264 and AAC in the project's frame, VP9 and Opus resized to a fixed
// frame (the shipped 720p made smaller) at 30 frames per second and 48 kHz stereo.
TEST_F(ExportEndToEndTest, MatroskaAndWebMHoldTheTimeline)
{
    // Declared before the override, so the variable is pointed away from this folder before it is
    // removed. 320x180 keeps the 16:9 shape of the shipped 1280x720, so the timeline is framed as
    // it would be at full size.
    QTemporaryDir presets;
    writeShippedPresetsWithWebMFrame(presets.path(), 320, 180);
    ResourcesOverride resources(presets.path());
    struct Case
    {
        std::string preset;
        QString file;
        std::string docType;
        std::string videoCodec;
        int width;
        int height;
        int rate;
        std::string audioCodec;
    } const cases[] = {
        {"Matroska H.264 AAC - Project Frame", "holiday.mkv", "matroska", "h264", kFrameWidth, kFrameHeight, kFrameRate, "aac"},
        {"WebM VP9 Opus - 720p", "holiday.webm", "webm", "vp9", 320, 180, 30, "opus"},
    };
    for (Case const& sample : cases)
    {
        QString const path = folder.filePath(sample.file);
        ASSERT_TRUE(exportBy("Video", sample.preset, path).isEmpty()) << sample.preset;
        EXPECT_EQ(matroskaDocType(path), sample.docType);
        ProbedFile const file = ProbeMediaFile(path.toStdString());
        ASSERT_TRUE(file.opened) << sample.preset;
        ProbedStream const* video = file.find("video");
        ProbedStream const* audio = file.find("audio");
        ASSERT_NE(video, nullptr) << sample.preset;
        ASSERT_NE(audio, nullptr) << sample.preset;
        EXPECT_EQ(video->codec, sample.videoCodec);
        EXPECT_EQ(video->width, sample.width);
        EXPECT_EQ(video->height, sample.height);
        // With an end of 13000 ms, 30 frames per second give 390 packets. The division drops a
        // partial last frame.
        EXPECT_EQ(video->packets, static_cast<int>(end * sample.rate / 1000)) << sample.preset;
        EXPECT_NEAR(video->seconds, end / 1000.0, 1.0 / sample.rate) << sample.preset;
        EXPECT_EQ(audio->codec, sample.audioCodec);
        EXPECT_EQ(audio->sampleRate, kSampleRate);
        EXPECT_EQ(audio->channels, 2);
        EXPECT_NEAR(audio->seconds, end / 1000.0, 0.05) << sample.preset;
        auto const frames = Zanvel::Proc::DecodingStreamVideo::Open(path.toStdString(), 0);
        // The counter belongs to the source video, so two seconds in it reads 2 * kFrameRate
        // whatever the export's own rate is. At 30 frames per second this shows that frames were
        // matched by time and not copied one for one.
        EXPECT_EQ(pictureAt(*frames, 2000 * 1000).counter, 2 * kFrameRate) << sample.preset;
        EXPECT_GT(pictureAt(*frames, (videoLength + 1500) * 1000).red, 180) << sample.preset << ": the red photo";
        EXPECT_EQ(pictureAt(*frames, (end - 2000) * 1000).counter, 7) << sample.preset << ": the counted photo";
    }
    // Both exports write into the same folder, so the list is checked once after the loop and
    // would also reveal leftovers of either.
    EXPECT_EQ(FilesIn(folder.path().toStdString()), (std::vector<std::string>{"holiday.mkv", "holiday.webm"}));
}

TEST_F(ExportEndToEndTest, AnAudioPresetWritesTheSoundAlone)
{
    QString const path = folder.filePath("holiday.mp3");
    ASSERT_TRUE(exportBy("Audio", "MP3 - Project Audio", path).isEmpty());
    ProbedFile const file = ProbeMediaFile(path.toStdString());
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.container, "mp3");
    // Fatal, because the lines below index the first stream. A size of 1 is also what proves that
    // no picture was written.
    ASSERT_EQ(file.streams.size(), 1u);
    EXPECT_EQ(file.streams[0].codec, "mp3");
    EXPECT_EQ(file.streams[0].sampleRate, kSampleRate);
    EXPECT_NEAR(file.streams[0].seconds, end / 1000.0, 0.1);
}

// The transcoder goes while its export runs: the export stops before the transcoder is gone, no
// event reaches it afterwards, and the unfinished file is discarded.
TEST_F(ExportEndToEndTest, DestroyingARunningExportStopsItAndLeavesNoFile)
{
    SelectedPreset selected("Video", "AVI MPEG-4 MP3 - 640x480");
    auto transcoder = std::make_unique<Export::Transcoder>();
    bool progressed = false;
    QObject::connect(transcoder.get(), &Export::Transcoder::progressChanged, transcoder.get(),
                     [&progressed] { progressed = true; });
    // Counted before initialize, which adds the export's video format to the composition; the same
    // number afterwards shows that the destroyed transcoder took its entry out.
    std::size_t const outputs = timeline->composition->videos.size();
    QString error;
    ASSERT_TRUE(transcoder->initialize({timeline->composition, folder.filePath("holiday.avi"), &selected.provider}, error));
    // Waiting for progress makes sure that the export is really running when it is destroyed, not
    // still waiting for its streams.
    ASSERT_TRUE(waitUntil([&progressed] { return progressed; }));
    transcoder.reset();
    // Runs the loop once the transcoder is gone, so that events still queued for it would be
    // delivered now and any late writing would show in the folder.
    pumpAWhile();
    EXPECT_TRUE(FilesIn(folder.path().toStdString()).empty());
    EXPECT_EQ(timeline->composition->videos.size(), outputs) << "the export's format left the composition";
}

TEST_F(ExportEndToEndTest, AnEncoderSwitchedOffFailsWithoutWritingAFile)
{
    // The policy belongs to the program-wide core manager, so it would affect later tests too. It
    // is removed right after the export, before the results are checked.
    Zanvel::Core::CoreManager* const core = Zanvel::Core::CoreManager::Instance();
    Zanvel::Core::CoreManager::PolicyPtr const policy = Zanvel::Proc::PolicyDefault::CreateEncoderPolicy();
    policy->SetDisabled("h264", "libx264", true);
    core->SetEncoderPolicy(policy);
    QString const path = folder.filePath("holiday.mp4");
    QStringList const failures = exportBy("Video", "MP4 H.264 AAC - Project Frame", path);
    core->SetEncoderPolicy(nullptr);
    // The refusal arrives through the failed signal: exportBy expects initialize to succeed, so
    // the missing encoder comes to light only when the export is started.
    EXPECT_EQ(failures, QStringList{"The chosen codec is not supported."});
    EXPECT_TRUE(FilesIn(folder.path().toStdString()).empty());
}

} // namespace
