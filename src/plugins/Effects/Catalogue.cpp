/*
 * Builds the fixed list of stock presets that callers get from catalogue(). The first call runs
 * makeCatalogue(), which appends one row after another; a row goes through entry(), which makes an
 * effect object of the row's kind, gives it its ids and then lets the row's small function set the
 * fields. The list owns the effect objects, while a category is only pointed to and belongs to
 * Categories.cpp. The order of the push_back calls is the order callers see, and
 * effect_preview_maker walks it to draw the previews.
 */
#include "Effects/Catalogue.h"

#include "Effects/Categories.h"
#include "Effects/Presets.h"

#include "Effect/AddNoize.h"
#include "Effect/Blur.h"
#include "Effect/CameraShake.h"
#include "Effect/Diffuse.h"
#include "Effect/Erosion.h"
#include "Effect/FindEdges.h"
#include "Effect/FlyingObjects.h"
#include "Effect/GlassMosaic.h"
#include "Effect/Invert.h"
#include "Effect/Mosaic.h"
#include "Effect/OilPaint.h"
#include "Effect/PopArt.h"
#include "Effect/Posterize.h"
#include "Effect/RetroArtefacts.h"
#include "Effect/RetroColors.h"
#include "Effect/Sharpen.h"
#include "Effect/Stripes.h"
#include "Effect/TiltShift.h"
#include "Effect/Twirl.h"
#include "Effect/VHS.h"
#include "Effect/Vertigo.h"

#include <memory>

namespace Effect {
namespace {

    // The field function for a row whose kind has nothing to set, so that entry() can call
    // fields(*preset) without a special case.
    template <class Kind> void noFields(Kind&) { }

    // A preset of its kind with the kind's defaults, the name id, the description id and the
    // field values of its row.
    template <class Kind, class Fields>
    CatalogueEntry entry(std::string const& name, std::string const& description, std::string const& category,
        Fields const& fields)
    {
        // make_unique<Kind>() value-initialises the object, so a field that a row leaves out keeps
        // the default of its kind. Changing a default of a kind therefore changes those rows too.
        auto preset = std::make_unique<Kind>();
        // effect_preview_maker also uses the tag as the file name and the resource alias of the
        // preview. It has to be unique in the catalogue, since a second preset with the same tag
        // would overwrite the first one's picture, and it has to be usable as a file name.
        preset->tag = name;
        preset->description = description;
        // The row's function runs last and on the concrete kind. Once the pointer is stored in the
        // entry only the base type Object is visible, so the fields that belong to one kind have
        // to be set here.
        fields(*preset);
        // The unique_ptr<Kind> converts to unique_ptr<Object>, which compiles only for kinds
        // derived from Object. The entry keeps the address of the category, not a copy, so the
        // argument must be a string that lives as long as the catalogue. The named constants do; a
        // string literal would bind to a temporary and leave the pointer dangling.
        return CatalogueEntry {std::move(preset), &category};
    }

