#include "Zanvel/Proc/PictureEffects.h"

#include "Zanvel/Proc/BgraFrames.h"
#include "Zanvel/Proc/EffectFilterGraph.h"
#include "Zanvel/Proc/FramePool.h"
#include "Zanvel/Proc/Kernels/BoxBlur.h"
#include "Zanvel/Proc/Kernels/ChannelLookUp.h"
#include "Zanvel/Proc/Kernels/EffectArtistic.h"
#include "Zanvel/Proc/Kernels/EffectColor.h"
#include "Zanvel/Proc/Kernels/EffectFilm.h"
#include "Zanvel/Proc/Kernels/EffectGeometry.h"
#include "Zanvel/Proc/Kernels/EffectRegion.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"
#include "Zanvel/Proc/Kernels/Resampler.h"
#include "Zanvel/Proc/Kernels/WarpMap.h"
#include "Zanvel/Proc/PixelRect.h"
#include "Zanvel/Proc/SettingsEffectAddNoize.h"
#include "Zanvel/Proc/SettingsEffectBlurGaussian.h"
#include "Zanvel/Proc/SettingsEffectCameraShake.h"
#include "Zanvel/Proc/SettingsEffectChromakey.h"
#include "Zanvel/Proc/SettingsEffectColorBrush.h"
#include "Zanvel/Proc/SettingsEffectColorMixBurn.h"
#include "Zanvel/Proc/SettingsEffectColorMixDistinguish.h"
#include "Zanvel/Proc/SettingsEffectColorMixExchange.h"
#include "Zanvel/Proc/SettingsEffectColorMixField.h"
#include "Zanvel/Proc/SettingsEffectDiffuse.h"
#include "Zanvel/Proc/SettingsEffectErosion.h"
#include "Zanvel/Proc/SettingsEffectFilmStrip.h"
#include "Zanvel/Proc/SettingsEffectFindEdges.h"
#include "Zanvel/Proc/SettingsEffectFishEye.h"
#include "Zanvel/Proc/SettingsEffectFlip.h"
#include "Zanvel/Proc/SettingsEffectFlyingObjects.h"
#include "Zanvel/Proc/SettingsEffectGlassMosaic.h"
#include "Zanvel/Proc/SettingsEffectInvert.h"
#include "Zanvel/Proc/SettingsEffectMagicEnhance.h"
#include "Zanvel/Proc/SettingsEffectMask.h"
#include "Zanvel/Proc/SettingsEffectMirror.h"
#include "Zanvel/Proc/SettingsEffectMosaic.h"
#include "Zanvel/Proc/SettingsEffectOilPaint.h"
#include "Zanvel/Proc/SettingsEffectOpacity.h"
#include "Zanvel/Proc/SettingsEffectPanAndZoom.h"
#include "Zanvel/Proc/SettingsEffectPopArt.h"
#include "Zanvel/Proc/SettingsEffectPosterize.h"
#include "Zanvel/Proc/SettingsEffectRetroArtefacts.h"
#include "Zanvel/Proc/SettingsEffectRetroColors.h"
#include "Zanvel/Proc/SettingsEffectSharpen.h"
#include "Zanvel/Proc/SettingsEffectStripes.h"
#include "Zanvel/Proc/SettingsEffectSubFrame.h"
#include "Zanvel/Proc/SettingsEffectTiltShiftVEM.h"
#include "Zanvel/Proc/SettingsEffectTranspose.h"
#include "Zanvel/Proc/SettingsEffectTwirl.h"
#include "Zanvel/Proc/SettingsEffectVHS.h"
#include "Zanvel/Proc/SettingsEffectVertigo.h"
#include "Zanvel/Proc/SettingsEffectZoom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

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
            frames_.Get(AV_PIX_FMT_BGRA, picture.width, picture.height, AVRational{1, 1}, FrameColour::Of(picture));
        PictureFrames const frames{viewOfPicture(input), mutableViewOfPicture(*output), seconds, progress_};
        prepare(frames.in);
        draw_(frames, RowRange{0, picture.height});
        return output;
    }

    void SetProgress(double progress) override { progress_ = progress; }

    void Release() override { frames_.Release(); }

protected:
    // What a kernel measures of the whole input before it draws (the mosaic's cells).
    virtual void prepare(Kernels::FrameView const&) {}

private:
    Draw draw_;
    FramePool frames_;
    double progress_ = 0.0;
};

std::unique_ptr<PictureRenderer> ownKernel(KernelRenderer::Draw draw)
{
    return std::make_unique<KernelRenderer>(std::move(draw));
}

