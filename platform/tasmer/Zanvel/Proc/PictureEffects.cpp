#include "Zanvel/Proc/PictureEffects.h"

#include "Zanvel/Proc/BgraFrames.h"
#include "Zanvel/Proc/EffectFilterGraph.h"
#include "Zanvel/Proc/FramePool.h"
#include "Zanvel/Proc/FrameScaler.h"
#include "Zanvel/Proc/Kernels/EffectColor.h"
#include "Zanvel/Proc/Kernels/EffectFilm.h"
#include "Zanvel/Proc/Kernels/EffectGeometry.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/SettingsEffectAddNoize.h"
#include "Zanvel/Proc/SettingsEffectBlurGaussian.h"
#include "Zanvel/Proc/SettingsEffectCameraShake.h"
#include "Zanvel/Proc/SettingsEffectChromakey.h"
#include "Zanvel/Proc/SettingsEffectFlip.h"
#include "Zanvel/Proc/SettingsEffectFlyingObjects.h"
#include "Zanvel/Proc/SettingsEffectInvert.h"
#include "Zanvel/Proc/SettingsEffectMagicEnhance.h"
#include "Zanvel/Proc/SettingsEffectMirror.h"
#include "Zanvel/Proc/SettingsEffectMosaic.h"
#include "Zanvel/Proc/SettingsEffectOpacity.h"
#include "Zanvel/Proc/SettingsEffectPopArt.h"
#include "Zanvel/Proc/SettingsEffectRetroArtefacts.h"
#include "Zanvel/Proc/SettingsEffectRetroColors.h"
#include "Zanvel/Proc/SettingsEffectSharpen.h"
#include "Zanvel/Proc/SettingsEffectDeshake.h"
#include "Zanvel/Proc/SettingsEffectStripes.h"
#include "Zanvel/Proc/SettingsEffectSubFrame.h"
#include "Zanvel/Proc/SettingsEffectTranspose.h"
#include "Zanvel/Proc/SettingsEffectTwirl.h"
#include "Zanvel/Proc/SettingsEffectVHS.h"
#include "Zanvel/Proc/SettingsEffectVertigo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

extern "C" {
#include <libswscale/swscale.h>
}

namespace Zanvel {
namespace Proc {
namespace {

using Kernels::PictureFrames;
using Kernels::RowRange;

// A number from settings held to its range; what is no number stands for `fallback`.
double heldTo(double value, double low, double high, double fallback)
{
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

int heldTo(long long value, int low, int high)
{
    return static_cast<int>(std::clamp<long long>(value, low, high));
}

// A number for a filter description, in the C locale's form whatever the process's locale.
std::string filterNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string number(text);
    std::replace(number.begin(), number.end(), ',', '.');
    return number;
}

template <class SettingsClass>
SettingsClass const& settingsAs(Settings const& settings)
{
    return static_cast<SettingsClass const&>(settings);
}

Kernels::FrameView viewOfPicture(DataVideoFF const& frame)
{
    AVFrame const& picture = frame.GetAVFrame();
    return {picture.data[0], picture.linesize[0], picture.width, picture.height};
}

Kernels::MutableFrameView mutableViewOfPicture(DataVideoFF& frame)
{
    AVFrame& picture = frame.GetAVFrame();
    return {picture.data[0], picture.linesize[0], picture.width, picture.height};
}

// A kernel of its own over the whole frame into a new frame of the same size.
class KernelRenderer : public PictureRenderer
{
public:
    using Draw = std::function<void(PictureFrames const& frames, RowRange rows)>;

    explicit KernelRenderer(Draw draw) : draw_(std::move(draw)) {}

    boost::intrusive_ptr<DataVideoFF> Render(DataVideoFF const& input, double seconds) override
    {
        AVFrame const& picture = input.GetAVFrame();
        boost::intrusive_ptr<DataVideoFF> output =
            frames_.Get(AV_PIX_FMT_BGRA, picture.width, picture.height, AVRational{1, 1});
        PictureFrames const frames{viewOfPicture(input), mutableViewOfPicture(*output), seconds};
        prepare(frames.in);
        draw_(frames, RowRange{0, picture.height});
        return output;
    }

