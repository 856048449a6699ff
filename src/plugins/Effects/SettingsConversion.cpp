/*
 * Turns an effect record into a new engine settings object and picks the implementation that is to
 * run it. convertToSettings looks up the record's exact class in a static table; the converter
 * found there constructs the settings class for that kind, and an apply function copies the
 * record's values over the constructor's defaults. Several kinds share one settings class and
 * differ in what they write to it, as Crop and Zoom do. Many out-of-range selectors are skipped,
 * which leaves the engine's default in place, while a bad flying-objects preset makes the whole
 * conversion fail.
 */
#include "Effects/SettingsConversion.h"

#include "Effects/FlyingObjectsImageHolder.h"

#include "Effect/AddNoize.h"
#include "Effect/AutoEnhance.h"
#include "Effect/Blur.h"
#include "Effect/CameraShake.h"
#include "Effect/ChromaKey.h"
#include "Effect/ColorBrush.h"
#include "Effect/ColorMixBurn.h"
#include "Effect/ColorMixDistinguish.h"
#include "Effect/ColorMixExchange.h"
#include "Effect/ColorMixField.h"
#include "Effect/Crop.h"
#include "Effect/Cutaway.h"
#include "Effect/Diffuse.h"
#include "Effect/Erosion.h"
#include "Effect/FilmStrip.h"
#include "Effect/FindEdges.h"
#include "Effect/FishEye.h"
#include "Effect/Flip.h"
#include "Effect/FlyingObjects.h"
#include "Effect/GlassMosaic.h"
#include "Effect/Invert.h"
#include "Effect/ManualEnhance.h"
#include "Effect/Mask.h"
#include "Effect/Mirror.h"
#include "Effect/Mosaic.h"
#include "Effect/OilPaint.h"
#include "Effect/Opacity.h"
#include "Effect/PanAndZoom.h"
#include "Effect/PictureInPicture.h"
#include "Effect/PopArt.h"
#include "Effect/Posterize.h"
#include "Effect/RetroArtefacts.h"
#include "Effect/RetroColors.h"
#include "Effect/Sharpen.h"
#include "Effect/SideBySide.h"
#include "Effect/Stripes.h"
#include "Effect/TiltShift.h"
#include "Effect/Transpose.h"
#include "Effect/Twirl.h"
#include "Effect/VHS.h"
#include "Effect/Vertigo.h"
#include "Effect/Zoom.h"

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
#include "Zanvel/Proc/ImplNames.h"

#include <glog/logging.h>

#include <QColor>

#include <cmath>
#include <map>
#include <typeindex>

namespace Effect {
namespace {

    using namespace Zanvel::Proc;

    // Both ends count as inside: for 0 .. 2, a 2 passes while 3 and -1 do not. Callers use it to
    // keep selector numbers outside the range away from the engine settings.
    bool effectValueWithin(int value, int low, int high)
    {
        return value >= low && value <= high;
    }