// Each colour channel looked up in its table (blue, green, red); the tables are laid out for
// the kernel's loops once, here.
std::unique_ptr<PictureRenderer> lookUpKernel(std::uint8_t const (&tables)[3][256])
{
    Kernels::ChannelLookUp const lookUp(tables);
    return ownKernel([lookUp](PictureFrames const& frames, RowRange rows) { lookUp.draw(frames, rows); });
}

std::unique_ptr<PictureRenderer> filterGraph(std::string filters)
{
    return std::make_unique<FilterGraphRenderer>(std::move(filters));
}

// The auto levels stretch each channel between its darker and brighter ends (level 1 leaves
// one hundredth out on each side, level 2 one twentieth), white balance evens out the channels'
// means, the saturation level adds a little colour. The manual corrections follow in this
// order: gamma; shadows and highlights (-100 .. 100) lift or lower the dark and the bright end
// by up to a quarter; brightness and contrast (-100 .. 100); temperature (-100 .. 100) warms
// red up and blue down by up to 30 percent, tint (-100 .. 100) takes green down (magenta) or up
// by up to 30 percent; then the hue turns (degrees, about the grey axis, keeping luma) and
// the saturation scales the colour's distance from its grey. Tables are measured on each frame.
class EnhanceRenderer : public KernelRenderer
{
public:
    explicit EnhanceRenderer(SettingsEffectMagicEnhance const& settings)
        : KernelRenderer([this](PictureFrames const& frames, RowRange rows) {
            Kernels::drawLookUpMatrix(frames, rows, tables_, matrix_);
        })
        , contrastLevel_(std::clamp(settings.autoContrastLevel, 0, 2))
        , whiteBalance_(settings.autoWhiteBalance != 0)
        , gamma_(heldTo(settings.GetGamma(), 0.1, 10.0, 1.0))
        , brightness_(heldTo(settings.GetBrightness(), -100, 100))
        , contrast_(heldTo(settings.GetContrast(), -100, 100))
        , shadows_(heldTo(settings.shadows, -100, 100) / 100.0)
        , highlights_(heldTo(settings.highlights, -100, 100) / 100.0)
    {
        int const saturationLevel = std::clamp(settings.autoSaturationLevel, 0, 2);
        double const saturation = heldTo(settings.GetSaturation(), 0.0, 4.0, 1.0) * (1.0 + 0.15 * saturationLevel);
        double const warmth = heldTo(settings.GetTemperature(), -100, 100) * 0.003;
        double const tint = heldTo(settings.GetTint(), -100, 100) * 0.003;
        gains_[0] = 1.0 - warmth;
        gains_[1] = 1.0 - tint;
        gains_[2] = 1.0 + warmth;
        fillMatrix(((settings.hue % 360) + 360) % 360, saturation);
    }

private:
    // The hue turn about the grey axis that keeps luma (weights 0.213, 0.715, 0.072), then the
    // saturation, in red, green, blue order; stored for blue, green, red.
    void fillMatrix(int hueDegrees, double saturation)
    {
        double const angle = hueDegrees * Kernels::kPi / 180.0;
        double const c = std::cos(angle);
        double const s = std::sin(angle);
        double const turn[3][3] = {{0.213 + 0.787 * c - 0.213 * s, 0.715 - 0.715 * c - 0.715 * s, 0.072 - 0.072 * c + 0.928 * s},
                                   {0.213 - 0.213 * c + 0.143 * s, 0.715 + 0.285 * c + 0.140 * s, 0.072 - 0.072 * c - 0.283 * s},
                                   {0.213 - 0.213 * c - 0.787 * s, 0.715 - 0.715 * c + 0.715 * s, 0.072 + 0.928 * c + 0.072 * s}};
        double const luma[3] = {0.213, 0.715, 0.072};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                double value = 0.0;
                for (int k = 0; k < 3; ++k) {
                    double const saturate = (row == k ? saturation : 0.0) + (1.0 - saturation) * luma[k];
                    value += saturate * turn[k][column];
                }
                matrix_[2 - row][2 - column] = static_cast<int>(std::lround(value * 4096.0));
            }
        }
    }

    void prepare(Kernels::FrameView const& in) override
    {
        // Without automatic levels or balance the tables do not depend on the frame.
        bool const measured = contrastLevel_ > 0 || whiteBalance_;
        if (!measured && tablesMade_)
            return;
        tablesMade_ = true;
        std::uint64_t histogram[3][256] = {};
        if (measured)
            countLevels(in, histogram);
        auto const pixels = static_cast<std::uint64_t>(std::max(in.width, 0)) * static_cast<std::uint64_t>(std::max(in.height, 0));
        fillTables(histogram, pixels);
    }

    static void countLevels(Kernels::FrameView const& in, std::uint64_t (&histogram)[3][256])
    {
        for (int y = 0; y < in.height; ++y) {
            std::uint8_t const* pixel = in.row(y);
            for (int x = 0; x < in.width; ++x, pixel += Kernels::kBytesPerPixel) {
                ++histogram[0][pixel[0]];
                ++histogram[1][pixel[1]];
                ++histogram[2][pixel[2]];
            }
        }
    }

    void fillTables(std::uint64_t const (&histogram)[3][256], std::uint64_t pixels)
    {
        std::uint64_t const total = std::max<std::uint64_t>(pixels, 1);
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
                level += 0.25 * (shadows_ * (1.0 - level) * (1.0 - level) + highlights_ * level * level);
                level = (level - 0.5) * (1.0 + contrast_ / 100.0) + 0.5 + brightness_ / 200.0;
                level *= gains_[channel];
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
    double shadows_;
    double highlights_;
    double gains_[3] = {1.0, 1.0, 1.0}; // blue, green, red
    int matrix_[3][3] = {};
    bool tablesMade_ = false;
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
        boost::intrusive_ptr<DataVideoFF> output =
            frames_.Get(AV_PIX_FMT_BGRA, picture.width, picture.height, AVRational{1, 1}, FrameColour::Of(picture));
        bool const scaled = from.width > 0 && from.height > 0 && to.width > 0 && to.height > 0;
        clearOutside(output->GetAVFrame(), scaled ? to : PixelRect{});
        if (scaled)
            resampler_.Scale(viewOfPicture(input), from, mutableViewOfPicture(*output), to);
        return output;
    }

    void Release() override { frames_.Release(); }