    void Release() override { frames_.Release(); }

protected:
    // What a kernel measures of the whole input before it draws (the mosaic's cells).
    virtual void prepare(Kernels::FrameView const&) {}

private:
    Draw draw_;
    FramePool frames_;
};

std::unique_ptr<PictureRenderer> ownKernel(KernelRenderer::Draw draw)
{
    return std::make_unique<KernelRenderer>(std::move(draw));
}

std::unique_ptr<PictureRenderer> filterGraph(std::string filters)
{
    return std::make_unique<FilterGraphRenderer>(std::move(filters));
}

// The auto levels stretch each channel between its darker and brighter ends (level 1 leaves
// one hundredth out on each side, level 2 one twentieth), white balance evens out the channels'
// means, the saturation level adds a little colour; the manual settings add gamma, brightness
// and contrast. Tables are measured on each frame.
class EnhanceRenderer : public KernelRenderer
{
public:
    explicit EnhanceRenderer(SettingsEffectMagicEnhance const& settings)
        : KernelRenderer([this](PictureFrames const& frames, RowRange rows) {
            Kernels::drawLookUp(frames, rows, tables_, saturation_);
        })
        , contrastLevel_(std::clamp(settings.autoContrastLevel, 0, 2))
        , whiteBalance_(settings.autoWhiteBalance != 0)
        , gamma_(heldTo(settings.GetGamma(), 0.1, 10.0, 1.0))
        , brightness_(heldTo(settings.GetBrightness(), -100, 100))
        , contrast_(heldTo(settings.GetContrast(), -100, 100))
    {
        int const saturationLevel = std::clamp(settings.autoSaturationLevel, 0, 2);
        saturation_ = heldTo(settings.GetSaturation(), 0.0, 4.0, 1.0) * (1.0 + 0.15 * saturationLevel);
    }

private:
    void prepare(Kernels::FrameView const& in) override
    {
        std::uint64_t histogram[3][256] = {};
        for (int y = 0; y < in.height; ++y) {
            std::uint8_t const* pixel = in.row(y);
            for (int x = 0; x < in.width; ++x, pixel += Kernels::kBytesPerPixel) {
                ++histogram[0][pixel[0]];
                ++histogram[1][pixel[1]];
                ++histogram[2][pixel[2]];
            }
        }
        std::uint64_t const total = std::max<std::uint64_t>(static_cast<std::uint64_t>(in.width) * in.height, 1);
        double means[3] = {};
        for (int channel = 0; channel < 3; ++channel) {
            for (int value = 0; value < 256; ++value)
                means[channel] += static_cast<double>(histogram[channel][value]) * value;
            means[channel] /= static_cast<double>(total);
        }
        double const grey = (means[0] + means[1] + means[2]) / 3.0;
        double const clip = contrastLevel_ == 0 ? 0.0 : (contrastLevel_ == 1 ? 0.01 : 0.05);
        for (int channel = 0; channel < 3; ++channel) {
            double low = 0.0;
            double high = 255.0;
            if (contrastLevel_ > 0)
                endsOf(histogram[channel], total, clip, low, high);
            double const balance = whiteBalance_ && means[channel] > 1.0 ? std::clamp(grey / means[channel], 0.5, 2.0) : 1.0;
            for (int value = 0; value < 256; ++value) {
                double level = std::clamp((value - low) / std::max(high - low, 1.0), 0.0, 1.0) * balance;
                level = std::pow(std::clamp(level, 0.0, 1.0), 1.0 / gamma_);
                level = (level - 0.5) * (1.0 + contrast_ / 100.0) + 0.5 + brightness_ / 200.0;
                tables_[channel][value] = static_cast<std::uint8_t>(std::lround(std::clamp(level, 0.0, 1.0) * 255.0));
            }
        }
    }

    static void endsOf(std::uint64_t const (&histogram)[256], std::uint64_t total, double clip, double& low,
                       double& high)
    {
        auto const limit = static_cast<std::uint64_t>(clip * static_cast<double>(total));
        std::uint64_t count = 0;
        int darkest = 0;
        while (darkest < 255 && count + histogram[darkest] <= limit)
            count += histogram[darkest++];
        count = 0;
        int brightest = 255;
        while (brightest > darkest && count + histogram[brightest] <= limit)
            count += histogram[brightest--];
        low = darkest;
        high = std::max(brightest, darkest + 1);
    }

