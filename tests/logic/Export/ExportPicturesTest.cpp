#include "AnnouncedImages.h"
#include "FilesTestSupport.h"

#include "Composition/Object.h"
#include "Composition/Range.h"
#include "Export/PresetProvider.h"
#include "Export/Transcoder.h"
#include "Settings/Settings.h"
#include "Stream/View.h"

#include "Zanvel/Proc/IDataVideo.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QComboBox>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace TimelineFilesTest;

using Rgb = std::array<double, 3>;

// A picture as Debian's FFmpeg command line decodes it into RGB.
struct Decoded
{
    int width = 0;
    int height = 0;
    QByteArray rgb;

    Rgb at(int x, int y) const
    {
        auto const* const pixel = reinterpret_cast<unsigned char const*>(rgb.constData()) + (y * width + x) * 3;
        return {double(pixel[0]), double(pixel[1]), double(pixel[2])};
    }

    // The mean colour of the square of `side` pixels around (x, y).
    Rgb around(int x, int y, int side) const
    {
        Rgb sum{};
        for (int row = y - side / 2; row < y + side / 2; ++row) {
            for (int column = x - side / 2; column < x + side / 2; ++column) {
                Rgb const pixel = at(column, row);
                for (std::size_t channel = 0; channel < 3; ++channel)
                    sum[channel] += pixel[channel] / (side * side);
            }
        }
        return sum;
    }

    // The brightest channel of the mean colour of one column.
    double columnBrightness(int x) const
    {
        Rgb sum{};
        for (int y = 0; y < height; ++y) {
            Rgb const pixel = at(x, y);
            for (std::size_t channel = 0; channel < 3; ++channel)
                sum[channel] += pixel[channel] / height;
        }
        return *std::max_element(sum.begin(), sum.end());
    }
};