private:
    struct Edges
    {
        double x1, y1, x2, y2;
    };

    static double edge(double value) { return heldTo(value, 0.0, 1.0, 0.0); }

    // Makes the frame transparent black outside the target rectangle, which the resampler fills.
    static void clearOutside(AVFrame& frame, PixelRect const& target)
    {
        int const left = std::clamp(target.x, 0, frame.width);
        int const right = target.width > 0 && target.height > 0 ? std::clamp(target.x + target.width, left, frame.width) : left;
        int const top = std::clamp(target.y, 0, frame.height);
        int const bottom = right > left ? std::clamp(target.y + target.height, top, frame.height) : top;
        auto const rowBytes = static_cast<std::size_t>(frame.width) * Kernels::kBytesPerPixel;
        for (int y = 0; y < frame.height; ++y) {
            std::uint8_t* row = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
            if (y < top || y >= bottom) {
                std::memset(row, 0, rowBytes);
                continue;
            }
            std::memset(row, 0, static_cast<std::size_t>(left) * Kernels::kBytesPerPixel);
            std::memset(row + right * Kernels::kBytesPerPixel, 0, static_cast<std::size_t>(frame.width - right) * Kernels::kBytesPerPixel);
        }
    }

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
    Kernels::Resampler resampler_;
    FramePool frames_;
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

std::unique_ptr<PictureRenderer> createRetroArtefacts(Settings const& settings)
{
    auto const& retro = settingsAs<SettingsEffectRetroArtefacts>(settings);
    Kernels::RetroFilm const film{retro.shake, retro.vignetting, heldTo(retro.grain, 0, 100),
                                  heldTo(retro.scratches, 0, 100), heldTo(retro.rollerTrack, 0, 100)};
    return ownKernel([film](PictureFrames const& frames, RowRange rows) { Kernels::drawRetroFilm(frames, rows, film); });
}