    int contrastLevel_;
    bool whiteBalance_;
    double gamma_;
    int brightness_;
    int contrast_;
    double saturation_ = 1.0;
    std::uint8_t tables_[3][256] = {};
};

// Cells are measured on each frame before they are drawn.
class MosaicRenderer : public KernelRenderer
{
public:
    explicit MosaicRenderer(SettingsEffectMosaic const& settings)
        : KernelRenderer([this](PictureFrames const& frames, RowRange rows) {
            cells_.draw(frames, rows, interpolated_);
        })
        , interpolated_(settings.type == 1)
        , across_(heldTo(settings.amountHor, 1, static_cast<int>(DataVideoFF::kMaxSide)))
        , down_(heldTo(settings.amountVer, 1, static_cast<int>(DataVideoFF::kMaxSide)))
    {
    }

private:
    void prepare(Kernels::FrameView const& in) override { cells_.measure(in, across_, down_); }

    bool interpolated_;
    int across_;
    int down_;
    Kernels::MosaicCells cells_;
};

// The source rectangle of the picture scaled into the target rectangle of a transparent frame.
class SubFrameRenderer : public PictureRenderer
{
public:
    explicit SubFrameRenderer(SettingsEffectSubFrame const& settings)
        : source_{edge(settings.sourceX1), edge(settings.sourceY1), edge(settings.sourceX2), edge(settings.sourceY2)}
        , target_{edge(settings.targetX1), edge(settings.targetY1), edge(settings.targetX2), edge(settings.targetY2)}
    {
    }

    boost::intrusive_ptr<DataVideoFF> Render(DataVideoFF const& input, double) override
    {
        AVFrame const& picture = input.GetAVFrame();
        PixelRect const from = pixelsOf(source_, picture.width, picture.height);
        PixelRect const to = pixelsOf(target_, picture.width, picture.height);
        bool const whole = to.width == picture.width && to.height == picture.height;
        if (whole && from.width == picture.width && from.height == picture.height)
            return BgraFrames::Copy(input);
        boost::intrusive_ptr<DataVideoFF> output = BgraFrames::Transparent(picture.width, picture.height);
        if (from.width > 0 && from.height > 0 && to.width > 0 && to.height > 0)
            scaler_.Scale(picture, from, output->GetAVFrame(), to, SWS_BILINEAR);
        return output;
    }

private:
    struct Edges
    {
        double x1, y1, x2, y2;
    };

    static double edge(double value) { return heldTo(value, 0.0, 1.0, 0.0); }

    static PixelRect pixelsOf(Edges const& edges, int width, int height)
    {
        int const left = static_cast<int>(std::lround(std::min(edges.x1, edges.x2) * width));
        int const top = static_cast<int>(std::lround(std::min(edges.y1, edges.y2) * height));
        int const right = static_cast<int>(std::lround(std::max(edges.x1, edges.x2) * width));
        int const bottom = static_cast<int>(std::lround(std::max(edges.y1, edges.y2) * height));
        return PixelRect{left, top, right - left, bottom - top};
    }

    Edges source_;
    Edges target_;
    FrameScaler scaler_;
};

// Quarter turns clockwise; odd ones swap the frame's width and height, everywhere in the stream.
class TransposeRenderer : public FilterGraphRenderer
{
public:
    explicit TransposeRenderer(int quarterTurns)
        : FilterGraphRenderer(filtersOf(quarterTurns))
        , swaps_(quarterTurns % 2 == 1)
    {
    }

    bool ChangesFrames() const override { return swaps_; }

    void OutputSize(unsigned& width, unsigned& height) const override
    {
        if (swaps_)
            std::swap(width, height);
    }

private:
    static std::string filtersOf(int quarterTurns)
    {
        switch (((quarterTurns % 4) + 4) % 4) {
        case 1: return "transpose=clock";
        case 2: return "hflip,vflip";
        case 3: return "transpose=cclock";
        default: return "null";
        }
    }

