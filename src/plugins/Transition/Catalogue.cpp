/*
 * Builds the fixed list of ready-made transitions once and hands out a read-only reference to it.
 * The first call of catalogue() runs makeCatalogue(), which appends row after row. Each row goes
 * through entry(), which creates a preset of the row's kind, labels it, lets the row's callable
 * set the parameters and pairs the result with the address of its category. Later calls return the
 * same vector, so the entries keep their addresses. The numbers in a row belong to its kind: the
 * same value in two kinds need not mean the same thing.
 */
#include "Transition/Catalogue.h"

#include "Transition/Categories.h"
#include "Transition/Presets.h"

#include "Transition/BarnDoor.h"
#include "Transition/Blinds.h"
#include "Transition/Blur.h"
#include "Transition/Circle.h"
#include "Transition/Cross.h"
#include "Transition/Crossfade.h"
#include "Transition/Cube.h"
#include "Transition/DirectCrossFade.h"
#include "Transition/Disintegrate.h"
#include "Transition/FadeInFadeOut.h"
#include "Transition/Flash.h"
#include "Transition/KenBurns.h"
#include "Transition/Lens.h"
#include "Transition/Matrix.h"
#include "Transition/Mosaic.h"
#include "Transition/OrigamiFlips.h"
#include "Transition/OrigamiPleats.h"
#include "Transition/OrigamiValley.h"
#include "Transition/Pageturn.h"
#include "Transition/Pieces.h"
#include "Transition/Pinwheel.h"
#include "Transition/Pixels.h"
#include "Transition/Push.h"
#include "Transition/Puzzle.h"
#include "Transition/Radial.h"
#include "Transition/Ripple.h"
#include "Transition/RippleSmooth.h"
#include "Transition/Roll.h"
#include "Transition/Scale.h"
#include "Transition/Shatter.h"
#include "Transition/Slide.h"
#include "Transition/SlidingDoor.h"
#include "Transition/Smear.h"
#include "Transition/Snake.h"
#include "Transition/Spin.h"
#include "Transition/Spiral.h"
#include "Transition/Twist.h"
#include "Transition/Waterbrush.h"
#include "Transition/Wipe.h"
#include "Transition/Zoom.h"

#include <memory>

namespace Transition {
namespace {

    // Serves as the callable of rows that change no parameter, so entry() can call its last
    // argument without a test. The kind has to be spelled out, as in nothing<Transition::Cube>,
    // because entry() deduces Parameters from this argument and could not pick an instance of the
    // template by itself.
    template <class Kind> void nothing(Kind&) { }

    // A preset of its kind with the kind's defaults, the tag, the description id and the
    // parameters of its row.
    template <class Kind, class Parameters>
    CatalogueEntry entry(std::string const& tag, std::string const& description, std::string const& category,
        Parameters const& parameters)
    {
        // The unique_ptr frees the preset if an assignment or the row's callable throws before the
        // entry takes it over. Kind needs a default constructor, and its tag and description must
        // be accessible from here.
        auto preset = std::make_unique<Kind>();
        preset->tag = tag;
        preset->description = description;
        // Runs after the defaults are in place, so what the row sets wins. A field the row leaves
        // out keeps its default, which means that a changed default in a kind reaches just the
        // rows that do not set that field. The callable is held by const reference, so a lambda
        // marked mutable would not compile here.
        parameters(*preset);
        // Ownership of the preset moves into the entry, but the category goes in as an address.
        // The argument must therefore be a std::string object that outlives the catalogue. A
        // string literal would compile too, yet it would create a temporary for the call and leave
        // the address of a destroyed string.
        return CatalogueEntry {std::move(preset), &category};
    }

