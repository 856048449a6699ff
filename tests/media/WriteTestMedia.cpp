// Writes the generated media files that many test processes read into one folder, once per build:
//     write_test_media <folder>
// Each file is named for what it is; the tests find it with SharedTestMedia(name) and keep the
// facts they check (frame counts, rates, tones) beside their own constants. Tests that change a
// file copy it first: the folder is shared by every test process.

#include "MediaGenerator.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

VideoSpec Video(int width, int height, int fps, int frames, bool withAudio)
{
    VideoSpec spec;
    spec.width = width;
    spec.height = height;
    spec.fps = fps;
    spec.frameCount = frames;
    spec.withAudio = withAudio;
    return spec;
}

VideoSpec WithTone(VideoSpec spec, int sampleRate, double toneHz)
{
    spec.audio.sampleRate = sampleRate;
    spec.audio.toneHz = toneHz;
    return spec;
}

ToneSpec Tone(int sampleRate, double toneHz)
{
    ToneSpec tone;
    tone.sampleRate = sampleRate;
    tone.toneHz = toneHz;
    return tone;
}

void WritePhoto(std::string const& path, int width, int height, QColor const& colour)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    if (!image.save(QString::fromStdString(path)))
        throw std::runtime_error("the photo could not be written: " + path);
}

void WriteText(std::string const& path, char const* text)
{
    std::ofstream file(path);
    file << text;
    if (!file)
        throw std::runtime_error("the text file could not be written: " + path);
}

// Writes the bytes given as hexadecimal digits.
void WriteHex(std::string const& path, std::string const& digits)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file)
        throw std::runtime_error("the file could not be written: " + path);
}

// Headers that claim 60000 x 60000 pixels, followed by a few bytes of picture: a PNG (signature,
// IHDR with its checksum, a short IDAT, IEND) and a BMP of 24 bits a pixel.
char const* const hugePngHex = "89504e470d0a1a0a"
                               "0000000d494844520000ea600000ea6008020000000fb0e215"
                               "0000000c49444154789c6360a00c000000400001b7347cef"
                               "0000000049454e44ae426082";
char const* const hugeBmpHex = "424d420000000000000036000000"
                               "2800000060ea000060ea0000010018000000000000000000130b0000130b00000000000000000000"
                               "000000000000000000000000";

// One shared file: its name, and how it is written into the folder.
struct Recipe
{
    char const* name;
    // The generator writes into the folder; `path` is where the file `name` goes.
    std::function<void(MediaGenerator const& generator, std::string const& name, std::string const& path)> write;
};

using G = MediaGenerator const&;
using S = std::string const&;