    bool swaps_;
};

std::unique_ptr<PictureRenderer> createEnhance(Settings const& settings)
{
    return std::make_unique<EnhanceRenderer>(settingsAs<SettingsEffectMagicEnhance>(settings));
}

std::unique_ptr<PictureRenderer> createSharpen(Settings const& settings)
{
    double const level = heldTo(settingsAs<SettingsEffectSharpen>(settings).level, 0.0, 4.0, 0.0);
    return filterGraph("unsharp=luma_msize_x=5:luma_msize_y=5:luma_amount=" + filterNumber(level * 1.25));
}

// Frames pass through the filter in order, so it compares each with the one before.
std::unique_ptr<PictureRenderer> createDeshake(Settings const& settings)
{
    auto const& deshake = settingsAs<SettingsEffectDeshake>(settings);
    std::string const range = std::to_string(heldTo(deshake.searchRange, 0, 64));
    return filterGraph("deshake=rx=" + range + ":ry=" + range + ":blocksize=32:contrast=100:edge=mirror:search="
                       + (deshake.exhaustiveSearch ? "exhaustive" : "less"));
}

std::unique_ptr<PictureRenderer> createRetroArtefacts(Settings const& settings)
{
    auto const& retro = settingsAs<SettingsEffectRetroArtefacts>(settings);
    Kernels::RetroFilm const film{retro.shake, retro.vignetting, heldTo(retro.grain, 0, 100),
                                  heldTo(retro.scratches, 0, 100), heldTo(retro.rollerTrack, 0, 100)};
    return ownKernel([film](PictureFrames const& frames, RowRange rows) { Kernels::drawRetroFilm(frames, rows, film); });
}

// The channel mixes of the four schemes: retro, seventies, grayscale, sepia.
std::unique_ptr<PictureRenderer> createRetroColors(Settings const& settings)
{
    static char const* const schemes[] = {
        "colorchannelmixer=rr=0.8:rg=0.2:gg=0.75:gb=0.1:bb=0.6:bg=0.1",
        "colorchannelmixer=rr=1.0:rg=0.1:gg=0.85:gr=0.1:bb=0.55:bg=0.05",
        "colorchannelmixer=rr=0.3:rg=0.59:rb=0.11:gr=0.3:gg=0.59:gb=0.11:br=0.3:bg=0.59:bb=0.11",
        "colorchannelmixer=rr=0.393:rg=0.769:rb=0.189:gr=0.349:gg=0.686:gb=0.168:br=0.272:bg=0.534:bb=0.131",
    };
    int const type = std::clamp(settingsAs<SettingsEffectRetroColors>(settings).type, 0, 3);
    return filterGraph(schemes[type]);
}

std::unique_ptr<PictureRenderer> createFlip(Settings const& settings)
{
    auto const& flip = settingsAs<SettingsEffectFlip>(settings);
    if (flip.horizontal && flip.vertical)
        return filterGraph("hflip,vflip");
    if (flip.horizontal)
        return filterGraph("hflip");
    return filterGraph(flip.vertical ? "vflip" : "null");
}

std::unique_ptr<PictureRenderer> createMirror(Settings const& settings)
{
    auto const& mirror = settingsAs<SettingsEffectMirror>(settings);
    int const vertical = std::clamp(mirror.vertical, 0, 2);
    int const horizontal = std::clamp(mirror.horizontal, 0, 2);
    return ownKernel([vertical, horizontal](PictureFrames const& frames, RowRange rows) {
        Kernels::drawMirror(frames, rows, vertical, horizontal);
    });
}

// The deviation is a share of the frame's height, so the graph is made per size.
class BlurRenderer : public PictureRenderer
{
public:
    explicit BlurRenderer(double scale) : scale_(scale) {}

    boost::intrusive_ptr<DataVideoFF> Render(DataVideoFF const& input, double seconds) override
    {
        int const height = input.GetAVFrame().height;
        if (!graph_ || height != height_) {
            double const sigma = scale_ * height;
            graph_ = std::make_unique<FilterGraphRenderer>(sigma > 0.0 ? "gblur=sigma=" + filterNumber(sigma) : "null");
            height_ = height;
        }
        return graph_->Render(input, seconds);
    }