// The channel mixes of the four schemes: retro, seventies, grayscale, sepia; rows blue, green,
// red out, columns blue, green, red in, 4096 is one.
std::unique_ptr<PictureRenderer> createRetroColors(Settings const& settings)
{
    struct Scheme
    {
        int matrix[3][3];
    };
    static Scheme const schemes[] = {
        {{{2458, 410, 0}, {410, 3072, 0}, {0, 819, 3277}}},
        {{{2253, 205, 0}, {0, 3482, 410}, {0, 410, 4096}}},
        {{{451, 2417, 1229}, {451, 2417, 1229}, {451, 2417, 1229}}},
        {{{537, 2187, 1114}, {688, 2810, 1430}, {774, 3150, 1610}}},
    };
    int const type = std::clamp(settingsAs<SettingsEffectRetroColors>(settings).type, 0, 3);
    Scheme const scheme = schemes[type];
    return ownKernel([scheme](PictureFrames const& frames, RowRange rows) {
        Kernels::drawChannelMatrix(frames, rows, scheme.matrix);
    });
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

// The deviation is a share of the frame's height: three box passes whose spread is the
// Gaussian's, drawn straight into the output. The renderer draws whole frames, so the rows
// drawn are all the frame's.
class BlurRenderer : public KernelRenderer
{
public:
    explicit BlurRenderer(double scale)
        : KernelRenderer([this](PictureFrames const& frames, RowRange) {
            blur_.blurInto(frames.in, frames.out, Kernels::boxRadiusForGaussian(scale_ * frames.in.height), 3);
        })
        , scale_(scale)
    {
    }

    void Release() override
    {
        KernelRenderer::Release();
        blur_ = {};
    }

private:
    double scale_;
    Kernels::BoxBlur blur_;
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

// Each channel reduced to `colorsNumber` levels (2 .. 256; fewer gives 2), spread evenly over 0 .. 255.
std::unique_ptr<PictureRenderer> createPosterize(Settings const& settings)
{
    int const levels = heldTo(settingsAs<SettingsEffectPosterize>(settings).GetColorsNumber(), 2, 256);
    std::uint8_t tables[3][256];
    for (int value = 0; value < 256; ++value) {
        int const level = value * levels / 256;
        auto const byte = static_cast<std::uint8_t>((level * 255 + (levels - 1) / 2) / (levels - 1));
        for (auto& table : tables)
            table[value] = byte;
    }
    return lookUpKernel(tables);
}

// The Sobel or the Laplace detector; blend 0 .. 1 (NaN 1) mixes the edges over the picture,
// sensibility 0 .. 10 (NaN 1) scales their strength.
std::unique_ptr<PictureRenderer> createFindEdges(Settings const& settings)
{
    auto const& edges = settingsAs<SettingsEffectFindEdges>(settings);
    bool const laplace = edges.GetType() == SettingsEffectFindEdges::Laplace;
    double const blend = heldTo(edges.GetBlend(), 0.0, 1.0, 1.0);
    double const sensitivity = heldTo(edges.GetSensibility(), 0.0, 10.0, 1.0);
    return ownKernel([=](PictureFrames const& frames, RowRange rows) {
        Kernels::drawEdges(frames, rows, laplace, blend, sensitivity);
    });
}

// The radius is a share of the frame's height, 0 .. 0.05 (NaN 0.01), at least one pixel when
// above 0 and at most 64 pixels.
std::unique_ptr<PictureRenderer> createErosion(Settings const& settings)
{
    auto const& erosion = settingsAs<SettingsEffectErosion>(settings);
    double const radius = heldTo(erosion.GetRadius(), 0.0, 0.05, 0.01);
    bool const dilate = erosion.GetType() == SettingsEffectErosion::Dilate;
    return ownKernel([radius, dilate](PictureFrames const& frames, RowRange rows) {
        int const pixels = radius > 0.0 ? std::clamp(static_cast<int>(std::lround(radius * frames.in.height)), 1, 64) : 0;
        Kernels::drawMorphology(frames, rows, pixels, dilate);
    });
}

// Level: how far a pixel may move, a share of the frame's height 0 .. 0.1 (NaN 0.05), at most
// 128 pixels; prob: the share of pixels that move, 0 .. 1 (NaN 0.25).
std::unique_ptr<PictureRenderer> createDiffuse(Settings const& settings)
{
    auto const& diffuse = settingsAs<SettingsEffectDiffuse>(settings);
    double const level = heldTo(diffuse.GetLevel(), 0.0, 0.1, 0.05);
    double const probability = heldTo(diffuse.GetProbability(), 0.0, 1.0, 0.25);
    return ownKernel([level, probability](PictureFrames const& frames, RowRange rows) {
        int const distance = std::min(static_cast<int>(std::lround(level * frames.in.height)), 128);
        Kernels::drawDiffuse(frames, rows, distance, probability);
    });
}

// What a kernel draws over a whole-frame blur of the input, made before the rows are drawn
// by `passes` box passes of the radius `radiusAt` gives for the frame's height.
class BlurredKernelRenderer : public KernelRenderer
{
public:
    using BlurredDraw = std::function<void(PictureFrames const& frames, RowRange rows, Kernels::FrameView const& blurred)>;
    using RadiusAt = std::function<int(int height)>;

    BlurredKernelRenderer(RadiusAt radiusAt, int passes, BlurredDraw draw)
        : KernelRenderer([this](PictureFrames const& frames, RowRange rows) {
            draw_(frames, rows, blurred_.view());
        })
        , radiusAt_(std::move(radiusAt))
        , passes_(passes)
        , draw_(std::move(draw))
    {
    }

    void Release() override
    {
        KernelRenderer::Release();
        blurred_ = {};
    }

private:
    void prepare(Kernels::FrameView const& in) override { blurred_.blur(in, radiusAt_(in.height), passes_); }

    RadiusAt radiusAt_;
    int passes_;
    BlurredDraw draw_;
    Kernels::BoxBlur blurred_;
};

// Two box passes of a radius that is a share of the frame's height, at least one pixel and at
// most 64.
std::unique_ptr<PictureRenderer> overSoftBlur(double radiusShare, BlurredKernelRenderer::BlurredDraw draw)
{
    auto const radiusAt = [radiusShare](int height) {
        return std::clamp(static_cast<int>(std::lround(radiusShare * height)), 1, 64);
    };
    return std::make_unique<BlurredKernelRenderer>(radiusAt, 2, std::move(draw));
}

// An unsharp mask: level 0 .. 4 (NaN 0) times 1.25 is the share of the luma's difference from
// its average over the 5 x 5 pixels around that is added to every channel.
std::unique_ptr<PictureRenderer> createSharpen(Settings const& settings)
{
    double const amount = heldTo(settingsAs<SettingsEffectSharpen>(settings).level, 0.0, 4.0, 0.0) * 1.25;
    return std::make_unique<BlurredKernelRenderer>([](int) { return 2; }, 1,
                                                   [amount](PictureFrames const& frames, RowRange rows, Kernels::FrameView const& blurred) {
                                                       Kernels::drawUnsharp(frames, rows, blurred, amount);
                                                   });
}

// A line's three numbers held to -10 .. 10; NaN gives the default line's.
void heldLine(double const* line, double const (&fallback)[3], double (&into)[3])
{
    for (int index = 0; index < 3; ++index)
        into[index] = heldTo(line[index], -10.0, 10.0, fallback[index]);
}

// Sharp between the upper and the lower line; smns the softness of the band's edges, 0 .. 1
// of the frame (NaN 0.2); brns the blur's radius, 0 .. 0.05 of the frame's height (NaN 0.01).
std::unique_ptr<PictureRenderer> createTiltShift(Settings const& settings)
{
    auto const& tilt = settingsAs<SettingsEffectTiltShiftVEM>(settings);
    Kernels::TiltShiftBand band;
    heldLine(tilt.GetUpperLine(), {0.0, 1.0, 0.1}, band.upper);
    heldLine(tilt.GetLowerLine(), {0.0, 1.0, 0.9}, band.lower);
    band.softness = heldTo(tilt.GetSmoothness(), 0.0, 1.0, 0.2);
    double const radius = heldTo(tilt.GetBlurRadius(), 0.0, 0.05, 0.01);
    return overSoftBlur(
        radius, [band](PictureFrames const& frames, RowRange rows, Kernels::FrameView const& blurred) {
            Kernels::drawTiltShift(frames, rows, blurred, band);
        });
}

std::uint8_t colourByte(float share)
{
    return static_cast<std::uint8_t>(std::lround(heldTo(share, 0.0, 1.0, 1.0) * 255.0));
}

// The censor mask: matte (maskType 0) fills with the background colour, blur (1) with the
// picture blurred by `width` x 4 percent of the frame's height (width 0 .. 1, NaN 0.8); the
// shape is the rectangle or (frameType 1) the ellipse in it; invertType 1 covers the outside;
// borderType 1 draws a line of the frame colour, 0.4 percent of the height, along the edge;
// opacity 0 .. 1 (NaN 0.9). Rectangle edges are held to 0 .. 1 (NaN the default's).
std::unique_ptr<PictureRenderer> createMask(Settings const& settings)
{
    auto const& mask = settingsAs<SettingsEffectMask>(settings);
    Kernels::CensorShape shape;
    shape.left = heldTo(std::min(mask.left, mask.right), 0.0, 1.0, 0.25);
    shape.right = heldTo(std::max(mask.left, mask.right), 0.0, 1.0, 0.75);
    shape.top = heldTo(std::min(mask.top, mask.bottom), 0.0, 1.0, 0.25);
    shape.bottom = heldTo(std::max(mask.top, mask.bottom), 0.0, 1.0, 0.75);
    shape.round = mask.frameType == 1;
    shape.inverted = mask.invertType == 1;
    shape.opacity = heldTo(mask.opacity, 0.0, 1.0, 0.9);
    for (int channel = 0; channel < 3; ++channel) {
        shape.matteColour[2 - channel] = colourByte(mask.GetBackGColor()[channel]);
        shape.borderColour[2 - channel] = colourByte(mask.GetFrameColor()[channel]);
    }
    bool const border = mask.borderType == 1;
    double const width = heldTo(mask.width, 0.0, 1.0, 0.8);
    auto const draw = [shape, border](PictureFrames const& frames, RowRange rows, Kernels::FrameView const& blurred) {
        Kernels::CensorShape sized = shape;
        sized.borderPixels = border ? std::max(static_cast<int>(std::lround(frames.in.height * 0.004)), 1) : 0;
        Kernels::drawCensor(frames, rows, blurred, sized);
    };
    if (mask.maskType == 0)
        return ownKernel([draw](PictureFrames const& frames, RowRange rows) { draw(frames, rows, Kernels::FrameView{}); });
    return overSoftBlur(width * 0.04, draw);
}

// A framing rectangle in frame fractions.
struct Framing
{
    double left = 0.0, top = 0.0, right = 1.0, bottom = 1.0;
};

// Edges held to 0 .. 1 (NaN the frame's edge) and put in order; a rectangle thinner than a
// hundredth of the frame either way frames the whole frame.
Framing heldFraming(double left, double top, double right, double bottom)
{
    double const x1 = heldTo(left, 0.0, 1.0, 0.0);
    double const x2 = heldTo(right, 0.0, 1.0, 1.0);
    double const y1 = heldTo(top, 0.0, 1.0, 0.0);
    double const y2 = heldTo(bottom, 0.0, 1.0, 1.0);
    Framing const held{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (held.right - held.left < 0.01 || held.bottom - held.top < 0.01)
        return Framing{};
    return held;
}

Framing between(Framing const& from, Framing const& to, double share)
{
    auto const mix = [share](double a, double b) { return a + (b - a) * share; };
    return Framing{mix(from.left, to.left), mix(from.top, to.top), mix(from.right, to.right), mix(from.bottom, to.bottom)};
}

// Shows the framing at the effect's progress over the whole frame, sub-pixel.
std::unique_ptr<PictureRenderer> framingKernel(std::function<Framing(double progress)> framingAt)
{
    return ownKernel([framingAt](PictureFrames const& frames, RowRange rows) {
        Framing const framing = framingAt(frames.progress);
        double const width = frames.in.width;
        double const height = frames.in.height;
        double const scaleX = framing.right - framing.left;
        double const scaleY = framing.bottom - framing.top;
        Kernels::AffineMap const map{scaleX, 0.0, framing.left * width + 0.5 * scaleX - 0.5,
                                     0.0, scaleY, framing.top * height + 0.5 * scaleY - 0.5};
        Kernels::drawAffine(frames, rows, map);
    });
}

// Mode 1 crops to the rectangle all along. Mode 0 zooms from the whole frame into the
// rectangle over the first partIn of the interval and back out over the last partOut (each
// 0 .. 1, NaN 0; together above 1 they are scaled down to share the interval).
std::unique_ptr<PictureRenderer> createZoom(Settings const& settings)
{
    auto const& zoom = settingsAs<SettingsEffectZoom>(settings);
    Framing const target = heldFraming(zoom.left, zoom.top, zoom.right, zoom.bottom);
    if (zoom.mode == 1)
        return framingKernel([target](double) { return target; });
    double partIn = heldTo(zoom.GetPartIn(), 0.0, 1.0, 0.0);
    double partOut = heldTo(zoom.GetPartOut(), 0.0, 1.0, 0.0);
    if (partIn + partOut > 1.0) {
        double const sum = partIn + partOut;
        partIn /= sum;
        partOut /= sum;
    }
    return framingKernel([target, partIn, partOut](double progress) {
        if (progress < partIn)
            return between(Framing{}, target, progress / partIn);
        if (progress > 1.0 - partOut)
            return between(target, Framing{}, (progress - (1.0 - partOut)) / partOut);
        return target;
    });
}

std::unique_ptr<PictureRenderer> createPanAndZoom(Settings const& settings)
{
    auto const& pan = settingsAs<SettingsEffectPanAndZoom>(settings);
    Framing const from = heldFraming(pan.inLeft, pan.inTop, pan.inRight, pan.inBottom);
    Framing const to = heldFraming(pan.outLeft, pan.outTop, pan.outRight, pan.outBottom);
    return framingKernel([from, to](double progress) { return between(from, to, progress); });
}

// A kernel drawing through a warp map, built again only when the frame's size changes.
class WarpRenderer : public KernelRenderer
{
public:
    using Build = std::function<void(Kernels::WarpMap& map, int width, int height)>;

    explicit WarpRenderer(Build build)
        : KernelRenderer([this](PictureFrames const& frames, RowRange rows) { map_.draw(frames, rows); })
        , build_(std::move(build))
    {
    }

    void Release() override
    {
        KernelRenderer::Release();
        map_ = {};
    }

private:
    void prepare(Kernels::FrameView const& in) override
    {
        if (!map_.fits(in.width, in.height))
            build_(map_, in.width, in.height);
    }

    Build build_;
    Kernels::WarpMap map_;
};

// koeff 0.2 .. 4 (NaN 1.4) is the lens's power; signdist / dist (-1 .. 1, 1 when either is
// NaN or dist is 0) says how much of it acts and whether the middle bulges (positive) or
// shrinks; lensradius 0.1 .. 4 (NaN 2) is the lens's radius in halves of the shorter side.
std::unique_ptr<PictureRenderer> createFishEye(Settings const& settings)
{
    auto const& fish = settingsAs<SettingsEffectFishEye>(settings);
    double const koeff = heldTo(fish.GetKoeff(), 0.2, 4.0, 1.4);
    double const ratio = fish.GetDist() != 0.0 ? fish.GetSignDist() / fish.GetDist() : 1.0;
    double const exponent = 1.0 + (koeff - 1.0) * heldTo(ratio, -1.0, 1.0, 1.0);
    double const radius = heldTo(fish.GetLensRadius(), 0.1, 4.0, 2.0);
    return std::make_unique<WarpRenderer>([exponent, radius](Kernels::WarpMap& map, int width, int height) {
        map.buildFishEye(width, height, radius, exponent);
    });
}

// repeatsh and repeatsv: a block's width and height in quarters of the frame's, 0.01 .. 1 (NaN
// 0.25), at least 2 pixels; curve -1 .. 1 (NaN 0.1): how far each block flips its piece; angle
// -4 .. 4 (NaN 0.5): the direction of the flip in quarter turns.
std::unique_ptr<PictureRenderer> createGlassMosaic(Settings const& settings)
{
    auto const& glass = settingsAs<SettingsEffectGlassMosaic>(settings);
    double const across = heldTo(glass.GetRepeatsH(), 0.01, 1.0, 0.25) * 0.25;
    double const down = heldTo(glass.GetRepeatsV(), 0.01, 1.0, 0.25) * 0.25;
    double const curve = heldTo(glass.GetCurve(), -1.0, 1.0, 0.1);
    double const angle = heldTo(glass.GetAngle(), -4.0, 4.0, 0.5) * Kernels::kPi * 0.5;
    return std::make_unique<WarpRenderer>([=](Kernels::WarpMap& map, int width, int height) {
        map.buildGlassTiles(width, height, std::max(across * width, 2.0), std::max(down * height, 2.0), curve, angle);
    });
}

// Classic: bands along the top and bottom a twelfth of the shorter side; Wide: thinner bands,
// a twentieth; Vertical: bands down the left and right. Other values give Classic.
std::unique_ptr<PictureRenderer> createFilmStrip(Settings const& settings)
{
    auto const type = settingsAs<SettingsEffectFilmStrip>(settings).GetType();
    bool const vertical = type == SettingsEffectFilmStrip::Vertical;
    double const band = type == SettingsEffectFilmStrip::Wide ? 1.0 / 20.0 : 1.0 / 12.0;
    return ownKernel([vertical, band](PictureFrames const& frames, RowRange rows) {
        Kernels::drawFilmStrip(frames, rows, vertical, band);
    });
}

// strength 0 .. 4 (NaN 1): each channel raised to the power 1 + strength (darker, deeper
// shadows, and the colours richer as the darker channels fall faster).
std::unique_ptr<PictureRenderer> createColorMixBurn(Settings const& settings)
{
    double const strength = heldTo(settingsAs<SettingsEffectColorMixBurn>(settings).GetStrength(), 0.0, 4.0, 1.0);
    std::uint8_t tables[3][256];
    for (int value = 0; value < 256; ++value) {
        auto const byte = static_cast<std::uint8_t>(std::lround(255.0 * std::pow(value / 255.0, 1.0 + strength)));
        for (auto& table : tables)
            table[value] = byte;
    }
    return lookUpKernel(tables);
}

// A length in pixels of a 1080-line frame, scaled to the frame's height.
int pixelsAtHeight(int pixelsAt1080, int height)
{
    return static_cast<int>(std::lround(pixelsAt1080 * (height / 1080.0)));
}

// radius: the brush's radius in pixels of a 360-line frame, scaled to the frame's height,
// 1 .. 40, and then at least one pixel and at most 40 pixels or an eighth of the height.
std::unique_ptr<PictureRenderer> createOilPaint(Settings const& settings)
{
    int const radius = heldTo(settingsAs<SettingsEffectOilPaint>(settings).radius, 1, 40);
    return ownKernel([radius](PictureFrames const& frames, RowRange rows) {
        int const pixels = std::clamp(pixelsAtHeight(radius * 3, frames.in.height), 1,
                                      std::clamp(frames.in.height / 8, 1, Kernels::kOilPaintMaxRadius));
        Kernels::drawOilPaint(frames, rows, pixels);
    });
}

// angle: the strokes' direction in degrees (any value, taken modulo 360); size: their length
// in pixels of a 1080-line frame, 1 .. 100, and at least 4 pixels; rough: how far strokes wander, 0 .. 100 pixels of a
// 1080-line frame; the brush type 1 lays the colours on in six levels a channel.
std::unique_ptr<PictureRenderer> createColorBrush(Settings const& settings)
{
    auto const& brush = settingsAs<SettingsEffectColorBrush>(settings);
    double const angle = (brush.angle % 360) * Kernels::kPi / 180.0;
    int const size = heldTo(brush.size, 1, 100);
    int const rough = heldTo(brush.rough, 0, 100);
    bool const posterised = brush.brushType == 1;
    return ownKernel([=](PictureFrames const& frames, RowRange rows) {
        Kernels::BrushStrokes const strokes{angle, std::max(pixelsAtHeight(size, frames.in.height), 4),
                                            pixelsAtHeight(rough, frames.in.height), posterised};
        Kernels::drawBrushStrokes(frames, rows, strokes);
    });
}

Kernels::MixColour mixColourOf(Color const& colour)
{
    return Kernels::MixColour{colour.red, colour.green, colour.blue};
}

std::unique_ptr<PictureRenderer> createColorMixDistinguish(Settings const& settings)
{
    auto const& distinguish = settingsAs<SettingsEffectColorMixDistinguish>(settings);
    Kernels::MixColour const keep = mixColourOf(distinguish.distinguish);
    Kernels::MixColour const tint = mixColourOf(distinguish.separation);
    return ownKernel([keep, tint](PictureFrames const& frames, RowRange rows) {
        Kernels::drawColourDistinguish(frames, rows, keep, tint);
    });
}

std::unique_ptr<PictureRenderer> createColorMixExchange(Settings const& settings)
{
    Kernels::MixColour const colour = mixColourOf(settingsAs<SettingsEffectColorMixExchange>(settings).color);
    return ownKernel([colour](PictureFrames const& frames, RowRange rows) {
        Kernels::drawColourExchange(frames, rows, colour);
    });
}

// threshold 0 .. 1 (NaN 0.5), contrast 0 .. 1 (NaN 0.5).
std::unique_ptr<PictureRenderer> createColorMixField(Settings const& settings)
{
    auto const& field = settingsAs<SettingsEffectColorMixField>(settings);
    double const threshold = heldTo(field.GetThreshold(), 0.0, 1.0, 0.5);
    double const contrast = heldTo(field.GetContrast(), 0.0, 1.0, 0.5);
    Kernels::MixColour const colour = mixColourOf(field.fieldColor);
    return ownKernel([=](PictureFrames const& frames, RowRange rows) {
        Kernels::drawColourField(frames, rows, threshold, contrast, colour);
    });
}

} // namespace

std::vector<PictureEffectKind> const& PictureEffectKindTable()
{
    static std::vector<PictureEffectKind> const table = {
        {&SettingsEffectMagicEnhance::CLASS_ID, &createEnhance},
        {&SettingsEffectSharpen::CLASS_ID, &createSharpen},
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
        {&SettingsEffectPosterize::CLASS_ID, &createPosterize},
        {&SettingsEffectFindEdges::CLASS_ID, &createFindEdges},
        {&SettingsEffectGlassMosaic::CLASS_ID, &createGlassMosaic},
        {&SettingsEffectErosion::CLASS_ID, &createErosion},
        {&SettingsEffectDiffuse::CLASS_ID, &createDiffuse},
        {&SettingsEffectTiltShiftVEM::CLASS_ID, &createTiltShift},
        {&SettingsEffectZoom::CLASS_ID, &createZoom},
        {&SettingsEffectMask::CLASS_ID, &createMask},
        {&SettingsEffectPanAndZoom::CLASS_ID, &createPanAndZoom},
        {&SettingsEffectFishEye::CLASS_ID, &createFishEye},
        {&SettingsEffectFilmStrip::CLASS_ID, &createFilmStrip},
        {&SettingsEffectColorMixBurn::CLASS_ID, &createColorMixBurn},
        {&SettingsEffectColorMixDistinguish::CLASS_ID, &createColorMixDistinguish},
        {&SettingsEffectColorMixExchange::CLASS_ID, &createColorMixExchange},
        {&SettingsEffectColorMixField::CLASS_ID, &createColorMixField},
        {&SettingsEffectOilPaint::CLASS_ID, &createOilPaint},
        {&SettingsEffectColorBrush::CLASS_ID, &createColorBrush},
    };
    return table;
}

} // namespace Proc
} // namespace Zanvel