    // Lists the rows one by one with push_back. An initializer list would not compile, because its
    // elements have to be copied and an entry with a unique_ptr can only be moved. A new preset
    // goes in as a row at the place where it should appear.
    std::vector<CatalogueEntry> makeCatalogue()
    {
        // The vector may reallocate as it grows, but that only moves the unique_ptrs. The effect
        // objects stay where make_unique put them.
        std::vector<CatalogueEntry> entries;
        // A row names its kind twice, once for entry() and once as the lambda's parameter, and the
        // two have to agree or fields(*preset) does not compile. The two Sharpen rows differ in
        // one value, with the high level twice the low one.
        entries.push_back(entry<Sharpen>(Preset::SharpenLow, Preset::SharpenLow_Desc, ADJUST, [](Effect::Sharpen& preset) {
            preset.level = 0.4;
        }));
        entries.push_back(entry<Sharpen>(Preset::SharpenHigh, Preset::SharpenHigh_Desc, ADJUST, [](Effect::Sharpen& preset) {
            preset.level = 0.8;
        }));
        // shake and vignetting are not set here, so this row takes the defaults of RetroArtefacts
        // for them.
        entries.push_back(entry<RetroArtefacts>(Preset::RetroArtefactsLow, Preset::RetroArtefactsLow_Desc, RETRO_MOVIE, [](Effect::RetroArtefacts& preset) {
            preset.grain = 3;
            preset.scratches = 5;
            preset.rollerTrack = 30;
        }));
        // Grain, scratches and rollerTrack are the same as in the low row; what sets this one
        // apart is that shake and vignetting are switched on. A change to the three shared numbers
        // has to be made in both rows to keep it that way.
        entries.push_back(entry<RetroArtefacts>(Preset::RetroArtefactsHigh, Preset::RetroArtefactsHigh_Desc, RETRO_MOVIE, [](Effect::RetroArtefacts& preset) {
            preset.shake = true;
            preset.vignetting = true;
            preset.grain = 3;
            preset.scratches = 5;
            preset.rollerTrack = 30;
        }));
        // One kind serves four presets: type runs 0, 1, 2, 3 in row order, for the retro, S70,
        // grayscale and sepia ids. The type is the one field these rows set.
        entries.push_back(entry<RetroColors>(Preset::RetroColorsRetro, Preset::RetroColorsRetro_Desc, RETRO_MOVIE, [](Effect::RetroColors& preset) {
            preset.type = 0;
        }));
        entries.push_back(entry<RetroColors>(Preset::RetroColorsS70, Preset::RetroColorsS70_Desc, RETRO_MOVIE, [](Effect::RetroColors& preset) {
            preset.type = 1;
        }));
        entries.push_back(entry<RetroColors>(Preset::RetroColorsGrayscale, Preset::RetroColorsGrayscale_Desc, RETRO_MOVIE, [](Effect::RetroColors& preset) {
            preset.type = 2;
        }));
        entries.push_back(entry<RetroColors>(Preset::RetroColorsSepia, Preset::RetroColorsSepia_Desc, RETRO_MOVIE, [](Effect::RetroColors& preset) {
            preset.type = 3;
        }));
        // The intense row has about one and a half times the scale of the mild one: 0.01 / 0.0065
        // = 1.54.
        entries.push_back(entry<Blur>(Preset::BlurMild, Preset::BlurMild_Desc, BLUR, [](Effect::Blur& preset) {
            preset.scale = 0.0065;
        }));
        entries.push_back(entry<Blur>(Preset::BlurIntense, Preset::BlurIntense_Desc, BLUR, [](Effect::Blur& preset) {
            preset.scale = 0.01;
        }));
        // Both axes get the same 0.45, so a change to one of them alone makes the shake uneven.
        entries.push_back(entry<CameraShake>(Preset::CameraShake, Preset::CameraShake_Desc, ARTISTIC, [](Effect::CameraShake& preset) {
            preset.shuft_x = 0.45;
            preset.shuft_y = 0.45;
            preset.rotate = 0.2;
            preset.frequency = 0.2;
            preset.persistence = 0.8;
        }));
        // The six noise rows are two groups of three: type 1 for the colourful ids, then type 0
        // for the black and white ones. Each group steps level through 0.25, 0.35 and 0.5, so rows
        // with the same strength word share a level across the groups.
        entries.push_back(entry<AddNoize>(Preset::AddNoiseColorfulLow, Preset::AddNoiseColorfulLow_Desc, ADD_NOISE, [](Effect::AddNoize& preset) {
            preset.type = 1;
            preset.level = 0.25;
        }));
        entries.push_back(entry<AddNoize>(Preset::AddNoiseColorfulHigh, Preset::AddNoiseColorfulHigh_Desc, ADD_NOISE, [](Effect::AddNoize& preset) {
            preset.type = 1;
            preset.level = 0.35;
        }));
        entries.push_back(entry<AddNoize>(Preset::AddNoiseColorfulHighest, Preset::AddNoiseColorfulHighest_Desc, ADD_NOISE, [](Effect::AddNoize& preset) {
            preset.type = 1;
            preset.level = 0.5;
        }));
        entries.push_back(entry<AddNoize>(Preset::AddNoiseBlackNWhiteLow, Preset::AddNoiseBlackNWhiteLow_Desc, ADD_NOISE, [](Effect::AddNoize& preset) {
            preset.type = 0;
            preset.level = 0.25;
        }));
        entries.push_back(entry<AddNoize>(Preset::AddNoiseBlackNWhiteHigh, Preset::AddNoiseBlackNWhiteHigh_Desc, ADD_NOISE, [](Effect::AddNoize& preset) {
            preset.type = 0;
            preset.level = 0.35;
        }));
        entries.push_back(entry<AddNoize>(Preset::AddNoiseBlackNWhiteHighest, Preset::AddNoiseBlackNWhiteHighest_Desc, ADD_NOISE, [](Effect::AddNoize& preset) {
            preset.type = 0;
            preset.level = 0.5;
        }));
        // The template argument is written out because entry() accepts any callable type, which
        // gives the compiler nothing to deduce the Kind of noFields from.
        entries.push_back(entry<Invert>(Preset::Invert, Preset::Invert_Desc, ADJUST, noFields<Effect::Invert>));
        // The sixteen flying-objects rows differ only in the enum value. Its number picks the
        // picture, as FlyingObjectsImageHolder uses it as an index into its file list, and the
        // rows follow the order of that list, leaf first and the two snowflakes last. A new preset
        // needs more than a row: an enum value, a file name at the matching place, a case in
        // drawFlyingObjectPicture and a higher loop bound in effect_preview_maker.
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsAutumn, Preset::FlyingObjectsAutumn_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Autumn;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsBaloons, Preset::FlyingObjectsBaloons_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Baloons;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsBunny, Preset::FlyingObjectsBunny_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Bunny;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsCupids, Preset::FlyingObjectsCupids_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Cupids;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsGifts, Preset::FlyingObjectsGifts_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Gifts;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsHalloween, Preset::FlyingObjectsHalloween_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Halloween;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsHearts, Preset::FlyingObjectsHearts_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Hearts;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsLoveLetter, Preset::FlyingObjectsLoveLetter_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::LoveLetter;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsPaperPlanes, Preset::FlyingObjectsPaperPlanes_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::PaperPlanes;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsRainyDay, Preset::FlyingObjectsRainyDay_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::RainyDay;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsRoses, Preset::FlyingObjectsRoses_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Roses;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsSakura, Preset::FlyingObjectsSakura_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Sakura;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsStars, Preset::FlyingObjectsStars_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Stars;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsUp, Preset::FlyingObjectsUp_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Up;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsWinter1, Preset::FlyingObjectsWinter1_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Winter1;
        }));
        entries.push_back(entry<FlyingObjects>(Preset::FlyingObjectsWinter2, Preset::FlyingObjectsWinter2_Desc, FLYING_OBJECTS, [](Effect::FlyingObjects& preset) {
            preset.preset = Effect::FlyingObjects::Winter2;
        }));
        // The tile count in the name id is amount squared: amount 2 gives 2 x 2 = 4 tiles, and the
        // rows below use 3, 4 and 5 for 9, 16 and 25.
        entries.push_back(entry<PopArt>(Preset::PopArt4Tiles, Preset::PopArt4Tiles_Desc, RETRO_MOVIE, [](Effect::PopArt& preset) {
            preset.saturation = 0.7;
            preset.hue = 0.115;
            preset.offset = 0.1;
            preset.levels = 4;
            preset.amount = 2;
        }));
        // This row and the two after it differ only in amount; saturation, hue, offset and levels
        // are equal and have to be changed together.
        entries.push_back(entry<PopArt>(Preset::PopArt9Tiles, Preset::PopArt9Tiles_Desc, RETRO_MOVIE, [](Effect::PopArt& preset) {
            preset.saturation = 0.7;
            preset.hue = 0.155;
            preset.offset = 0.1;
            preset.levels = 4;
            preset.amount = 3;
        }));
        entries.push_back(entry<PopArt>(Preset::PopArt16Tiles, Preset::PopArt16Tiles_Desc, RETRO_MOVIE, [](Effect::PopArt& preset) {
            preset.saturation = 0.7;
            preset.hue = 0.155;
            preset.offset = 0.1;
            preset.levels = 4;
            preset.amount = 4;
        }));
        entries.push_back(entry<PopArt>(Preset::PopArt25Tiles, Preset::PopArt25Tiles_Desc, RETRO_MOVIE, [](Effect::PopArt& preset) {
            preset.saturation = 0.7;
            preset.hue = 0.155;
            preset.offset = 0.1;
            preset.levels = 4;
            preset.amount = 5;
        }));
        // Rotation and twirl each have a start and a speed. Both starts are zero, and the twirl
        // speed of 0.2 is twice the rotation speed.
        entries.push_back(entry<Twirl>(Preset::Twirl, Preset::Twirl_Desc, ARTISTIC, [](Effect::Twirl& preset) {
            preset.startRotate = 0.0;
            preset.speedRotate = 0.1;
            preset.startTwirl = 0.0;
            preset.speedTwirl = 0.2;
        }));
        entries.push_back(entry<Vertigo>(Preset::Vertigo, Preset::Vertigo_Desc, ARTISTIC, [](Effect::Vertigo& preset) {
            preset.scale = 0.35;
            preset.speed = 0.02;
        }));
        entries.push_back(entry<VHS>(Preset::VHS, Preset::VHS_Desc, ARTISTIC, [](Effect::VHS& preset) {
            preset.speed = 0.2;
            preset.shift = 0.05;
            preset.smoothness = 1.0;
            preset.relief = 0.5;
        }));
        // The very narrow row doubles count from 64 to 128 and keeps deep as it is: more stripes
        // over the same picture make each one narrower.
        entries.push_back(entry<Stripes>(Preset::StripesNarrow, Preset::StripesNarrow_Desc, ARTISTIC, [](Effect::Stripes& preset) {
            preset.count = 64;
            preset.deep = 0.999;
        }));
        entries.push_back(entry<Stripes>(Preset::StripesVeryNarrow, Preset::StripesVeryNarrow_Desc, ARTISTIC, [](Effect::Stripes& preset) {
            preset.count = 128;
            preset.deep = 0.999;
        }));
        // The six Mosaic rows come from two choices: type 0 for the Avge ids or 1 for the Intrpl
        // ids, and an amount of 80, 20 or 5, the same in both directions. The amount runs against
        // the size in the name id: 80 is small and 5 is large.
        entries.push_back(entry<Mosaic>(Preset::MosaicSmallAvge, Preset::MosaicSmallAvge_Desc, MOSAIC, [](Effect::Mosaic& preset) {
            preset.type = 0;
            preset.amountVer = 80;
            preset.amountHor = 80;
        }));
        entries.push_back(entry<Mosaic>(Preset::MosaicSmallIntrpl, Preset::MosaicSmallIntrpl_Desc, MOSAIC, [](Effect::Mosaic& preset) {
            preset.type = 1;
            preset.amountVer = 80;
            preset.amountHor = 80;
        }));
        entries.push_back(entry<Mosaic>(Preset::MosaicMediumAvge, Preset::MosaicMediumAvge_Desc, MOSAIC, [](Effect::Mosaic& preset) {
            preset.type = 0;
            preset.amountVer = 20;
            preset.amountHor = 20;
        }));
        entries.push_back(entry<Mosaic>(Preset::MosaicMediumIntrpl, Preset::MosaicMediumIntrpl_Desc, MOSAIC, [](Effect::Mosaic& preset) {
            preset.type = 1;
            preset.amountVer = 20;
            preset.amountHor = 20;
        }));
        entries.push_back(entry<Mosaic>(Preset::MosaicLargeAvge, Preset::MosaicLargeAvge_Desc, MOSAIC, [](Effect::Mosaic& preset) {
            preset.type = 0;
            preset.amountVer = 5;
            preset.amountHor = 5;
        }));
        entries.push_back(entry<Mosaic>(Preset::MosaicLargeIntrpl, Preset::MosaicLargeIntrpl_Desc, MOSAIC, [](Effect::Mosaic& preset) {
            preset.type = 1;
            preset.amountVer = 5;
            preset.amountHor = 5;
        }));
        entries.push_back(entry<Posterize>(Preset::Posterize, Preset::Posterize_Desc, ADJUST, [](Effect::Posterize& preset) {
            preset.colorsNumber = 5;
        }));
        entries.push_back(entry<FindEdges>(Preset::FindEdges, Preset::FindEdges_Desc, ARTISTIC, [](Effect::FindEdges& preset) {
            preset.type = 0;
            preset.blend = 1.0;
            preset.sensibility = 2.0;
        }));
        // The brush size in the name id follows radius, 6 for the small brush and 15 for the big
        // one.
        entries.push_back(entry<OilPaint>(Preset::OilPaintSmallBrush, Preset::OilPaintSmallBrush_Desc, ARTISTIC, [](Effect::OilPaint& preset) {
            preset.radius = 6;
        }));
        entries.push_back(entry<OilPaint>(Preset::OilPaintBigBrush, Preset::OilPaintBigBrush_Desc, ARTISTIC, [](Effect::OilPaint& preset) {
            preset.radius = 15;
        }));
        entries.push_back(entry<GlassMosaic>(Preset::GlassMosaic, Preset::GlassMosaic_Desc, MOSAIC, [](Effect::GlassMosaic& preset) {
            preset.angle = 0.5;
            preset.curve = 0.625;
            preset.repeatsh = 0.125;
            preset.repeatsv = 0.125;
        }));
        entries.push_back(entry<Erosion>(Preset::Erosion, Preset::Erosion_Desc, ARTISTIC, [](Effect::Erosion& preset) {
            preset.radius = 0.002;
            preset.type = 0;
        }));
        // Dilation has no kind of its own. It is the Erosion kind with type 1 in place of 0 and
        // the same radius, so a change to Effect::Erosion reaches both presets.
        entries.push_back(entry<Erosion>(Preset::Dilation, Preset::Dilation_Desc, ARTISTIC, [](Effect::Erosion& preset) {
            preset.radius = 0.002;
            preset.type = 1;
        }));
        // The two fields move in opposite ways between the rows: the high one has four times the
        // level, 0.08 against 0.02, but a slightly lower prob, 0.2 against 0.25. Unlike in the
        // sharpen and noise rows, the high one comes first.
        entries.push_back(entry<Diffuse>(Preset::DiffuseHigh, Preset::DiffuseHigh_Desc, BLUR, [](Effect::Diffuse& preset) {
            preset.level = 0.08;
            preset.prob = 0.2;
        }));
        entries.push_back(entry<Diffuse>(Preset::DiffuseLow, Preset::DiffuseLow_Desc, BLUR, [](Effect::Diffuse& preset) {
            preset.level = 0.02;
            preset.prob = 0.25;
        }));
        // The three TiltShift rows are equal except for c1 and c2, which both fall from the upper
        // row to the lower one. Their distance stays nearly the same: 0.1 + 0.43 = 0.53 here, 0.54
        // in the middle row and 0.53 in the lower one.
        entries.push_back(entry<TiltShift>(Preset::TiltShiftUpper, Preset::TiltShiftUpper_Desc, BLUR, [](Effect::TiltShift& preset) {
            preset.a1 = 0.0;
            preset.b1 = 1.0;
            preset.c1 = 0.1;
            preset.a2 = 0.0;
            preset.b2 = 1.0;
            preset.c2 = -0.43;
            preset.smns = 0.1;
            preset.brns = 0.01;
        }));
        entries.push_back(entry<TiltShift>(Preset::TiltShiftMiddle, Preset::TiltShiftMiddle_Desc, BLUR, [](Effect::TiltShift& preset) {
            preset.a1 = 0.0;
            preset.b1 = 1.0;
            preset.c1 = -0.23;
            preset.a2 = 0.0;
            preset.b2 = 1.0;
            preset.c2 = -0.77;
            preset.smns = 0.1;
            preset.brns = 0.01;
        }));
        entries.push_back(entry<TiltShift>(Preset::TiltShiftLower, Preset::TiltShiftLower_Desc, BLUR, [](Effect::TiltShift& preset) {
            preset.a1 = 0.0;
            preset.b1 = 1.0;
            preset.c1 = -0.57;
            preset.a2 = 0.0;
            preset.b2 = 1.0;
            preset.c2 = -1.1;
            preset.smns = 0.1;
            preset.brns = 0.01;
        }));
        // A local returned by name is built in place or moved, which matters here because a vector
        // of entries with unique_ptrs cannot be copied.
        return entries;
    }

} // namespace

std::vector<CatalogueEntry> const& catalogue()
{
    // A function-local static is built by the first call, and the language makes other threads
    // that arrive meanwhile wait for it. The const covers the vector and its pointers but not the
    // effect objects behind them, so a caller has to leave those unchanged: everyone shares them.
    static std::vector<CatalogueEntry> const entries = makeCatalogue();
    return entries;
}

} // namespace Effect