    void Release() override { graph_.reset(); }

private:
    double scale_;
    int height_ = 0;
    std::unique_ptr<FilterGraphRenderer> graph_;
};

std::unique_ptr<PictureRenderer> createBlur(Settings const& settings)
{
    return std::make_unique<BlurRenderer>(heldTo(settingsAs<SettingsEffectBlurGaussian>(settings).GetScale(), 0.0, 0.1, 0.02));
}

// A smooth random wave through -1 .. 1: hashed values at whole times, eased between.
double shakeWave(double time, std::uint32_t seed)
{
    double const whole = std::floor(time);
    auto const key = static_cast<std::uint32_t>(static_cast<long long>(whole) & 0x7FFFFFFF);
    double const from = Kernels::hashUnit(key, seed) * 2.0 - 1.0;
    double const to = Kernels::hashUnit(key + 1, seed) * 2.0 - 1.0;
    return from + (to - from) * Kernels::smoothStep(time - whole);
}

std::unique_ptr<PictureRenderer> createCameraShake(Settings const& settings)
{
    auto const& shake = settingsAs<SettingsEffectCameraShake>(settings);
    double const shiftX = heldTo(shake.GetShiftX(), 0.0, 1.0, 0.0);
    double const shiftY = heldTo(shake.GetShiftY(), 0.0, 1.0, 0.0);
    double const rotate = heldTo(shake.GetRotate(), 0.0, 1.0, 0.0);
    double const rate = 1.0 + 15.0 * heldTo(shake.GetFrequency(), 0.0, 1.0, 0.0);
    double const smooth = heldTo(shake.GetPersistence(), 0.0, 1.0, 0.0);
    return ownKernel([=](PictureFrames const& frames, RowRange rows) {
        double const time = frames.seconds * rate;
        auto const wave = [&](std::uint32_t seed) {
            return smooth * shakeWave(time, seed) + (1.0 - smooth) * shakeWave(time * 3.0, seed + 100);
        };
        double const width = frames.in.width;
        double const height = frames.in.height;
        // A little zoom keeps the edges inside the picture.
        double const zoom = 1.0 / (1.0 + 0.1 * std::max({shiftX, shiftY, rotate}));
        double const angle = rotate * 0.05 * wave(3);
        double const dx = shiftX * 0.04 * width * wave(1);
        double const dy = shiftY * 0.04 * height * wave(2);
        double const cosine = std::cos(angle) * zoom;
        double const sine = std::sin(angle) * zoom;
        double const cx = width * 0.5;
        double const cy = height * 0.5;
        Kernels::AffineMap const map{cosine, -sine, cx - cosine * cx + sine * cy + dx,
                                     sine, cosine, cy - sine * cx - cosine * cy + dy};
        Kernels::drawAffine(frames, rows, map);
    });
}

std::unique_ptr<PictureRenderer> createAddNoize(Settings const& settings)
{
    auto const& noise = settingsAs<SettingsEffectAddNoize>(settings);
    double const level = heldTo(noise.level, 0.0, 1.0, 0.15);
    bool const colourful = noise.type != 0;
    return ownKernel([level, colourful](PictureFrames const& frames, RowRange rows) {
        Kernels::drawNoise(frames, rows, level, colourful);
    });
}

std::unique_ptr<PictureRenderer> createInvert(Settings const&)
{
    return filterGraph("negate");
}

std::unique_ptr<PictureRenderer> createFlyingObjects(Settings const& settings)
{
    auto const& flying = settingsAs<SettingsEffectFlyingObjects>(settings);
    boost::shared_ptr<SettingsEffectFlyingObjects::ImgHandler const> const image = flying.GetImage();
    Kernels::FlyingSprites sprites;
    if (image && image->pixels && image->width > 0 && image->height > 0
        && image->width <= static_cast<int>(DataVideoFF::kMaxSide) && image->height <= static_cast<int>(DataVideoFF::kMaxSide))
        sprites.sprite = Kernels::FrameView{image->pixels, static_cast<std::ptrdiff_t>(image->width) * 4, image->width,
                                            image->height};
    sprites.count = heldTo(flying.GetObjectsCount(), 0, 500);
    sprites.scale = heldTo(flying.GetScale(), 0.01, 10.0, 1.0);
    sprites.direction = heldTo(flying.GetMoveDirection(), -3600, 3600);
    sprites.speed = heldTo(flying.GetMoveSpeed(), 0.0, 10.0, 0.0);
    sprites.rotation = heldTo(flying.GetRotationSpeed(), -10.0, 10.0, 0.0);
    sprites.swingSpeed = heldTo(flying.GetSwingRotationSpeed(), -10.0, 10.0, 0.0);
    sprites.startAngle = heldTo(flying.startAngle, -3600, 3600);
    sprites.angleSpread = heldTo(flying.startAngleSpread, 0, 360);
    sprites.swing = heldTo(flying.swingAmplitude, 0, 360);
    // The picture stays alive with the renderer.
    return ownKernel([sprites, image](PictureFrames const& frames, RowRange rows) {
        Kernels::drawFlyingSprites(frames, rows, sprites);
    });
}

std::unique_ptr<PictureRenderer> createSubFrame(Settings const& settings)
{
    return std::make_unique<SubFrameRenderer>(settingsAs<SettingsEffectSubFrame>(settings));
}

std::unique_ptr<PictureRenderer> createChromakey(Settings const& settings)
{
    auto const& chromakey = settingsAs<SettingsEffectChromakey>(settings);
    Kernels::ChromaKeyParameters const key{chromakey.red, chromakey.green, chromakey.blue,
                                           std::clamp(chromakey.GetHueTolerance(), 0, 180),
                                           heldTo(chromakey.GetNoiseLevel(), 0.0, 1.0, 0.0)};
    auto const table = std::make_shared<Kernels::ChromaKeyTable const>(key);
    return ownKernel([table](PictureFrames const& frames, RowRange rows) { table->draw(frames, rows); });
}

std::unique_ptr<PictureRenderer> createOpacity(Settings const& settings)
{
    double const opacity = heldTo(settingsAs<SettingsEffectOpacity>(settings).opacity, 0.0, 1.0, 1.0);
    return ownKernel([opacity](PictureFrames const& frames, RowRange rows) { Kernels::drawOpacity(frames, rows, opacity); });
}

std::unique_ptr<PictureRenderer> createPopArt(Settings const& settings)
{
    auto const& popArt = settingsAs<SettingsEffectPopArt>(settings);
    Kernels::PopArtParameters const art{heldTo(popArt.GetAmount(), 1, 8), heldTo(popArt.GetLevels(), 1, 16),
                                        heldTo(popArt.GetSaturation(), 0.0, 1.0, 0.0),
                                        heldTo(popArt.GetHue(), -1.0, 1.0, 0.0), heldTo(popArt.GetOffset(), -1.0, 1.0, 0.0)};
    return ownKernel([art](PictureFrames const& frames, RowRange rows) { Kernels::drawPopArt(frames, rows, art); });
}

std::unique_ptr<PictureRenderer> createTwirl(Settings const& settings)
{
    auto const& twirl = settingsAs<SettingsEffectTwirl>(settings);
    double const startRotate = heldTo(twirl.GetStartRotate(), -10.0, 10.0, 0.0);
    double const speedRotate = heldTo(twirl.GetSpeedRotate(), -10.0, 10.0, 0.1);
    double const startTwirl = heldTo(twirl.GetStartTwirl(), -10.0, 10.0, 0.0);
    double const speedTwirl = heldTo(twirl.GetSpeedTwirl(), -10.0, 10.0, 0.2);
    return ownKernel([=](PictureFrames const& frames, RowRange rows) {
        Kernels::drawTwirl(frames, rows, startRotate + speedRotate * frames.seconds,
                           startTwirl + speedTwirl * frames.seconds);
    });
}

std::unique_ptr<PictureRenderer> createVertigo(Settings const& settings)
{
    auto const& vertigo = settingsAs<SettingsEffectVertigo>(settings);
    double const scale = heldTo(vertigo.GetScale(), 0.0, 1.0, 0.07);
    double const speed = heldTo(vertigo.GetSpeed(), 0.0, 1.0, 0.05);
    return ownKernel([scale, speed](PictureFrames const& frames, RowRange rows) {
        double const phase = 2.0 * Kernels::kPi * speed * 10.0 * frames.seconds;
        double const zoom = 1.0 / (1.0 + scale * 0.5 * (1.0 - std::cos(phase)));
        double const angle = scale * 0.3 * std::sin(phase * 0.5);
        double const cosine = std::cos(angle) * zoom;
        double const sine = std::sin(angle) * zoom;
        double const cx = frames.in.width * 0.5;
        double const cy = frames.in.height * 0.5;
        Kernels::AffineMap const map{cosine, -sine, cx - cosine * cx + sine * cy, sine, cosine, cy - sine * cx - cosine * cy};
        Kernels::drawAffine(frames, rows, map);
    });
}

std::unique_ptr<PictureRenderer> createVHS(Settings const& settings)
{
    auto const& vhs = settingsAs<SettingsEffectVHS>(settings);
    Kernels::WornTape const tape{heldTo(vhs.GetSpeed(), 0.0, 1.0, 0.07), heldTo(vhs.GetShift(), 0.0, 1.0, 0.05),
                                 heldTo(vhs.GetSmoothness(), 0.0, 1.0, 0.07), heldTo(vhs.GetRelief(), 0.0, 1.0, 0.05)};
    return ownKernel([tape](PictureFrames const& frames, RowRange rows) { Kernels::drawWornTape(frames, rows, tape); });
}

std::unique_ptr<PictureRenderer> createStripes(Settings const& settings)
{
    auto const& stripes = settingsAs<SettingsEffectStripes>(settings);
    int const count = heldTo(stripes.GetCount(), 1, static_cast<int>(DataVideoFF::kMaxSide));
    double const depth = heldTo(stripes.GetDeep(), 0.0, 1.0, 0.999);
    return ownKernel([count, depth](PictureFrames const& frames, RowRange rows) {
        Kernels::drawStripes(frames, rows, count, depth);
    });
}

std::unique_ptr<PictureRenderer> createMosaic(Settings const& settings)
{
    return std::make_unique<MosaicRenderer>(settingsAs<SettingsEffectMosaic>(settings));
}

std::unique_ptr<PictureRenderer> createTranspose(Settings const& settings)
{
    return std::make_unique<TransposeRenderer>(settingsAs<SettingsEffectTranspose>(settings).quarterTurns);
}

} // namespace

std::vector<PictureEffectKind> const& PictureEffectKindTable()
{
    static std::vector<PictureEffectKind> const table = {
        {&SettingsEffectMagicEnhance::CLASS_ID, &createEnhance},
        {&SettingsEffectSharpen::CLASS_ID, &createSharpen},
        {&SettingsEffectDeshake::CLASS_ID, &createDeshake},
        {&SettingsEffectRetroArtefacts::CLASS_ID, &createRetroArtefacts},
        {&SettingsEffectRetroColors::CLASS_ID, &createRetroColors},
        {&SettingsEffectFlip::CLASS_ID, &createFlip},
        {&SettingsEffectMirror::CLASS_ID, &createMirror},
        {&SettingsEffectBlurGaussian::CLASS_ID, &createBlur},
        {&SettingsEffectCameraShake::CLASS_ID, &createCameraShake},
        {&SettingsEffectAddNoize::CLASS_ID, &createAddNoize},
        {&SettingsEffectInvert::CLASS_ID, &createInvert},
        {&SettingsEffectFlyingObjects::CLASS_ID, &createFlyingObjects},
        {&SettingsEffectSubFrame::CLASS_ID, &createSubFrame},
        {&SettingsEffectChromakey::CLASS_ID, &createChromakey},
        {&SettingsEffectOpacity::CLASS_ID, &createOpacity},
        {&SettingsEffectPopArt::CLASS_ID, &createPopArt},
        {&SettingsEffectTwirl::CLASS_ID, &createTwirl},
        {&SettingsEffectVertigo::CLASS_ID, &createVertigo},
        {&SettingsEffectVHS::CLASS_ID, &createVHS},
        {&SettingsEffectStripes::CLASS_ID, &createStripes},
        {&SettingsEffectMosaic::CLASS_ID, &createMosaic},
        {&SettingsEffectTranspose::CLASS_ID, &createTranspose},
    };
    return table;
}

} // namespace Proc
} // namespace Zanvel