// The shared files, by the tests that read them. The generator's standard files carry their
// own names (MediaGenerator.h describes each).
std::vector<Recipe> const& Recipes()
{
    static std::vector<Recipe> const recipes = {
        {"video_audio.mp4", [](G g, S, S) { g.Mp4WithAudio(); }},
        {"video_only.mp4", [](G g, S, S) { g.VideoOnlyMp4(); }},
        {"audio.wav", [](G g, S, S) { g.AudioWav(); }},
        {"picture.png", [](G g, S, S) { g.Png(); }},
        {"picture.jpg", [](G g, S, S) { g.Jpeg(); }},
        {"anamorphic.mp4", [](G g, S, S) { g.AnamorphicMp4(); }},
        {"subtitled.mkv", [](G g, S, S) { g.WithSubtitleMkv(); }},
        {"truncated.mp4", [](G g, S, S) { g.TruncatedMp4(); }},
        {"encrypted.mp4", [](G g, S, S) { g.EncryptedMp4(); }},
        {"sound_cover.mp4", [](G g, S, S) { g.SoundWithCoverMp4(); }},

        // Executors: a 64x48 picture numbered 7, a 4400x200 picture, two frames of 1080p, and a
        // text file named as a video.
        {"seven.png", [](G g, S name, S) { g.WriteImage(name, ImageFormat::Png, 64, 48, 7); }},
        // The numbered photos of a slideshow.
        {"slide_1.png", [](G g, S name, S) { g.WriteImage(name, ImageFormat::Png, 160, 120, 1); }},
        {"slide_2.png", [](G g, S name, S) { g.WriteImage(name, ImageFormat::Png, 160, 120, 2); }},
        {"slide_3.png", [](G g, S name, S) { g.WriteImage(name, ImageFormat::Png, 160, 120, 3); }},
        {"slide_4.png", [](G g, S name, S) { g.WriteImage(name, ImageFormat::Png, 160, 120, 4); }},
        {"slide_5.png", [](G g, S name, S) { g.WriteImage(name, ImageFormat::Png, 160, 120, 5); }},
        {"slide_6.png", [](G g, S name, S) { g.WriteImage(name, ImageFormat::Png, 160, 120, 6); }},
        {"slide_7.png", [](G g, S name, S) { g.WriteImage(name, ImageFormat::Png, 160, 120, 7); }},
        {"slide_8.png", [](G g, S name, S) { g.WriteImage(name, ImageFormat::Png, 160, 120, 8); }},
        {"slide_9.png", [](G g, S name, S) { g.WriteImage(name, ImageFormat::Png, 160, 120, 9); }},
        {"slide_10.png", [](G g, S name, S) { g.WriteImage(name, ImageFormat::Png, 160, 120, 10); }},
        {"wide.png", [](G g, S name, S) { g.WriteImage(name, ImageFormat::Png, 4400, 200); }},
        {"full_hd.mp4", [](G g, S name, S) { g.WriteVideo(name, Video(1920, 1080, 25, 2, false)); }},
        {"notes.mp4", [](G, S, S path) { WriteText(path, "These are notes about a holiday, not a video.\n"); }},

        // Media core streams: 8 s of 320x240 at 25 fps without sound.
        {"eight_seconds.mp4", [](G g, S name, S) { g.WriteVideo(name, Video(320, 240, 25, 200, false)); }},

        // Clip chains and the composition: 6 s of 320x240 at 25 fps without sound; 5 s tones of
        // 440 and 660 Hz at 48 kHz.
        {"six_seconds.mp4", [](G g, S name, S) { g.WriteVideo(name, Video(320, 240, 25, 150, false)); }},
        {"tone_440_5s.wav", [](G g, S name, S) { g.WriteWav(name, 5.0, Tone(48000, 440)); }},
        {"tone_660_5s.wav", [](G g, S name, S) { g.WriteWav(name, 5.0, Tone(48000, 660)); }},

        // Long timelines: 1 s of 640x360 at 25 fps with a 440 Hz tone at 48 kHz.
        {"one_second_360p.mp4", [](G g, S name, S) { g.WriteVideo(name, WithTone(Video(640, 360, 25, 25, true), 48000, 440)); }},

        // Timeline files: 160x120 at 25 fps with 48 kHz tones: 3 s at 440 Hz (twice, the second as
        // its stabilised copy), 1 s at 550 Hz; 4 s of music at 660 Hz; a red photo; a text file.
        {"holiday.mp4", [](G g, S name, S) { g.WriteVideo(name, WithTone(Video(160, 120, 25, 75, true), 48000, 440)); }},
        {"holiday_stabilized.mp4", [](G g, S name, S) { g.WriteVideo(name, WithTone(Video(160, 120, 25, 75, true), 48000, 440)); }},
        {"short.mp4", [](G g, S name, S) { g.WriteVideo(name, WithTone(Video(160, 120, 25, 25, true), 48000, 550)); }},
        {"music.wav", [](G g, S name, S) { g.WriteWav(name, 4.0, Tone(48000, 660)); }},
        // Playback: 4 s of 320x240 at 25 fps with a 440 Hz tone at 48 kHz.
        {"playback_4s.mp4", [](G g, S name, S) { g.WriteVideo(name, WithTone(Video(320, 240, 25, 100, true), 48000, 440)); }},
        {"beach.png", [](G, S, S path) { WritePhoto(path, 160, 120, QColor(230, 20, 20)); }},
        {"notes.txt", [](G, S, S path) { WriteText(path, "not a media file\n"); }},

        // Pictures whose headers claim more pixels than any picture may have.
        {"huge_header.png", [](G, S, S path) { WriteHex(path, hugePngHex); }},
        {"huge_header.bmp", [](G, S, S path) { WriteHex(path, hugeBmpHex); }},
    };
    return recipes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::string const folder = argv[1];
    try {
        MediaGenerator const generator(folder);
        for (Recipe const& recipe : Recipes()) {
            std::string const path = folder + "/" + recipe.name;
            recipe.write(generator, recipe.name, path);
            if (!std::ifstream(path).good())
                throw std::runtime_error(std::string("no file was written for ") + recipe.name);
        }
    } catch (std::exception const& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