    // The engine colour of a 0x00RRGGBB value; the alpha component stays 0.
    Color colorOfRgb(std::uint32_t value)
    {
        // Each component is shifted down to the low byte and masked, so the top byte of the value
        // is ignored: 0x00FF8040 gives red 255, green 128 and blue 64.
        return Color(static_cast<unsigned char>((value >> 16) & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
                     static_cast<unsigned char>(value & 0xFF), 0);
    }

    double clampToFrame(double value)
    {
        // The argument order decides what a NaN becomes: std::min returns its first argument when
        // the comparison is false, so a NaN comes out as 1.0.
        return std::max(std::min(1.0, value), 0.0);
    }

    // 1 when exactly one of the flags is on, 2 when both are, the current level when neither is.
    int autoLevel(bool magic, bool own, int current)
    {
        if (magic && own)
            return 2;
        if (magic || own)
            return 1;
        // Neither flag asks for a level, so the caller passes in the value the settings were
        // constructed with and gets it back unchanged.
        return current;
    }

    // The magicEnhance flag counts towards contrast and saturation but not white balance. With
    // magicEnhance and autoContrast on and the other flags off, contrast gets level 2, saturation
    // level 1 and white balance 0.
    void applyAutoEnhance(AutoEnhance const& kind, SettingsEffectMagicEnhance& settings)
    {
        settings.autoContrastLevel = autoLevel(kind.magicEnhance, kind.autoContrast, settings.autoContrastLevel);
        // Unlike the two levels, this is written in both cases, so a flag that is off overrides
        // the constructor's value with 0.
        settings.autoWhiteBalance = kind.autoWhiteBalance ? 1 : 0;
        settings.autoSaturationLevel = autoLevel(kind.magicEnhance, kind.autoSaturation, settings.autoSaturationLevel);
    }

    void applySharpen(Sharpen const& kind, SettingsEffectSharpen& settings)
    {
        settings.level = kind.level;
    }

    void applyRetroArtefacts(RetroArtefacts const& kind, SettingsEffectRetroArtefacts& settings)
    {
        settings.shake = kind.shake;
        settings.vignetting = kind.vignetting;
        settings.grain = kind.grain;
        settings.scratches = kind.scratches;
        settings.rollerTrack = kind.rollerTrack;
    }

    void applyRetroColors(RetroColors const& kind, SettingsEffectRetroColors& settings)
    {
        // Any other type is skipped without an error and the type set by the settings constructor
        // stays.
        if (effectValueWithin(kind.type, 0, 3))
            settings.type = kind.type;
    }

    void applyFlip(Flip const& kind, SettingsEffectFlip& settings)
    {
        settings.horizontal = kind.horizontal;
        settings.vertical = kind.vertical;
    }

    void applyMirror(Mirror const& kind, SettingsEffectMirror& settings)
    {
        // The two axes are checked separately, so a bad value on one does not stop the other from
        // being copied.
        if (effectValueWithin(kind.vertical, 0, 2))
            settings.vertical = kind.vertical;
        if (effectValueWithin(kind.horizontal, 0, 2))
            settings.horizontal = kind.horizontal;
    }

    void applyBlur(Blur const& kind, SettingsEffectBlurGaussian& settings)
    {
        // The record's scale must come second; with the calls swapped, 0.02 would be the last
        // scale set for every blur.
        settings.SetScale(0.02);
        settings.SetScale(kind.scale);
    }

    void applyCameraShake(CameraShake const& kind, SettingsEffectCameraShake& settings)
    {
        // The five values go in by position, so their order here has to follow the parameter order
        // of SetSettings.
        settings.SetSettings(kind.shuft_x, kind.shuft_y, kind.rotate, kind.frequency, kind.persistence);
    }

    void applyAddNoize(AddNoize const& kind, SettingsEffectAddNoize& settings)
    {
        // Limits the level to 0 .. 1: 1.7 becomes 1.0 and -0.2 becomes 0.0. A NaN fails both
        // comparisons and also ends as 0.0.
        settings.level = kind.level > 1.0 ? 1.0 : (kind.level > 0.0 ? kind.level : 0.0);
        if (effectValueWithin(kind.type, 0, 1))
            settings.type = kind.type;
    }

    // For a kind whose settings need nothing from the record. It has the signature that row()
    // expects, so such a kind, here Invert, can use the same table machinery as the others.
    template <class Kind, class SettingsClass> void applyNothing(Kind const&, SettingsClass&) { }

    // A value read from a file that is no number stands for the kind's default.
    double numberOr(double value, double fallback)
    {
        return std::isnan(value) ? fallback : value;
    }

    // The inset's rectangle, and the part of the clip that falls inside the frame. An inset of
    // no size (a scale that is not above 0) shows nothing: its target is empty and its source
    // the whole clip, so that nothing is divided by it.
    void applyPictureInPicture(PictureInPicture const& kind, SettingsEffectSubFrame& settings)
    {
        // A default-constructed record supplies the fallback for each of the four values, so the
        // defaults are kept in one place, the PictureInPicture class.
        PictureInPicture const defaults;
        double const offsetX = numberOr(kind.offsetX, defaults.offsetX);
        double const offsetY = numberOr(kind.offsetY, defaults.offsetY);
        double const scaleX = numberOr(kind.scaleX, defaults.scaleX);
        double const scaleY = numberOr(kind.scaleY, defaults.scaleY);
        // The target is the inset's rectangle cut off at the frame's edges. With offsetX -0.25 and
        // scaleX 0.5 the inset spans -0.25 .. 0.25, and the target keeps 0 .. 0.25.
        settings.targetX1 = clampToFrame(offsetX);
        settings.targetY1 = clampToFrame(offsetY);
        // A negative scale is taken as 0, so the second edge cannot fall before the first; both
        // edges then meet at the clamped offset.
        settings.targetX2 = clampToFrame(offsetX + std::max(scaleX, 0.0));
        settings.targetY2 = clampToFrame(offsetY + std::max(scaleY, 0.0));
        if (scaleX > 0.0) {
            // Maps the frame's edges 0 and 1 back into the clip's own coordinates, so that the
            // source loses the same share as the target and the picture is not squeezed. For
            // offsetX -0.25 and scaleX 0.5 the results are 0.5 and 2.5, clamped to 0.5 .. 1: the
            // second half of the clip fills the target's 0 .. 0.25.
            settings.sourceX1 = clampToFrame(-offsetX / scaleX);
            settings.sourceX2 = clampToFrame((1.0 - offsetX) / scaleX);
        }
        // The axes are handled apart, so a height of no size leaves the horizontal source range
        // computed above as it is.
        if (scaleY > 0.0) {
            settings.sourceY1 = clampToFrame(-offsetY / scaleY);
            settings.sourceY2 = clampToFrame((1.0 - offsetY) / scaleY);
        }
    }

    // Gives source and target the same rectangle, so the chosen part of the clip is shown at its
    // own place and size, neither moved nor scaled.
    void setBothRectangles(SettingsEffectSubFrame& settings, double x1, double y1, double x2, double y2)
    {
        settings.sourceX1 = settings.targetX1 = x1;
        settings.sourceY1 = settings.targetY1 = y1;
        settings.sourceX2 = settings.targetX2 = x2;
        settings.sourceY2 = settings.targetY2 = y2;
    }

    void applySideBySide(SideBySide const& kind, SettingsEffectSubFrame& settings)
    {
        // Modes 0 and 2 keep the first and second half along x, modes 1 and 3 the first and second
        // half along y. An unknown mode shows the whole clip instead of failing the conversion.
        switch (kind.mode) {
        case 0: setBothRectangles(settings, 0.0, 0.0, 0.5, 1.0); break;
        case 1: setBothRectangles(settings, 0.0, 0.0, 1.0, 0.5); break;
        case 2: setBothRectangles(settings, 0.5, 0.0, 1.0, 1.0); break;
        case 3: setBothRectangles(settings, 0.0, 0.5, 1.0, 1.0); break;
        default: setBothRectangles(settings, 0.0, 0.0, 1.0, 1.0); break;
        }
    }

    void applyCutaway(Cutaway const&, SettingsEffectSubFrame& settings)
    {
        // The record is left unnamed because nothing is read from it: a cutaway shows the whole
        // clip over the whole frame.
        setBothRectangles(settings, 0.0, 0.0, 1.0, 1.0);
    }

    void applyChromaKey(ChromaKey const& kind, SettingsEffectChromakey& settings)
    {
        // Dividing by 256.0 scales the noise level down and keeps the division in floating point:
        // a level of 64 is passed on as 0.25.
        settings.SetParams(kind.hueTolerance, kind.noiseLevel / 256.0);
        // The cast selects the QRgb constructor of QColor, which ignores the alpha byte, so only
        // red, green and blue of the stored colour count.
        QColor const key(static_cast<QRgb>(kind.color));
        settings.red = static_cast<unsigned char>(key.red());
        settings.green = static_cast<unsigned char>(key.green());
        settings.blue = static_cast<unsigned char>(key.blue());
    }

    void applyOpacity(Opacity const& kind, SettingsEffectOpacity& settings)
    {
        settings.opacity = kind.opacity;
    }

    void applyPopArt(PopArt const& kind, SettingsEffectPopArt& settings)
    {
        settings.SetParams(kind.amount, kind.levels, kind.saturation, kind.hue, kind.offset);
    }

    void applyTwirl(Twirl const& kind, SettingsEffectTwirl& settings)
    {
        settings.SetParams(kind.startRotate, kind.speedRotate, kind.startTwirl, kind.speedTwirl);
    }

    void applyVertigo(Vertigo const& kind, SettingsEffectVertigo& settings)
    {
        settings.SetParams(kind.scale, kind.speed);
    }

    void applyVHS(VHS const& kind, SettingsEffectVHS& settings)
    {
        settings.SetParams(kind.speed, kind.shift, kind.smoothness, kind.relief);
    }

    void applyStripes(Stripes const& kind, SettingsEffectStripes& settings)
    {
        settings.SetCount(kind.count);
        settings.SetDeep(kind.deep);
    }

    void applyMosaic(Mosaic const& kind, SettingsEffectMosaic& settings)
    {
        // Only the type is guarded. With a type of 5 the settings keep their default type but
        // still receive both amounts below.
        if (effectValueWithin(kind.type, 0, 1))
            settings.type = kind.type;
        settings.amountHor = kind.amountHor;
        settings.amountVer = kind.amountVer;
    }

    // Degrees brought into 0 .. 359 with the remainder truncated toward zero.
    int hueInCircle(int hue)
    {
        // The first remainder lies in -359 .. 359, so adding 360 cannot overflow and makes it
        // positive; the second brings values of 360 and above back. So -30 gives 330, 360 gives 0
        // and 725 gives 5.
        return ((hue % 360) + 360) % 360;
    }

    // Writes to the same settings class as applyAutoEnhance but leaves the automatic levels and
    // white balance alone, so these keep their constructor values here.
    void applyManualEnhance(ManualEnhance const& kind, SettingsEffectMagicEnhance& settings)
    {
        settings.SetGamma(kind.gamma);
        settings.highlights = kind.highlights;
        settings.shadows = kind.shadows;
        settings.SetBrightness(kind.brightness);
        settings.SetContrast(kind.contrast);
        settings.SetSaturation(kind.saturation);
        // Hue is assigned to the field directly, so it is wrapped here first; any whole number of
        // degrees is accepted.
        settings.hue = hueInCircle(kind.hue);
        settings.SetTemperature(kind.temperature);
        settings.SetTint(kind.tint);
    }

    void applyPosterize(Posterize const& kind, SettingsEffectPosterize& settings)
    {
        settings.SetColorsNumber(kind.colorsNumber);
    }

    void applyFindEdges(FindEdges const& kind, SettingsEffectFindEdges& settings)
    {
        // Type, blend and sensibility go in through one call, so a type outside 0 .. 1 discards
        // the other two as well and leaves the settings at their defaults. The check also keeps
        // the cast to the enum within the two accepted numbers.
        if (effectValueWithin(kind.type, 0, 1))
            settings.SetParams(static_cast<SettingsEffectFindEdges::Type>(kind.type), kind.blend, kind.sensibility);
    }

    void applyOilPaint(OilPaint const& kind, SettingsEffectOilPaint& settings)
    {
        settings.radius = kind.radius;
    }

    void applyGlassMosaic(GlassMosaic const& kind, SettingsEffectGlassMosaic& settings)
    {
        settings.SetParams(kind.angle, kind.curve, kind.repeatsh, kind.repeatsv);
    }

    void applyErosion(Erosion const& kind, SettingsEffectErosion& settings)
    {
        // As with the edge finder, a type outside 0 .. 1 drops the radius too, because both are
        // set by the same call.
        if (effectValueWithin(kind.type, 0, 1))
            settings.SetParams(kind.radius, static_cast<SettingsEffectErosion::Types>(kind.type));
    }

    void applyDiffuse(Diffuse const& kind, SettingsEffectDiffuse& settings)
    {
        settings.SetParams(kind.level, kind.prob);
    }

    void applyTiltShift(TiltShift const& kind, SettingsEffectTiltShiftVEM& settings)
    {
        // The first call carries the values common to the whole effect; each line then gets its
        // own three coefficients, with suffix 1 for the upper line and 2 for the lower.
        settings.SetParams(kind.smns, kind.brns);
        settings.SetUpperLine(kind.a1, kind.b1, kind.c1);
        settings.SetLowerLine(kind.a2, kind.b2, kind.c2);
    }

    // Shared by crop and zoom, which use the same settings class; the mode is what tells them
    // apart, 1 for a crop and 0 for a zoom.
    void setZoomRectangle(SettingsEffectZoom& settings, Types::Rect const& rect, int mode)
    {
        settings.left = rect.left;
        settings.top = rect.top;
        settings.right = rect.right;
        settings.bottom = rect.bottom;
        settings.mode = mode;
    }

    void applyCrop(Crop const& kind, SettingsEffectZoom& settings)
    {
        // A crop has no in and out parts in its record, so both are set to zero here rather than
        // left at the constructor's values.
        settings.SetInOut(0.0, 0.0);
        setZoomRectangle(settings, kind.rect, 1);
    }

    void applyMask(Mask const& kind, SettingsEffectMask& settings)
    {
        // Each of the four selectors is checked by itself: one bad number leaves that selector at
        // its default, and the others are still copied.
        if (effectValueWithin(kind.maskType, 0, 1))
            settings.maskType = kind.maskType;
        if (effectValueWithin(kind.frameType, 0, 1))
            settings.frameType = kind.frameType;
        if (effectValueWithin(kind.invertType, 0, 1))
            settings.invertType = kind.invertType;
        if (effectValueWithin(kind.borderType, 0, 1))
            settings.borderType = kind.borderType;
        settings.left = kind.rect.left;
        settings.top = kind.rect.top;
        settings.right = kind.rect.right;
        settings.bottom = kind.rect.bottom;
        settings.width = kind.width;
        settings.opacity = kind.opacity;
        // Both colours are constants and not part of the record, so changing them here changes
        // every mask.
        settings.SetBackGColor(0.0F, 0.0F, 0.0F, 1.0F);
        settings.SetFrameColor(1.0F, 1.0F, 1.0F, 1.0F);
    }

    void applyZoom(Zoom const& kind, SettingsEffectZoom& settings)
    {
        // Unlike a crop, a zoom takes its in and out parts from the record.
        settings.SetInOut(kind.partIn, kind.partOut);
        setZoomRectangle(settings, kind.rect, 0);
    }

    void applyPanAndZoom(PanAndZoom const& kind, SettingsEffectPanAndZoom& settings)
    {
        // The two rectangles are copied edge by edge with no check of order or range, so the
        // record must already hold what the engine expects.
        settings.inLeft = kind.rectIn.left;
        settings.inTop = kind.rectIn.top;
        settings.inRight = kind.rectIn.right;
        settings.inBottom = kind.rectIn.bottom;
        settings.outLeft = kind.rectOut.left;
        settings.outTop = kind.rectOut.top;
        settings.outRight = kind.rectOut.right;
        settings.outBottom = kind.rectOut.bottom;
    }

    void applyTranspose(Transpose const& kind, SettingsEffectTranspose& settings)
    {
        // The rotation is built up by repeated calls, because the setter adds a quarter turn each
        // time: 3 quarter turns mean three calls. A count of 0 or less makes no call and leaves
        // the starting angle.
        int const quarterTurns = kind.quarterTurns();
        for (int turn = 0; turn < quarterTurns; ++turn)
            settings.AddAngle90();
    }

    void applyFishEye(FishEye const& kind, SettingsEffectFishEye& settings)
    {
        settings.SetParams(kind.koeff, kind.signdist, kind.dist, kind.lensradius);
    }

    void applyColorBrush(ColorBrush const& kind, SettingsEffectColorBrush& settings)
    {
        settings.angle = kind.angle;
        settings.size = kind.size;
        settings.rough = kind.rough;
        // An unknown brush type becomes 0 here, whereas most selectors of this kind are skipped
        // and keep the constructor's value.
        settings.brushType = effectValueWithin(kind.pType, 0, 1) ? kind.pType : 0;
    }

    void applyFilmStrip(FilmStrip const& kind, SettingsEffectFilmStrip& settings)
    {
        if (effectValueWithin(kind.type, 0, 2))
            settings.SetType(static_cast<SettingsEffectFilmStrip::Type>(kind.type + 1));
    }

    void applyColorMixBurn(ColorMixBurn const& kind, SettingsEffectColorMixBurn& settings)
    {
        settings.SetStrength(kind.strength);
    }

    void applyColorMixDistinguish(ColorMixDistinguish const& kind, SettingsEffectColorMixDistinguish& settings)
    {
        // Both colours pass through colorOfRgb, so their alpha component is 0 whatever the
        // record's top byte holds.
        settings.distinguish = colorOfRgb(kind.distinguish);
        settings.separation = colorOfRgb(kind.separation);
    }

    void applyColorMixExchange(ColorMixExchange const& kind, SettingsEffectColorMixExchange& settings)
    {
        settings.color = colorOfRgb(kind.color);
    }

    void applyColorMixField(ColorMixField const& kind, SettingsEffectColorMixField& settings)
    {
        settings.SetThreshold(kind.threshold);
        settings.SetContrast(kind.contrast);
        settings.fieldColor = colorOfRgb(kind.fieldColor);
    }

    // One line of the preset table. The table fills the fields by position, so reordering or
    // inserting a field here means changing all its rows.
    struct FlyingObjectsRow
    {
        int objectsCount;
        double scale;
        // This and the next field are passed on as startAngle and startAngleSpread; the last field
        // of the row becomes swingAmplitude.
        int i1;
        int i2;
        int moveDirection;
        double moveSpeed;
        double rotationSpeed;
        double swingRotationSpeed;
        int i3;
    };

    // The parameters of the sixteen presets, by preset number.
    FlyingObjectsRow const kFlyingObjectsRows[] = {
        {60, 0.75, 270, 30, -90, 0.0625, 0.0, 0.15, 45},
        {60, 0.87, 0, 30, 90, 0.0625, 0.0, 0.0, 45},
        {60, 0.81, 0, 30, -90, 0.0625, 0.0, 0.65, 69},
        {10, 0.75, 350, 10, 180, 0.05, 0.0, 0.1, 9},
        {35, 0.87, 0, 30, -90, 0.15, 0.0, 0.3, 60},
        {15, 1.5, 0, 30, 128, 0.0375, 0.0, 0.0, 45},
        {50, 0.58, 0, 30, 100, 0.15, 0.0, 0.55, 80},
        {21, 0.52, 11, 30, 80, 0.025, 0.0, 0.1, 11},
        {25, 1.15, 31, 10, 190, 0.25, 0.0, 0.0, 1},
        {30, 0.92, 0, 15, 90, 0.0625, 0.0, 0.0, 45},
        {64, 0.69, 0, 15, -90, 0.025, 0.1, 0.0, 1},
        {200, 0.29, 0, 15, -90, 0.025, 0.1, 0.0, 1},
        {120, 0.35, 0, 15, 100, 0.1, 1.0, 0.0, 45},
        {14, 1.27, 0, 15, 90, 0.0375, 0.0, 0.0, 45},
        {113, 0.4, 0, 45, -90, 0.0375, 0.0, 0.25, 60},
        {83, 0.4, 0, 45, 200, 0.025, 0.25, 0.0, 45},
    };

    // A preset outside 0 .. 15 is refused before anything is made or cached.
    std::unique_ptr<Settings> convertFlyingObjects(Object const& effect)
    {
        // The preset is compared as a plain number, since an enum read from stored data may hold a
        // value that matches no enumerator. Only after the check is it used as an index and turned
        // back into the enum.
        int const preset = static_cast<int>(static_cast<FlyingObjects const&>(effect).preset);
        if (!effectValueWithin(preset, 0, 15))
            return nullptr;
        auto const presetNumber = static_cast<FlyingObjects::Presets>(preset);
        // The index has no further check, so the limit 15 above and the sixteen rows must change
        // together. Preset 11, for example, selects the row with 200 objects at scale 0.29.
        FlyingObjectsRow const& row = kFlyingObjectsRows[preset];
        auto settings = std::make_unique<SettingsEffectFlyingObjects>();
        // The row's own direction is set further down, after the image, count, scale and start
        // angles. This call has to stay ahead of it, or 0 would be the last direction set.
        settings->SetMoveDirection(0);
        // The image handler comes from the shared holder and is chosen by preset, so the number
        // selects both the picture and the row of parameters.
        settings->SetImage(FlyingObjectsImageHolder::instance().GetHandler(presetNumber));
        settings->SetObjectsCount(row.objectsCount);
        settings->SetScale(row.scale);
        settings->startAngle = row.i1;
        settings->startAngleSpread = row.i2;
        settings->SetMoveDirection(row.moveDirection);
        settings->SetMoveSpeed(row.moveSpeed);
        settings->SetRotationSpeed(row.rotationSpeed);
        settings->SetSwingRotationSpeed(row.swingRotationSpeed);
        settings->swingAmplitude = row.i3;
        return settings;
    }

    using Convert = std::unique_ptr<Settings> (*)(Object const&);

    // The table is looked up by the record's class, so the record is of the kind already.
    template <class Kind, class SettingsClass, void (*apply)(Kind const&, SettingsClass&)>
    std::unique_ptr<Settings> convertKind(Object const& effect)
    {
        // Each conversion starts from newly constructed settings. Whatever the apply function
        // skips therefore keeps the constructor's default and not a value from an earlier effect.
        auto settings = std::make_unique<SettingsClass>();
        apply(static_cast<Kind const&>(effect), *settings);
        return settings;
    }

    // Builds one table entry from a single Kind, which serves both as the key and as the type
    // convertKind casts to, so the two cannot disagree. The apply function is a template argument,
    // which gives every converter the same plain Convert signature.
    template <class Kind, class SettingsClass, void (*apply)(Kind const&, SettingsClass&)>
    std::pair<std::type_index const, Convert> row()
    {
        return {std::type_index(typeid(Kind)), &convertKind<Kind, SettingsClass, apply>};
    }

    std::map<std::type_index, Convert> const& conversions()
    {
        // Built on the first call and constant afterwards. Keys must be unique, since a map keeps
        // just the first of two equal keys. FlyingObjects is entered without row() because its
        // converter can refuse a record and return null.
        static std::map<std::type_index, Convert> const table = {
            row<AutoEnhance, SettingsEffectMagicEnhance, applyAutoEnhance>(),
            row<Sharpen, SettingsEffectSharpen, applySharpen>(),
            row<RetroArtefacts, SettingsEffectRetroArtefacts, applyRetroArtefacts>(),
            row<RetroColors, SettingsEffectRetroColors, applyRetroColors>(),
            row<Flip, SettingsEffectFlip, applyFlip>(),
            row<Mirror, SettingsEffectMirror, applyMirror>(),
            row<Blur, SettingsEffectBlurGaussian, applyBlur>(),
            row<CameraShake, SettingsEffectCameraShake, applyCameraShake>(),
            row<AddNoize, SettingsEffectAddNoize, applyAddNoize>(),
            row<Invert, SettingsEffectInvert, applyNothing<Invert, SettingsEffectInvert>>(),
            {std::type_index(typeid(FlyingObjects)), &convertFlyingObjects},
            row<PictureInPicture, SettingsEffectSubFrame, applyPictureInPicture>(),
            row<SideBySide, SettingsEffectSubFrame, applySideBySide>(),
            row<Cutaway, SettingsEffectSubFrame, applyCutaway>(),
            row<ChromaKey, SettingsEffectChromakey, applyChromaKey>(),
            row<Opacity, SettingsEffectOpacity, applyOpacity>(),
            row<PopArt, SettingsEffectPopArt, applyPopArt>(),
            row<Twirl, SettingsEffectTwirl, applyTwirl>(),
            row<Vertigo, SettingsEffectVertigo, applyVertigo>(),
            row<VHS, SettingsEffectVHS, applyVHS>(),
            row<Stripes, SettingsEffectStripes, applyStripes>(),
            row<Mosaic, SettingsEffectMosaic, applyMosaic>(),
            row<ManualEnhance, SettingsEffectMagicEnhance, applyManualEnhance>(),
            row<Posterize, SettingsEffectPosterize, applyPosterize>(),
            row<FindEdges, SettingsEffectFindEdges, applyFindEdges>(),
            row<OilPaint, SettingsEffectOilPaint, applyOilPaint>(),
            row<GlassMosaic, SettingsEffectGlassMosaic, applyGlassMosaic>(),
            row<Erosion, SettingsEffectErosion, applyErosion>(),
            row<Diffuse, SettingsEffectDiffuse, applyDiffuse>(),
            row<TiltShift, SettingsEffectTiltShiftVEM, applyTiltShift>(),
            row<Crop, SettingsEffectZoom, applyCrop>(),
            row<Mask, SettingsEffectMask, applyMask>(),
            row<Zoom, SettingsEffectZoom, applyZoom>(),
            row<PanAndZoom, SettingsEffectPanAndZoom, applyPanAndZoom>(),
            row<Transpose, SettingsEffectTranspose, applyTranspose>(),
            row<FishEye, SettingsEffectFishEye, applyFishEye>(),
            row<ColorBrush, SettingsEffectColorBrush, applyColorBrush>(),
            row<FilmStrip, SettingsEffectFilmStrip, applyFilmStrip>(),
            row<ColorMixBurn, SettingsEffectColorMixBurn, applyColorMixBurn>(),
            row<ColorMixDistinguish, SettingsEffectColorMixDistinguish, applyColorMixDistinguish>(),
            row<ColorMixExchange, SettingsEffectColorMixExchange, applyColorMixExchange>(),
            row<ColorMixField, SettingsEffectColorMixField, applyColorMixField>(),
        };
        return table;
    }

} // namespace

SettingsConversion convertToSettings(Object const& effect)
{
    // The match is on the exact class: a class derived from a listed kind would not be found and
    // needs a row of its own.
    auto const conversion = conversions().find(std::type_index(typeid(effect)));
    if (conversion == conversions().end()) {
        LOG(WARNING) << "Effect::SettingsFactory: no engine settings for a " << effect.GetNameInArchive()
                     << " with type id " << effect.id;
        // An empty result, with null settings and an empty name, is how failure is reported;
        // callers test the settings pointer.
        return {};
    }
    SettingsConversion result;
    result.settings = conversion->second(effect);
    // Reached when a converter refuses the record, as for flying-objects preset 16. It gives the
    // same empty result as an unlisted class, but without the log entry.
    if (!result.settings)
        return {};
    // These two kinds are the ones converted to SettingsEffectMagicEnhance, and they run on the
    // default implementation. All others, such as Blur, are sent to the OGL one.
    bool const enhances = typeid(effect) == typeid(AutoEnhance) || typeid(effect) == typeid(ManualEnhance);
    result.implementationName = enhances ? ImplNames::DEFAULT : ImplNames::OGL;
    return result;
}

} // namespace Effect