QByteArray run(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// The frame shown at `seconds` (0 for the first frame, or a picture's one), as `width` x
// `height`: the file's own size, or the size FFmpeg's scaler is to make of it.
Decoded decode(QString const& path, double seconds, int width, int height)
{
    Decoded picture{width, height, {}};
    picture.rgb = run(PELORIN_FFMPEG, {"-v", "error", "-nostdin", "-i", path, "-ss", QString::number(seconds),
                                       "-frames:v", "1", "-vf", QString("scale=%1:%2").arg(width).arg(height), "-f",
                                       "rawvideo", "-pix_fmt", "rgb24", "-"});
    EXPECT_EQ(picture.rgb.size(), width * height * 3) << path.toStdString();
    picture.rgb.resize(width * height * 3);
    return picture;
}

// The colour tags of the first video stream, as ffprobe names them.
QString colourTagsOf(QString const& path)
{
    return QString::fromUtf8(run(PELORIN_FFPROBE, {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                   "stream=color_range,color_space,color_transfer,color_primaries",
                                                   "-of", "compact=p=0:nk=1", path}))
        .trimmed();
}

// How much the rows of a picture alternate, as woven fields of a moving edge make them: the
// mean, over the green of the middle rows, of each pixel's distance from the mean of the pixels
// above and below it.
template <class Green>
double combingOf(Green green, int width, int height)
{
    int const first = height / 2 - 100;
    int const last = height / 2 + 100;
    double sum = 0;
    for (int y = first; y < last; ++y) {
        for (int x = 0; x < width; ++x)
            sum += std::abs(2 * green(x, y) - green(x, y - 1) - green(x, y + 1)) / 2.0;
    }
    return sum / (static_cast<double>(width) * (last - first));
}

// How wide the edges of a white bar over black are in row `y`: the pixels neither dark nor
// bright, which fields blended into one another make many of.
template <class Green>
int greyPixels(Green green, int width, int y)
{
    int grey = 0;
    for (int x = 0; x < width; ++x)
        grey += green(x, y) > 64 && green(x, y) < 192 ? 1 : 0;
    return grey;
}

// What the player does to show a composition: it asks for the stream of the composition's
// picture, takes it into use and reads it.
class PlayedPictures : public Stream::View<Media::Video, Zanvel::Proc::IStreamVideo>
{
public:
    using Record = Stream::Object<Media::Video, Zanvel::Proc::IStreamVideo>;

    explicit PlayedPictures(Media::Video const* output)
        : Message::Details::Agent("PlayedPictures")
        , record(new Record)
    {
        record->source = output;
        doAdd(record.get(), false);
    }

    ~PlayedPictures() override
    {
        if (streamIsObserved(record.get()))
            doRemove(record.get());
    }

    Zanvel::Proc::IStreamVideo* stream()
    {
        if (!record->isAvailable || !record->impl)
            return nullptr;
        if (!record->isUsing) {
            SetterChain chain(*this, record.get());
            chain->isUsing = true;
        }
        return record->impl.get();
    }

    std::unique_ptr<Record> record;
};

double distance(Rgb const& a, Rgb const& b)
{
    double largest = 0;
    for (std::size_t channel = 0; channel < 3; ++channel)
        largest = std::max(largest, std::abs(a[channel] - b[channel]));
    return largest;
}

// A source and the picture it makes in a frame of 720 rows.
struct Source
{
    char const* name;
    int width;
    int height;
    int widthAt720;
};

// Flat-colour photos from libjpeg and ImageMagick and a PNG, each leaving bars beside it, at
// widths that are (960) and are not (1012, 1002) multiples of 8, and limited-range BT.709 video
// that fills the frame.
Source const kSources[] = {
    {"colour_cjpeg.jpg", 1600, 1200, 960},
    {"colour_magick.jpg", 1012, 720, 1012},
    {"colour_yellow.png", 1002, 720, 1002},
    {"colour_bt709.mp4", 1280, 720, 1280},
};

class ExportPicturesTest : public TimelineFilesFixture
{
protected:
    // The files one after the other in a project of `width` x `height`; the clips by start.
    std::vector<Placed> place(int width, int height, std::vector<char const*> const& names)
    {
        user.edit([width, height](Timeline::Object& content) {
            content.width = width;
            content.height = height;
        });
        std::size_t clips = 0;
        for (char const* name : names) {
            user.addFile(GeneratedMedia::path(name), -1);
            EXPECT_TRUE(waitUntil([this, &clips] { return timeline->clips.size() > clips; })) << name;
            clips = timeline->clips.size();
        }
        std::vector<Placed> const placed = clipsOn(*timeline, Timeline::VideoTrack);
        long long const end = placed.back().timing.timestamp + placed.back().timing.duration;
        EXPECT_TRUE(waitUntil([this, end] {
            return timeline->composition != nullptr && timeline->composition->range->to == end;
        }));
        pumpAWhile();
        return placed;
    }

    // The timeline exported into an MP4 of the project's frame.
    void exportInto(QString const& path)
    {
        Settings::setLastUsedPresetGroup("Video");
        Settings::setLastUsedPresetId("MP4 H.264 AAC - Project Frame");
        Export::PresetProvider provider;
        QComboBox box;
        provider.setComboBox(&box);
        Export::Transcoder transcoder;
        QStringList failures;
        int stops = 0;
        QObject::connect(&transcoder, &Export::Transcoder::failed, &transcoder,
                         [&failures](QString const& text) { failures << text; });
        QObject::connect(&transcoder, &Export::Transcoder::stopped, &transcoder, [&stops] { ++stops; });
        QString error;
        EXPECT_TRUE(transcoder.initialize({timeline->composition, path, &provider}, error)) << error.toStdString();
        EXPECT_TRUE(waitUntil([&stops] { return stops > 0; }));
        EXPECT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();
        pumpAWhile();
    }

    QTemporaryDir folder;
};

// Exported in HD and in SD, every source shows the colour FFmpeg decodes it to, within 3, the
// bars beside the photos stay black up to the pictures' edges, and the stream says what it
// holds: BT.709 limited range in HD, BT.601 (SMPTE 170M) in SD.
TEST_F(ExportPicturesTest, PlayersShowTheColoursOfThePhotosAndClipsWithBlackBars)
{
    struct Frame
    {
        int width;
        int height;
        char const* tags; // range, matrix, transfer, primaries, as ffprobe lists them
    } const frames[] = {{1280, 720, "tv|bt709|bt709|bt709"}, {640, 360, "tv|smpte170m|bt709|bt709"}};
    for (Frame const& frame : frames) {
        SCOPED_TRACE(std::to_string(frame.width) + "x" + std::to_string(frame.height));
        QString const path = folder.filePath(QString("colours_%1.mp4").arg(frame.height));
        std::vector<char const*> names;
        for (Source const& source : kSources)
            names.push_back(source.name);
        std::vector<Placed> const placed = place(frame.width, frame.height, names);
        exportInto(path);
        ASSERT_EQ(placed.size(), std::size(kSources));
        EXPECT_EQ(colourTagsOf(path).toStdString(), frame.tags);

        for (std::size_t index = 0; index < placed.size(); ++index) {
            Source const& source = kSources[index];
            SCOPED_TRACE(source.name);
            Decoded const original = decode(GeneratedMedia::path(source.name), 0, source.width, source.height);
            Rgb const shown = original.around(source.width / 2, source.height / 2, 16);
            double const middle = (placed[index].timing.timestamp + placed[index].timing.duration / 2) / 1000.0;
            Decoded const exported = decode(path, middle, frame.width, frame.height);
            EXPECT_LE(distance(exported.around(frame.width / 2, frame.height / 2, 16), shown), 3.0);

            int const width = source.widthAt720 * frame.height / 720;
            int const left = (frame.width - width) / 2;
            // Past the three columns at each edge of the picture that its scaling and the
            // encoder's 4:2:0 colours blend with the bar; the encoder's blocks still ring a few
            // units dark beside an edge, a strip of the photo's colour is its colour.
            for (int x = 0; x < frame.width; ++x) {
                if (x < left - 3 || x >= left + width + 3)
                    ASSERT_LE(exported.columnBrightness(x), 24.0) << "column " << x;
            }
        }
        user.edit([](Timeline::Object& content) {
            content.clips.clear();
            content.links.clear();
        });
        ASSERT_TRUE(waitForClips(0));
    }
}

// An export starts once its first few clips have their decoded streams and waits for the
// others as it reaches them: each of many clips still shows its own colour.
TEST_F(ExportPicturesTest, EachOfMoreClipsThanTheExportStartsWithShowsItsColour)
{
    int constexpr kWidth = 640;
    int constexpr kHeight = 360;
    int constexpr kRounds = 3;
    std::vector<char const*> names;
    for (int round = 0; round < kRounds; ++round) {
        for (Source const& source : kSources)
            names.push_back(source.name);
    }
    std::vector<Placed> const placed = place(kWidth, kHeight, names);
    ASSERT_EQ(placed.size(), names.size());
    QString const path = folder.filePath("many.mp4");
    exportInto(path);

    for (std::size_t index = 0; index < placed.size(); ++index) {
        Source const& source = kSources[index % std::size(kSources)];
        SCOPED_TRACE(std::to_string(index) + " " + source.name);
        Decoded const original = decode(GeneratedMedia::path(source.name), 0, source.width, source.height);
        double const middle = (placed[index].timing.timestamp + placed[index].timing.duration / 2) / 1000.0;
        Decoded const exported = decode(path, middle, kWidth, kHeight);
        EXPECT_LE(distance(exported.around(kWidth / 2, kHeight / 2, 16),
                           original.around(source.width / 2, source.height / 2, 16)), 3.0);
    }
}

// The player's thumbnails wait while an export started with the player runs; once it has
// ended, every clip has its thumbnail.
TEST_F(ExportPicturesTest, AnExportStartedWithThePlayerStillEndsWithEveryThumbnail)
{
    std::vector<char const*> names;
    for (int round = 0; round < 3; ++round) {
        for (Source const& source : kSources)
            names.push_back(source.name);
    }
    std::vector<Placed> const placed = place(640, 360, names);
    AnnouncedImages thumbnails(timeline->composition);
    ASSERT_TRUE(thumbnails.ranges.empty());
    PlayedPictures const player(timeline->composition->video);
    exportInto(folder.filePath("thumbnails.mp4"));
    EXPECT_TRUE(waitUntil([&] { return thumbnails.ranges.size() == placed.size(); }))
        << thumbnails.ranges.size() << " of " << placed.size() << " clips have their thumbnails";
}

// Camcorder video of 1080 interlaced lines in a 720p project, played and exported: its frames,
// scaled, show the moving bar with sharp edges and no combing, where the woven fields scaled as
// they are comb and blur each edge into a ghost.
TEST_F(ExportPicturesTest, InterlacedVideoPlaysAndExportsWithoutCombing)
{
    int constexpr kWidth = 1280;
    int constexpr kHeight = 720;
    place(kWidth, kHeight, {"interlaced_h264.ts"});
    double const times[] = {0.2, 0.5, 0.8};

    for (double seconds : times) {
        Decoded const woven = decode(GeneratedMedia::path("interlaced_h264.ts"), seconds, kWidth, kHeight);
        auto const green = [&woven](int x, int y) { return static_cast<int>(woven.at(x, y)[1]); };
        EXPECT_GT(combingOf(green, kWidth, kHeight), 0.08) << "the woven fields at " << seconds << " s";
        EXPECT_GE(greyPixels(green, kWidth, kHeight / 2), 16) << "the woven fields at " << seconds << " s";
    }

    {
        PlayedPictures played(timeline->composition->video);
        ASSERT_TRUE(waitUntil([&played] { return played.stream() != nullptr; }));
        Zanvel::Proc::IStreamVideo& stream = *played.stream();
        for (double seconds : times) {
            SCOPED_TRACE("played at " + std::to_string(seconds) + " s");
            stream.RequestSeek(static_cast<long long>(seconds * 1e6), nullptr);
            stream.DoSeek();
            boost::intrusive_ptr<Zanvel::Proc::IDataVideo> const frame = stream.Read();
            ASSERT_TRUE(frame);
            ASSERT_EQ(frame->GetPixFmt(), Zanvel::PIX_FMT_BGRA);
            Zanvel::Proc::VideoPlanes const planes = frame->GetPlanes();
            auto const green = [&planes](int x, int y) { return int(planes.data[0][y * planes.lineSize[0] + x * 4 + 1]); };
            EXPECT_LT(combingOf(green, kWidth, kHeight), 0.03);
            EXPECT_LE(greyPixels(green, kWidth, kHeight / 2), 4);
        }
    }

    QString const path = folder.filePath("interlaced.mp4");
    exportInto(path);
    for (double seconds : times) {
        SCOPED_TRACE("exported at " + std::to_string(seconds) + " s");
        Decoded const exported = decode(path, seconds, kWidth, kHeight);
        auto const green = [&exported](int x, int y) { return static_cast<int>(exported.at(x, y)[1]); };
        EXPECT_LT(combingOf(green, kWidth, kHeight), 0.03);
        EXPECT_LE(greyPixels(green, kWidth, kHeight / 2), 4);
    }
}

} // namespace