    // The sequence of the push_back calls is the sequence in which callers meet the entries.
    // Nothing here sorts the rows or looks for duplicates, so a repeated tag would give two
    // entries. The vector may relocate its entries while it grows, which does not matter because
    // no row keeps a reference to an earlier one.
    std::vector<CatalogueEntry> makeCatalogue()
    {
        std::vector<CatalogueEntry> entries;
        // The tag and the class share a name: Preset::FadeInFadeOut is the text that identifies
        // the row, Transition::FadeInFadeOut the type that is created. Qualifying both keeps them
        // apart.
        entries.push_back(entry<FadeInFadeOut>(
            Preset::FadeInFadeOut, Preset::FadeInFadeOut_Desc, FADE, nothing<Transition::FadeInFadeOut>));
        entries.push_back(
            entry<Crossfade>(Preset::Crossfade, Preset::Crossfade_Desc, FADE, nothing<Transition::Crossfade>));
        // The three KenBurns rows share direction 5 and are told apart by the pair of fade and
        // zoom: 90 and 50 here, 5 and 50 for the sharp one, 50 and 5 for the smooth one. Changing
        // one number can make two of them nearly alike.
        entries.push_back(entry<KenBurns>(
            Preset::KenBurnsIntense, Preset::KenBurnsIntense_Desc, FADE, [](Transition::KenBurns& preset) {
                preset.direction = 5;
                preset.fade = 90;
                preset.zoom = 50;
            }));
        entries.push_back(
            entry<KenBurns>(Preset::KenBurnsSharp, Preset::KenBurnsSharp_Desc, FADE, [](Transition::KenBurns& preset) {
                preset.direction = 5;
                preset.fade = 5;
                preset.zoom = 50;
            }));
        entries.push_back(entry<KenBurns>(
            Preset::KenBurnsSmooth, Preset::KenBurnsSmooth_Desc, FADE, [](Transition::KenBurns& preset) {
                preset.direction = 5;
                preset.fade = 50;
                preset.zoom = 5;
            }));
        // The blurType values run 0, 2, 1 down these rows, so the position of a row does not give
        // its number. Moving a row is harmless to the effect as long as its lambda moves with it.
        entries.push_back(entry<Blur>(
            Preset::BlurIn, Preset::BlurIn_Desc, CROSSBLUR, [](Transition::Blur& preset) { preset.blurType = 0; }));
        entries.push_back(entry<Blur>(Preset::BlurInOut, Preset::BlurInOut_Desc, CROSSBLUR,
            [](Transition::Blur& preset) { preset.blurType = 2; }));
        entries.push_back(entry<Blur>(
            Preset::BlurOut, Preset::BlurOut_Desc, CROSSBLUR, [](Transition::Blur& preset) { preset.blurType = 1; }));
        // The num field follows the count in the tag, 4 here and 2 in the Origami2Flaps row below.
        // They are different kinds, so neither the field nor the direction is shared between them.
        entries.push_back(entry<OrigamiPleats>(Preset::Origami4PleatsRight, Preset::Origami4PleatsRight_Desc, GEOMETRIC,
            [](Transition::OrigamiPleats& preset) {
                preset.direction = 1;
                preset.num = 4u;
            }));
        entries.push_back(entry<OrigamiValley>(
            Preset::OrigamiValley, Preset::OrigamiValley_Desc, GEOMETRIC, nothing<Transition::OrigamiValley>));
        entries.push_back(entry<OrigamiFlips>(
            Preset::Origami2Flaps, Preset::Origami2Flaps_Desc, GEOMETRIC, [](Transition::OrigamiFlips& preset) {
                preset.num = 2u;
                preset.direction = 0;
            }));
        // The six Smear rows use the directions 0, 1, 2, 3, 6 and 5. The value 4 is left out, so
        // the numbers cannot be filled in by counting down the rows.
        entries.push_back(entry<Smear>(
            Preset::SmearDown, Preset::SmearDown_Desc, FADE, [](Transition::Smear& preset) { preset.direction = 0; }));
        entries.push_back(entry<Smear>(
            Preset::SmearLeft, Preset::SmearLeft_Desc, FADE, [](Transition::Smear& preset) { preset.direction = 1; }));
        entries.push_back(entry<Smear>(Preset::SmearLeftDown, Preset::SmearLeftDown_Desc, FADE,
            [](Transition::Smear& preset) { preset.direction = 2; }));
        entries.push_back(entry<Smear>(Preset::SmearRight, Preset::SmearRight_Desc, FADE,
            [](Transition::Smear& preset) { preset.direction = 3; }));
        entries.push_back(entry<Smear>(Preset::SmearRightDown, Preset::SmearRightDown_Desc, FADE,
            [](Transition::Smear& preset) { preset.direction = 6; }));
        entries.push_back(entry<Smear>(
            Preset::SmearUp, Preset::SmearUp_Desc, FADE, [](Transition::Smear& preset) { preset.direction = 5; }));
        // BarnDoor has its own numbering, with 5 for corners, 0 for horizontal and 3 for vertical.
        // The SlidingDoor rows below give 0 to vertical and 1 to horizontal, so a direction must
        // not be copied from one door kind to the other.
        entries.push_back(entry<BarnDoor>(Preset::BarnDoorCorners, Preset::BarnDoorCorners_Desc, GEOMETRIC,
            [](Transition::BarnDoor& preset) { preset.direction = 5; }));
        entries.push_back(entry<BarnDoor>(Preset::BarnDoorHorisontal, Preset::BarnDoorHorisontal_Desc, GEOMETRIC,
            [](Transition::BarnDoor& preset) { preset.direction = 0; }));
        entries.push_back(entry<BarnDoor>(Preset::BarnDoorVertical, Preset::BarnDoorVertical_Desc, GEOMETRIC,
            [](Transition::BarnDoor& preset) { preset.direction = 3; }));
        // The outward row comes first although it has the higher number: CircleOut is 1 and
        // CircleIn is 0.
        entries.push_back(entry<Circle>(Preset::CircleOut, Preset::CircleOut_Desc, CIRCLE,
            [](Transition::Circle& preset) { preset.direction = 1; }));
        entries.push_back(entry<Circle>(
            Preset::CircleIn, Preset::CircleIn_Desc, CIRCLE, [](Transition::Circle& preset) { preset.direction = 0; }));
        entries.push_back(entry<SlidingDoor>(Preset::SlidingDoorVertical, Preset::SlidingDoorVertical_Desc, GEOMETRIC,
            [](Transition::SlidingDoor& preset) { preset.direction = 0; }));
        entries.push_back(entry<SlidingDoor>(Preset::SlidingDoorHorisontal, Preset::SlidingDoorHorisontal_Desc,
            GEOMETRIC, [](Transition::SlidingDoor& preset) { preset.direction = 1; }));
        // Slide gives 0 to right, 3 to down and 4 to right-down. Down has another number in other
        // kinds, such as 0 in the SmearDown row and 1 in DirectCrossFadeDown, so a new row has to
        // take its value from the kind it creates.
        entries.push_back(entry<Slide>(Preset::SlideRight, Preset::SlideRight_Desc, GEOMETRIC,
            [](Transition::Slide& preset) { preset.direction = 0; }));
        entries.push_back(entry<Slide>(Preset::SlideDown, Preset::SlideDown_Desc, GEOMETRIC,
            [](Transition::Slide& preset) { preset.direction = 3; }));
        entries.push_back(entry<Slide>(Preset::SlideRightDown, Preset::SlideRightDown_Desc, GEOMETRIC,
            [](Transition::Slide& preset) { preset.direction = 4; }));
        // The lambda's parameter type has to fit the kind named in entry, since entry() passes it
        // a Kind&. Pairing entry<Radial> with a lambda for an unrelated kind does not compile,
        // which catches a row that was copied and only half edited.
        entries.push_back(entry<Radial>(Preset::RadialClockwise, Preset::RadialClockwise_Desc, GEOMETRIC,
            [](Transition::Radial& preset) { preset.direction = 0; }));
        entries.push_back(entry<Radial>(Preset::RadialCounterclockwise, Preset::RadialCounterclockwise_Desc, GEOMETRIC,
            [](Transition::Radial& preset) { preset.direction = 1; }));
        // The six DirectCrossFade rows share smoothPart 4 and differ in direction alone. Up, down,
        // left and right take 0 to 3, left-up takes 4 and right-up takes 6, so 5 is not used by a
        // row here. A new smoothPart for the whole group has to be written in all six.
        entries.push_back(entry<DirectCrossFade>(
            Preset::DirectCrossFadeUp, Preset::DirectCrossFadeUp_Desc, FADE, [](Transition::DirectCrossFade& preset) {
                preset.direction = 0;
                preset.smoothPart = 4;
            }));
        entries.push_back(entry<DirectCrossFade>(Preset::DirectCrossFadeDown, Preset::DirectCrossFadeDown_Desc, FADE,
            [](Transition::DirectCrossFade& preset) {
                preset.direction = 1;
                preset.smoothPart = 4;
            }));
        entries.push_back(entry<DirectCrossFade>(Preset::DirectCrossFadeLeftUp, Preset::DirectCrossFadeLeftUp_Desc,
            FADE, [](Transition::DirectCrossFade& preset) {
                preset.direction = 4;
                preset.smoothPart = 4;
            }));
        entries.push_back(entry<DirectCrossFade>(Preset::DirectCrossFadeRightUp, Preset::DirectCrossFadeRightUp_Desc,
            FADE, [](Transition::DirectCrossFade& preset) {
                preset.direction = 6;
                preset.smoothPart = 4;
            }));
        entries.push_back(entry<DirectCrossFade>(Preset::DirectCrossFadeLeft, Preset::DirectCrossFadeLeft_Desc, FADE,
            [](Transition::DirectCrossFade& preset) {
                preset.direction = 2;
                preset.smoothPart = 4;
            }));
        entries.push_back(entry<DirectCrossFade>(Preset::DirectCrossFadeRight, Preset::DirectCrossFadeRight_Desc, FADE,
            [](Transition::DirectCrossFade& preset) {
                preset.direction = 3;
                preset.smoothPart = 4;
            }));
        // The four Wipe rows set smoothWidth to 0 explicitly, so they do not depend on the kind's
        // default. Only the direction separates them: 8, 1, 3 and 7 in row order.
        entries.push_back(entry<Wipe>(
            Preset::WipeCornerRightSmooth, Preset::WipeCornerRightSmooth_Desc, WIPE, [](Transition::Wipe& preset) {
                preset.direction = 8;
                preset.smoothWidth = 0;
            }));
        entries.push_back(
            entry<Wipe>(Preset::WipeDownSmooth, Preset::WipeDownSmooth_Desc, WIPE, [](Transition::Wipe& preset) {
                preset.direction = 1;
                preset.smoothWidth = 0;
            }));
        entries.push_back(
            entry<Wipe>(Preset::WipeRightSmooth, Preset::WipeRightSmooth_Desc, WIPE, [](Transition::Wipe& preset) {
                preset.direction = 3;
                preset.smoothWidth = 0;
            }));
        entries.push_back(entry<Wipe>(
            Preset::WipeRightDownSmooth, Preset::WipeRightDownSmooth_Desc, WIPE, [](Transition::Wipe& preset) {
                preset.direction = 7;
                preset.smoothWidth = 0;
            }));
        // A higher blockCount goes with the smaller blocks: the medium row has 3 and the small row
        // 15. Smoothness is 0 in both.
        entries.push_back(entry<Matrix>(Preset::MatrixMediumBlocksSmooth, Preset::MatrixMediumBlocksSmooth_Desc, BLOCKS,
            [](Transition::Matrix& preset) {
                preset.blockCount = 3u;
                preset.smoothness = 0u;
            }));
        entries.push_back(entry<Matrix>(Preset::MatrixSmallBlocksSmooth, Preset::MatrixSmallBlocksSmooth_Desc, BLOCKS,
            [](Transition::Matrix& preset) {
                preset.blockCount = 15u;
                preset.smoothness = 0u;
            }));
        // Ripple rows set all six parameters, so none of them rests on a default. The waveCount
        // equals the number in the tag, and center follows the place named there: 4 for the
        // centre, 2 for right-up, 1 for left-down and 0 for right-down. The four rows in the
        // RIPPLE category have mode 0 and ampMode 64.
        entries.push_back(entry<Ripple>(Preset::Ripple2WavesFromCenter, Preset::Ripple2WavesFromCenter_Desc, RIPPLE,
            [](Transition::Ripple& preset) {
                preset.ampMode = 64u;
                preset.amplitude = 32u;
                preset.period = 7u;
                preset.waveCount = 2u;
                preset.center = 4;
                preset.mode = 0;
            }));
        entries.push_back(entry<Ripple>(
            Preset::Ripple2WavesRightUp, Preset::Ripple2WavesRightUp_Desc, RIPPLE, [](Transition::Ripple& preset) {
                preset.ampMode = 64u;
                preset.amplitude = 32u;
                preset.period = 24u;
                preset.waveCount = 2u;
                preset.center = 2;
                preset.mode = 0;
            }));
        entries.push_back(entry<Ripple>(
            Preset::Ripple3WavesLeftDown, Preset::Ripple3WavesLeftDown_Desc, RIPPLE, [](Transition::Ripple& preset) {
                preset.ampMode = 64u;
                preset.amplitude = 24u;
                preset.period = 35u;
                preset.waveCount = 3u;
                preset.center = 1;
                preset.mode = 0;
            }));
        entries.push_back(entry<Ripple>(
            Preset::Ripple4WavesRightDown, Preset::Ripple4WavesRightDown_Desc, RIPPLE, [](Transition::Ripple& preset) {
                preset.ampMode = 64u;
                preset.amplitude = 24u;
                preset.period = 10u;
                preset.waveCount = 4u;
                preset.center = 0;
                preset.mode = 0;
            }));
        // The Warp rows are made from the same Ripple kind, but with mode 1 and ampMode 48, and
        // are filed under WARP. Code that needs to tell the two groups apart cannot go by the type
        // and has to look at the mode or the category. The center values keep the meaning they
        // have in the rows above, for example 4 in both rows that start from the centre.
        entries.push_back(entry<Ripple>(
            Preset::Warp1WaveFromCenter, Preset::Warp1WaveFromCenter_Desc, WARP, [](Transition::Ripple& preset) {
                preset.ampMode = 48u;
                preset.amplitude = 64u;
                preset.period = 16u;
                preset.waveCount = 1u;
                preset.center = 4;
                preset.mode = 1;
            }));
        entries.push_back(entry<Ripple>(
            Preset::Warp2WavesLeftDown, Preset::Warp2WavesLeftDown_Desc, WARP, [](Transition::Ripple& preset) {
                preset.ampMode = 48u;
                preset.amplitude = 48u;
                preset.period = 24u;
                preset.waveCount = 2u;
                preset.center = 1;
                preset.mode = 1;
            }));
        entries.push_back(entry<Ripple>(
            Preset::Warp3WavesRightUp, Preset::Warp3WavesRightUp_Desc, WARP, [](Transition::Ripple& preset) {
                preset.ampMode = 48u;
                preset.amplitude = 48u;
                preset.period = 32u;
                preset.waveCount = 3u;
                preset.center = 2;
                preset.mode = 1;
            }));
        // Thickness runs against the wording of the tags: the thin row has 4, the middle one 2 and
        // the thick one 1. Raising the number to get a thicker snake would go the wrong way.
        // Smoothness is set separately, at 2, 6 and 3.
        entries.push_back(
            entry<Snake>(Preset::SnakeThinSharp, Preset::SnakeThinSharp_Desc, WIPE, [](Transition::Snake& preset) {
                preset.thickness = 4u;
                preset.smoothness = 2u;
            }));
        entries.push_back(entry<Snake>(
            Preset::SnakeMidThickSmooth, Preset::SnakeMidThickSmooth_Desc, WIPE, [](Transition::Snake& preset) {
                preset.thickness = 2u;
                preset.smoothness = 6u;
            }));
        entries.push_back(
            entry<Snake>(Preset::SnakeTickSmooth, Preset::SnakeTickSmooth_Desc, WIPE, [](Transition::Snake& preset) {
                preset.thickness = 1u;
                preset.smoothness = 3u;
            }));
        // In the Zoom, Scale and Spin rows mode 0 is the inward effect and mode 1 the outward one.
        // Zoom alone has a third row, with mode 2 for in and out.
        entries.push_back(
            entry<Zoom>(Preset::ZoomIn, Preset::ZoomIn_Desc, ZOOM, [](Transition::Zoom& preset) { preset.mode = 0; }));
        entries.push_back(entry<Zoom>(
            Preset::ZoomOut, Preset::ZoomOut_Desc, ZOOM, [](Transition::Zoom& preset) { preset.mode = 1; }));
        entries.push_back(entry<Zoom>(
            Preset::ZoomInOut, Preset::ZoomInOut_Desc, ZOOM, [](Transition::Zoom& preset) { preset.mode = 2; }));
        entries.push_back(entry<Scale>(
            Preset::ScaleIn, Preset::ScaleIn_Desc, ZOOM, [](Transition::Scale& preset) { preset.mode = 0; }));
        entries.push_back(entry<Scale>(
            Preset::ScaleOut, Preset::ScaleOut_Desc, ZOOM, [](Transition::Scale& preset) { preset.mode = 1; }));
        // Blinds has a single row, and it still sets mode 0 explicitly, so a changed default in
        // the kind would not alter this entry.
        entries.push_back(entry<Blinds>(Preset::BlindsDown, Preset::BlindsDown_Desc, GEOMETRIC,
            [](Transition::Blinds& preset) { preset.mode = 0; }));
        // Push keeps its direction in a field called mode. The rows run right, left, down, up with
        // the values 1, 0, 2, 3, so right and left stand in the reverse of their numeric order.
        entries.push_back(entry<Push>(
            Preset::PushRight, Preset::PushRight_Desc, GEOMETRIC, [](Transition::Push& preset) { preset.mode = 1; }));
        entries.push_back(entry<Push>(
            Preset::PushLeft, Preset::PushLeft_Desc, GEOMETRIC, [](Transition::Push& preset) { preset.mode = 0; }));
        entries.push_back(entry<Push>(
            Preset::PushDown, Preset::PushDown_Desc, GEOMETRIC, [](Transition::Push& preset) { preset.mode = 2; }));
        entries.push_back(entry<Push>(
            Preset::PushUp, Preset::PushUp_Desc, GEOMETRIC, [](Transition::Push& preset) { preset.mode = 3; }));
        // Mode 2 is the variant from the centre both here and in the Spiral rows below. The corner
        // variants do not match in the same way: mode 1 is right-up for Lens but left-up for
        // Spiral.
        entries.push_back(entry<Lens>(Preset::LensRightDown, Preset::LensRightDown_Desc, ZOOM,
            [](Transition::Lens& preset) { preset.mode = 0; }));
        entries.push_back(entry<Lens>(
            Preset::LensRightUp, Preset::LensRightUp_Desc, ZOOM, [](Transition::Lens& preset) { preset.mode = 1; }));
        entries.push_back(entry<Lens>(Preset::LensFromCenter, Preset::LensFromCenter_Desc, ZOOM,
            [](Transition::Lens& preset) { preset.mode = 2; }));
        entries.push_back(entry<Spiral>(Preset::SpiralLeftUp, Preset::SpiralLeftUp_Desc, WARP,
            [](Transition::Spiral& preset) { preset.mode = 1; }));
        entries.push_back(entry<Spiral>(Preset::SpiralRightDown, Preset::SpiralRightDown_Desc, WARP,
            [](Transition::Spiral& preset) { preset.mode = 0; }));
        entries.push_back(entry<Spiral>(Preset::SpiralFromCenter, Preset::SpiralFromCenter_Desc, WARP,
            [](Transition::Spiral& preset) { preset.mode = 2; }));
        // Disintegrate and Shatter both have a size, and both use 2 in their first row, but they
        // are separate kinds and the number is set for each by itself.
        entries.push_back(entry<Disintegrate>(Preset::Disintegrate, Preset::Disintegrate_Desc, ARTISTIC,
            [](Transition::Disintegrate& preset) { preset.size = 2u; }));
        // A larger size gives smaller pieces: large is 2, medium 4 and small 8. The dir field
        // varies independently of it, with 0 for the centre, 2 for down and 1 for up, so the two
        // large rows differ in dir alone.
        entries.push_back(entry<Shatter>(
            Preset::ShatterLargeCenter, Preset::ShatterLargeCenter_Desc, ARTISTIC, [](Transition::Shatter& preset) {
                preset.size = 2u;
                preset.dir = 0;
            }));
        entries.push_back(entry<Shatter>(
            Preset::ShatterLargeDown, Preset::ShatterLargeDown_Desc, ARTISTIC, [](Transition::Shatter& preset) {
                preset.size = 2u;
                preset.dir = 2;
            }));
        entries.push_back(entry<Shatter>(
            Preset::ShatterMediumCenter, Preset::ShatterMediumCenter_Desc, ARTISTIC, [](Transition::Shatter& preset) {
                preset.size = 4u;
                preset.dir = 0;
            }));
        entries.push_back(entry<Shatter>(
            Preset::ShatterSmallUp, Preset::ShatterSmallUp_Desc, ARTISTIC, [](Transition::Shatter& preset) {
                preset.size = 8u;
                preset.dir = 1;
            }));
        // RippleSmooth is a kind of its own that shares only the RIPPLE category with the earlier
        // rows. It takes freq and ampl, not the period and amplitude of Ripple, so the values
        // cannot be carried over.
        entries.push_back(entry<RippleSmooth>(
            Preset::RippleSmoothSmooth, Preset::RippleSmoothSmooth_Desc, RIPPLE, [](Transition::RippleSmooth& preset) {
                preset.freq = 30;
                preset.ampl = 60;
            }));
        // The two Pinwheel rows differ in num alone, which equals the number in the tag, 13 or 5.
        // The other three values are repeated in both and have to be changed together if the rows
        // are to stay a matched pair.
        entries.push_back(
            entry<Pinwheel>(Preset::Pinwheel13, Preset::Pinwheel13_Desc, WARP, [](Transition::Pinwheel& preset) {
                preset.num = 13;
                preset.freq = 50;
                preset.ampl = 50;
                preset.smooth = 100;
            }));
        entries.push_back(
            entry<Pinwheel>(Preset::Pinwheel5, Preset::Pinwheel5_Desc, WARP, [](Transition::Pinwheel& preset) {
                preset.num = 5;
                preset.freq = 50;
                preset.ampl = 50;
                preset.smooth = 100;
            }));
        // Size, dir and type are all set in both Roll rows. The second is not the first with one
        // value changed: it goes from 10, 0, 0 to 18, 3, 1.
        entries.push_back(entry<Roll>(Preset::RollLeft, Preset::RollLeft_Desc, ARTISTIC, [](Transition::Roll& preset) {
            preset.size = 10;
            preset.dir = 0;
            preset.type = 0;
        }));
        entries.push_back(entry<Roll>(
            Preset::RollThickUnrollDown, Preset::RollThickUnrollDown_Desc, ARTISTIC, [](Transition::Roll& preset) {
                preset.size = 18;
                preset.dir = 3;
                preset.type = 1;
            }));
        // The eight Twist rows cover the types 0 to 7 in row order, which happens to be the
        // alphabetical order of the tags. The number is written in each row and not derived from
        // its position, so inserting a row does not shift the others.
        entries.push_back(entry<Twist>(
            Preset::TwistDown, Preset::TwistDown_Desc, WARP, [](Transition::Twist& preset) { preset.type = 0; }));
        entries.push_back(entry<Twist>(
            Preset::TwistLeft, Preset::TwistLeft_Desc, WARP, [](Transition::Twist& preset) { preset.type = 1; }));
        entries.push_back(entry<Twist>(Preset::TwistLeftDown, Preset::TwistLeftDown_Desc, WARP,
            [](Transition::Twist& preset) { preset.type = 2; }));
        entries.push_back(entry<Twist>(
            Preset::TwistLeftUp, Preset::TwistLeftUp_Desc, WARP, [](Transition::Twist& preset) { preset.type = 3; }));
        entries.push_back(entry<Twist>(
            Preset::TwistRight, Preset::TwistRight_Desc, WARP, [](Transition::Twist& preset) { preset.type = 4; }));
        entries.push_back(entry<Twist>(Preset::TwistRightDown, Preset::TwistRightDown_Desc, WARP,
            [](Transition::Twist& preset) { preset.type = 5; }));
        entries.push_back(entry<Twist>(
            Preset::TwistRightUp, Preset::TwistRightUp_Desc, WARP, [](Transition::Twist& preset) { preset.type = 6; }));
        entries.push_back(entry<Twist>(
            Preset::TwistUp, Preset::TwistUp_Desc, WARP, [](Transition::Twist& preset) { preset.type = 7; }));
        // The smooth and the rough brush share size 45 and differ in the rest: the angle changes
        // sign from -45 to 45, rough goes from 0 to 30 and type from 0 to 1. The angle is thus a
        // signed value.
        entries.push_back(entry<Waterbrush>(
            Preset::WaterbrushSmooth, Preset::WaterbrushSmooth_Desc, ARTISTIC, [](Transition::Waterbrush& preset) {
                preset.angle = -45;
                preset.size = 45;
                preset.rough = 0;
                preset.type = 0;
            }));
        entries.push_back(entry<Waterbrush>(
            Preset::WaterbrushRough, Preset::WaterbrushRough_Desc, ARTISTIC, [](Transition::Waterbrush& preset) {
                preset.angle = 45;
                preset.size = 45;
                preset.rough = 30;
                preset.type = 1;
            }));
        // The four Pageturn rows are the combinations of two choices: dir is 0 for left-up and 1
        // for right-up, and type is 0 for the Pageturn tags and 1 for the Pageturn2 tags.
        // Pageturn2RightUp is therefore dir 1 with type 1.
        entries.push_back(entry<Pageturn>(
            Preset::PageturnLeftUp, Preset::PageturnLeftUp_Desc, ARTISTIC, [](Transition::Pageturn& preset) {
                preset.dir = 0;
                preset.type = 0;
            }));
        entries.push_back(entry<Pageturn>(
            Preset::PageturnRightUp, Preset::PageturnRightUp_Desc, ARTISTIC, [](Transition::Pageturn& preset) {
                preset.dir = 1;
                preset.type = 0;
            }));
        entries.push_back(entry<Pageturn>(
            Preset::Pageturn2LeftUp, Preset::Pageturn2LeftUp_Desc, ARTISTIC, [](Transition::Pageturn& preset) {
                preset.dir = 0;
                preset.type = 1;
            }));
        entries.push_back(entry<Pageturn>(
            Preset::Pageturn2RightUp, Preset::Pageturn2RightUp_Desc, ARTISTIC, [](Transition::Pageturn& preset) {
                preset.dir = 1;
                preset.type = 1;
            }));
        // The number in the tag is one higher than the type: Pixels1 has type 0 and Pixels2 has
        // type 1.
        entries.push_back(entry<Pixels>(
            Preset::Pixels1, Preset::Pixels1_Desc, ARTISTIC, [](Transition::Pixels& preset) { preset.type = 0; }));
        entries.push_back(entry<Pixels>(
            Preset::Pixels2, Preset::Pixels2_Desc, ARTISTIC, [](Transition::Pixels& preset) { preset.type = 1; }));
        entries.push_back(entry<Flash>(Preset::Flash, Preset::Flash_Desc, ARTISTIC, nothing<Transition::Flash>));
        entries.push_back(entry<Cube>(Preset::Cube, Preset::Cube_Desc, GEOMETRIC, nothing<Transition::Cube>));
        // Both Cross rows create the same kind, and the flag cross2 picks the variant. It is
        // written out even where it is false, so the first row does not depend on the default.
        entries.push_back(entry<Cross>(
            Preset::Cross1, Preset::Cross1_Desc, GEOMETRIC, [](Transition::Cross& preset) { preset.cross2 = false; }));
        entries.push_back(entry<Cross>(
            Preset::Cross2, Preset::Cross2_Desc, GEOMETRIC, [](Transition::Cross& preset) { preset.cross2 = true; }));
        entries.push_back(
            entry<Spin>(Preset::SpinIn, Preset::SpinIn_Desc, ZOOM, [](Transition::Spin& preset) { preset.mode = 0; }));
        entries.push_back(entry<Spin>(
            Preset::SpinOut, Preset::SpinOut_Desc, ZOOM, [](Transition::Spin& preset) { preset.mode = 1; }));
        entries.push_back(entry<Pieces>(Preset::Pieces, Preset::Pieces_Desc, BLOCKS, nothing<Transition::Pieces>));
        // The Puzzle modes are 0 for left, 1 for right, 2 for middle and 3 for circle. They share
        // the BLOCKS category with Matrix, Pieces and Mosaic, so the category alone does not
        // identify the kind of an entry.
        entries.push_back(entry<Puzzle>(
            Preset::PuzzleLeft, Preset::PuzzleLeft_Desc, BLOCKS, [](Transition::Puzzle& preset) { preset.mode = 0; }));
        entries.push_back(entry<Puzzle>(Preset::PuzzleRight, Preset::PuzzleRight_Desc, BLOCKS,
            [](Transition::Puzzle& preset) { preset.mode = 1; }));
        entries.push_back(entry<Puzzle>(Preset::PuzzleMiddle, Preset::PuzzleMiddle_Desc, BLOCKS,
            [](Transition::Puzzle& preset) { preset.mode = 2; }));
        entries.push_back(entry<Puzzle>(Preset::PuzzleCircle, Preset::PuzzleCircle_Desc, BLOCKS,
            [](Transition::Puzzle& preset) { preset.mode = 3; }));
        entries.push_back(entry<Mosaic>(Preset::Mosaic, Preset::Mosaic_Desc, BLOCKS, nothing<Transition::Mosaic>));
        // Returning the local vector by name moves it or builds it in place, so the entries are
        // not copied on the way out.
        return entries;
    }

} // namespace

// The reference stays valid until static objects are destroyed at program exit. It is const, so
// callers cannot add, remove or reorder entries.
std::vector<CatalogueEntry> const& catalogue()
{
    // A function-local static is initialised on the first call, and the language makes other
    // threads wait until that is done. If makeCatalogue() throws, the vector counts as
    // uninitialised and the next call tries again. Building this late also gives the tag and
    // category strings time to be constructed, provided that no static initialiser calls this
    // function.
    static std::vector<CatalogueEntry> const entries = makeCatalogue();
    return entries;
}

} // namespace Transition
