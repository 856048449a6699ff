/*
 * Turns an archived transition record into a new engine settings object. The record's id picks a
 * row in a table of function pointers, and that function makes the settings class of the kind and
 * copies the record's values into it. Most rows first check that the record really has the class
 * its id stands for, then run a small apply function; a few need nothing from the record and skip
 * the check. A new kind therefore needs a row in the table and, if it has values to hand on, an
 * apply function. Nothing is kept between calls but the constant table.
 */
#include "Transition/SettingsConversion.h"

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

#include "Zanvel/Proc/SettingsTransitionBarnDoor.h"
#include "Zanvel/Proc/SettingsTransitionBlinds.h"
#include "Zanvel/Proc/SettingsTransitionBlur.h"
#include "Zanvel/Proc/SettingsTransitionCircle.h"
#include "Zanvel/Proc/SettingsTransitionCross.h"
#include "Zanvel/Proc/SettingsTransitionCrossfade.h"
#include "Zanvel/Proc/SettingsTransitionCube.h"
#include "Zanvel/Proc/SettingsTransitionDisintegrate.h"
#include "Zanvel/Proc/SettingsTransitionFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsTransitionFlash.h"
#include "Zanvel/Proc/SettingsTransitionKenBurns.h"
#include "Zanvel/Proc/SettingsTransitionLens.h"
#include "Zanvel/Proc/SettingsTransitionMatrix.h"
#include "Zanvel/Proc/SettingsTransitionMosaic.h"
#include "Zanvel/Proc/SettingsTransitionOrigamiFlips.h"
#include "Zanvel/Proc/SettingsTransitionOrigamiPleats.h"
#include "Zanvel/Proc/SettingsTransitionOrigamiValley.h"
#include "Zanvel/Proc/SettingsTransitionPageturn.h"
#include "Zanvel/Proc/SettingsTransitionPieces.h"
#include "Zanvel/Proc/SettingsTransitionPinwheel.h"
#include "Zanvel/Proc/SettingsTransitionPixels.h"
#include "Zanvel/Proc/SettingsTransitionPush.h"
#include "Zanvel/Proc/SettingsTransitionPuzzle.h"
#include "Zanvel/Proc/SettingsTransitionRadial.h"
#include "Zanvel/Proc/SettingsTransitionRipple.h"
#include "Zanvel/Proc/SettingsTransitionRippleSmooth.h"
#include "Zanvel/Proc/SettingsTransitionRoll.h"
#include "Zanvel/Proc/SettingsTransitionScale.h"
#include "Zanvel/Proc/SettingsTransitionShatter.h"
#include "Zanvel/Proc/SettingsTransitionSlide.h"
#include "Zanvel/Proc/SettingsTransitionSlidingDoor.h"
#include "Zanvel/Proc/SettingsTransitionSmear.h"
#include "Zanvel/Proc/SettingsTransitionSnake.h"
#include "Zanvel/Proc/SettingsTransitionSpin.h"
#include "Zanvel/Proc/SettingsTransitionSpiral.h"
#include "Zanvel/Proc/SettingsTransitionTwist.h"
#include "Zanvel/Proc/SettingsTransitionWaterbrush.h"
#include "Zanvel/Proc/SettingsTransitionWipe.h"
#include "Zanvel/Proc/SettingsTransitionZoom.h"

#include <map>

namespace Transition {
namespace {

    using Convert = std::unique_ptr<Zanvel::Proc::SettingsTransition> (*)(Object const&);

    // Both ends count as inside: within(8, 0, 8) is true, within(9, 0, 8) and within(-1, 0, 8) are
    // false.
    bool within(int value, int low, int high)
    {
        return value >= low && value <= high;
    }

    // Kinds whose settings take nothing from the record convert whatever its class.
    template <class SettingsClass> std::unique_ptr<Zanvel::Proc::SettingsTransition> unchecked(Object const&)
    {
        // The parameter is unnamed because it is never looked at: even a plain Object with the id
        // 2 yields crossfade settings.
        return std::make_unique<SettingsClass>();
    }

    // Fills the apply slot of checked for kinds without values of their own. They still go through
    // the class check, which sets them apart from the unchecked rows.
    template <class Kind, class SettingsClass> void applyNothing(Kind const&, SettingsClass&) { }

    // The record must be of the kind its id names; anything else throws std::bad_cast before
    // the settings are made.
    template <class Kind, class SettingsClass, void (*apply)(Kind const&, SettingsClass&)>
    std::unique_ptr<Zanvel::Proc::SettingsTransition> checked(Object const& transition)
    {
        // The cast to a reference has no null result to test, so a mismatch leaves by exception. A
        // plain Object carrying the id 3, for one, ends here instead of being read as KenBurns.
        Kind const& kind = dynamic_cast<Kind const&>(transition);
        // Held by its concrete class until the return, because apply needs that class's own
        // setters and fields.
        auto settings = std::make_unique<SettingsClass>();
        // apply is a template argument, so each kind gets its own instance of this function, and
        // all instances share the one signature that the table stores.
        apply(kind, *settings);
        // The pointer is moved into one to the base class, and ownership goes to the caller.
        return settings;
    }

    // A value with a range is handed on only inside that range and otherwise leaves the
    // settings' default; the other numbers go on as they are, bit for bit.
    void applyKenBurns(KenBurns const& kind, Zanvel::Proc::SettingsTransitionKenBurns& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionKenBurns;
        // The check stands before the cast, so that a number from an archive, such as 9, never
        // becomes a Direction.
        if (within(kind.direction, 0, 8))
            settings.SetDirection(static_cast<S::Direction>(kind.direction));
        // The cast keeps a negative number's bits: -1 becomes the largest unsigned value. Fade and
        // zoom are set on each call, so the record's 0 takes the place of whatever the settings
        // began with.
        settings.SetFade(static_cast<unsigned>(kind.fade));
        settings.SetZoom(static_cast<unsigned>(kind.zoom));
    }

    // The type is a plain number in these settings, so it is assigned without an enum cast; a
    // blurType of 3 leaves the field as the constructor set it.
    void applyBlur(Blur const& kind, Zanvel::Proc::SettingsTransitionBlur& settings)
    {
        if (within(kind.blurType, 0, 2))
            settings.type = kind.blurType;
    }

    // The direction has two accepted values, while num is already unsigned and needs no cast.
    void applyOrigamiPleats(OrigamiPleats const& kind, Zanvel::Proc::SettingsTransitionOrigamiPleats& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionOrigamiPleats;
        if (within(kind.direction, 0, 1))
            settings.SetDir(static_cast<S::Direction>(kind.direction));
        // Set outside the condition: a record with a bad direction still hands on its num.
        settings.SetNum(kind.num);
    }

    void applyOrigamiFlips(OrigamiFlips const& kind, Zanvel::Proc::SettingsTransitionOrigamiFlips& settings)
    {
        // The kind's direction is archived only.
        settings.SetNum(kind.num);
    }

    // Eight directions are accepted, 0 to 7, one fewer than for KenBurns, so the two bounds can't
    // be shared.
    void applySmear(Smear const& kind, Zanvel::Proc::SettingsTransitionSmear& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionSmear;
        if (within(kind.direction, 0, 7))
            settings.SetDirection(static_cast<S::Direction>(kind.direction));
    }

    // Six directions are accepted, 0 to 5, and assigned as a plain number.
    void applyBarnDoor(BarnDoor const& kind, Zanvel::Proc::SettingsTransitionBarnDoor& settings)
    {
        if (within(kind.direction, 0, 5))
            settings.direction = kind.direction;
    }

    // A direction of 0 or 1 is copied; with 2 the settings stay just as they were made.
    void applyCircle(Circle const& kind, Zanvel::Proc::SettingsTransitionCircle& settings)
    {
        if (within(kind.direction, 0, 1))
            settings.direction = kind.direction;
    }

    // Takes the same two directions as applyCircle, but writes to a settings class of its own.
    void applySlidingDoor(SlidingDoor const& kind, Zanvel::Proc::SettingsTransitionSlidingDoor& settings)
    {
        if (within(kind.direction, 0, 1))
            settings.direction = kind.direction;
    }

    // Accepts the eight directions 0 to 7, the same range as applySmear, here without an enum.
    void applySlide(Slide const& kind, Zanvel::Proc::SettingsTransitionSlide& settings)
    {
        if (within(kind.direction, 0, 7))
            settings.direction = kind.direction;
    }

    // Two directions are accepted; a negative one fails the lower bound and is ignored like one
    // above 1.
    void applyRadial(Radial const& kind, Zanvel::Proc::SettingsTransitionRadial& settings)
    {
        if (within(kind.direction, 0, 1))
            settings.direction = kind.direction;
    }

    // Fills the same settings class as applyWipe. The engine thus gets wipe settings for both
    // kinds, and the two functions differ just in the record field that gives the width.
    void applyDirectCrossFade(DirectCrossFade const& kind, Zanvel::Proc::SettingsTransitionWipe& settings)
    {
        if (within(kind.direction, 0, 9))
            settings.direction = kind.direction;
        // A record that never had its smoothPart changed sends 4 here.
        settings.SetSmoothWidth(kind.smoothPart);
    }

    // The accepted directions, 0 to 9, match those of applyDirectCrossFade; both feed one settings
    // class, so a change to the range concerns both functions.
    void applyWipe(Wipe const& kind, Zanvel::Proc::SettingsTransitionWipe& settings)
    {
        if (within(kind.direction, 0, 9))
            settings.direction = kind.direction;
        // Set whatever the direction was, so a direction of 10 keeps the default direction but
        // still takes the record's width.
        settings.SetSmoothWidth(kind.smoothWidth);
    }

    // Neither number is checked. An untouched record calls both setters with 0 and does not fall
    // back on the settings' defaults.
    void applyMatrix(Matrix const& kind, Zanvel::Proc::SettingsTransitionMatrix& settings)
    {
        settings.SetBlockCount(kind.blockCount);
        settings.SetSmoothness(kind.smoothness);
    }

    // Mixes both rules: the four wave numbers are set on each call, while centre and mode are set
    // only when in range.
    void applyRipple(Ripple const& kind, Zanvel::Proc::SettingsTransitionRipple& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionRipple;
        settings.SetAmplitude(kind.amplitude);
        settings.SetAmpMode(kind.ampMode);
        settings.SetPeriod(kind.period);
        settings.SetWaveCount(kind.waveCount);
        // The centre is cast to an enum of RelativePoint, not of the ripple settings, and has five
        // accepted values, 0 to 4.
        if (within(kind.center, 0, 4))
            settings.SetPoint(static_cast<Zanvel::Proc::RelativePoint::Centers>(kind.center));
        // Checked apart from the centre: with centre 7 and mode 1 the point keeps its default and
        // the mode is still set.
        if (within(kind.mode, 0, 1))
            settings.SetMode(static_cast<S::Modes>(kind.mode));
    }

    // Both values go on without a range check, so no record value is dropped here.
    void applySnake(Snake const& kind, Zanvel::Proc::SettingsTransitionSnake& settings)
    {
        settings.SetThickness(kind.thickness);
        settings.SetSmoothness(kind.smoothness);
    }

    // The record's mode is the settings' type; 0 to 2 are cast over number by number, so the
    // record's numbering must follow the order of S::Type.
    void applyZoom(Zoom const& kind, Zanvel::Proc::SettingsTransitionZoom& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionZoom;
        if (within(kind.mode, 0, 2))
            settings.SetType(static_cast<S::Type>(kind.mode));
    }

    // Works like applyZoom with two accepted modes: 2 is valid there and ignored here.
    void applyScale(Scale const& kind, Zanvel::Proc::SettingsTransitionScale& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionScale;
        if (within(kind.mode, 0, 1))
            settings.SetType(static_cast<S::Type>(kind.mode));
    }

    // Only mode 0 is mapped, and by name instead of by cast. With 1 or any other number SetType is
    // not called and the settings keep the type they were made with.
    void applyBlinds(Blinds const& kind, Zanvel::Proc::SettingsTransitionBlinds& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionBlinds;
        if (kind.mode == 0)
            settings.SetType(S::DOWN);
    }

    // What the record calls mode is the direction in the settings; 0 to 3 are accepted.
    void applyPush(Push const& kind, Zanvel::Proc::SettingsTransitionPush& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionPush;
        if (within(kind.mode, 0, 3))
            settings.SetDir(static_cast<S::Direction>(kind.mode));
    }

    // Modes 0 to 2 are cast to this class's own Type, which is a different enum from that of zoom
    // or spiral.
    void applyLens(Lens const& kind, Zanvel::Proc::SettingsTransitionLens& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionLens;
        if (within(kind.mode, 0, 2))
            settings.SetType(static_cast<S::Type>(kind.mode));
    }

    // Modes 0 to 2 are accepted; 3 skips the setter and leaves the default type.
    void applySpiral(Spiral const& kind, Zanvel::Proc::SettingsTransitionSpiral& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionSpiral;
        if (within(kind.mode, 0, 2))
            settings.SetType(static_cast<S::Type>(kind.mode));
    }

    // The record's size is the settings' number; it is passed unchecked, 0 included.
    void applyDisintegrate(Disintegrate const& kind, Zanvel::Proc::SettingsTransitionDisintegrate& settings)
    {
        settings.SetNum(kind.size);
    }

    // As in applyDisintegrate, size goes to SetNum; the direction beside it is limited to 0 to 2.
    void applyShatter(Shatter const& kind, Zanvel::Proc::SettingsTransitionShatter& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionShatter;
        if (within(kind.dir, 0, 2))
            settings.SetDir(static_cast<S::Direction>(kind.dir));
        // Runs for a direction out of range too, as the number does not depend on it.
        settings.SetNum(kind.size);
    }

    // Both values are passed as the record holds them, so negative ones and zeros reach the
    // setters.
    void applyRippleSmooth(RippleSmooth const& kind, Zanvel::Proc::SettingsTransitionRippleSmooth& settings)
    {
        settings.SetFreq(kind.freq);
        settings.SetAmpl(kind.ampl);
    }

    // The setters are called in another order than the fields are archived in; each call names its
    // field, so the archive order plays no part here.
    void applyPinwheel(Pinwheel const& kind, Zanvel::Proc::SettingsTransitionPinwheel& settings)
    {
        settings.SetNum(kind.num);
        settings.SetAmpl(kind.ampl);
        settings.SetFreq(kind.freq);
        settings.SetSmoothness(kind.smooth);
    }

    // Only the type has a range. The angle goes on without a cast, while size and rough are cast
    // to unsigned and so wrap when negative.
    void applyWaterbrush(Waterbrush const& kind, Zanvel::Proc::SettingsTransitionWaterbrush& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionWaterbrush;
        if (within(kind.type, 0, 1))
            settings.SetType(static_cast<S::Type>(kind.type));
        settings.SetAngle(kind.angle);
        settings.SetSize(static_cast<unsigned>(kind.size));
        settings.SetRough(static_cast<unsigned>(kind.rough));
    }

    // Direction and type are checked one by one: dir 4 with type 1 keeps the default direction and
    // sets the type.
    void applyRoll(Roll const& kind, Zanvel::Proc::SettingsTransitionRoll& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionRoll;
        if (within(kind.dir, 0, 3))
            settings.SetDir(static_cast<S::Direction>(kind.dir));
        if (within(kind.type, 0, 1))
            settings.SetType(static_cast<S::Type>(kind.type));
        // The size is set whatever the two checks gave; a negative one wraps to a large unsigned
        // number.
        settings.SetSize(static_cast<unsigned>(kind.size));
    }

    // Eight types are accepted, 0 to 7; 8 leaves the default.
    void applyTwist(Twist const& kind, Zanvel::Proc::SettingsTransitionTwist& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionTwist;
        if (within(kind.type, 0, 7))
            settings.SetType(static_cast<S::Type>(kind.type));
    }

    // Nothing is set without a check here, so a record with dir 4 and type 2 gives the same
    // settings as a newly made object.
    void applyPageturn(Pageturn const& kind, Zanvel::Proc::SettingsTransitionPageturn& settings)
    {
        using S = Zanvel::Proc::SettingsTransitionPageturn;
        if (within(kind.dir, 0, 3))
            settings.SetDir(static_cast<S::Direction>(kind.dir));
        if (within(kind.type, 0, 1))
            settings.SetType(static_cast<S::Type>(kind.type));
    }

    // A flag has no value out of range, so it is copied without a check and always replaces the
    // default.
    void applyCross(Cross const& kind, Zanvel::Proc::SettingsTransitionCross& settings)
    {
        settings.cross2 = kind.cross2;
    }

    // Types 0 and 1 are assigned as plain numbers; 2 leaves the field alone.
    void applyPixels(Pixels const& kind, Zanvel::Proc::SettingsTransitionPixels& settings)
    {
        if (within(kind.type, 0, 1))
            settings.type = kind.type;
    }

    // Takes modes 0 and 1, stored as a number and not through a setter.
    void applySpin(Spin const& kind, Zanvel::Proc::SettingsTransitionSpin& settings)
    {
        if (within(kind.mode, 0, 1))
            settings.mode = kind.mode;
    }

    // Takes modes 0 to 3, the same range as applyPush, but assigns the plain number.
    void applyPuzzle(Puzzle const& kind, Zanvel::Proc::SettingsTransitionPuzzle& settings)
    {
        if (within(kind.mode, 0, 3))
            settings.mode = kind.mode;
    }

    // Gives the table by reference to a local static: it is built once, on the first call, and the
    // reference stays valid until the program shuts down.
    std::map<std::uint32_t, Convert> const& conversions()
    {
        // Each kind's ID must be unique, since a map keeps one row per key and a second row with
        // the same ID would be lost. The class named in a checked row must be the one that owns
        // the ID, or each record of that kind would throw. Two rows, DirectCrossFade and Wipe,
        // lead to the same settings class.
        static std::map<std::uint32_t, Convert> const table = {
            {FadeInFadeOut::ID, &unchecked<Zanvel::Proc::SettingsTransitionFadeInFadeOut>},
            {Crossfade::ID, &unchecked<Zanvel::Proc::SettingsTransitionCrossfade>},
            {KenBurns::ID, &checked<KenBurns, Zanvel::Proc::SettingsTransitionKenBurns, &applyKenBurns>},
            {Blur::ID, &checked<Blur, Zanvel::Proc::SettingsTransitionBlur, &applyBlur>},
            {OrigamiPleats::ID,
             &checked<OrigamiPleats, Zanvel::Proc::SettingsTransitionOrigamiPleats, &applyOrigamiPleats>},
            {OrigamiValley::ID, &unchecked<Zanvel::Proc::SettingsTransitionOrigamiValley>},
            {OrigamiFlips::ID,
             &checked<OrigamiFlips, Zanvel::Proc::SettingsTransitionOrigamiFlips, &applyOrigamiFlips>},
            {Smear::ID, &checked<Smear, Zanvel::Proc::SettingsTransitionSmear, &applySmear>},
            {BarnDoor::ID, &checked<BarnDoor, Zanvel::Proc::SettingsTransitionBarnDoor, &applyBarnDoor>},
            {Circle::ID, &checked<Circle, Zanvel::Proc::SettingsTransitionCircle, &applyCircle>},
            {SlidingDoor::ID, &checked<SlidingDoor, Zanvel::Proc::SettingsTransitionSlidingDoor, &applySlidingDoor>},
            {Slide::ID, &checked<Slide, Zanvel::Proc::SettingsTransitionSlide, &applySlide>},
            {Radial::ID, &checked<Radial, Zanvel::Proc::SettingsTransitionRadial, &applyRadial>},
            {DirectCrossFade::ID,
             &checked<DirectCrossFade, Zanvel::Proc::SettingsTransitionWipe, &applyDirectCrossFade>},
            {Wipe::ID, &checked<Wipe, Zanvel::Proc::SettingsTransitionWipe, &applyWipe>},
            {Matrix::ID, &checked<Matrix, Zanvel::Proc::SettingsTransitionMatrix, &applyMatrix>},
            {Ripple::ID, &checked<Ripple, Zanvel::Proc::SettingsTransitionRipple, &applyRipple>},
            {Snake::ID, &checked<Snake, Zanvel::Proc::SettingsTransitionSnake, &applySnake>},
            {Zoom::ID, &checked<Zoom, Zanvel::Proc::SettingsTransitionZoom, &applyZoom>},
            {Scale::ID, &checked<Scale, Zanvel::Proc::SettingsTransitionScale, &applyScale>},
            {Blinds::ID, &checked<Blinds, Zanvel::Proc::SettingsTransitionBlinds, &applyBlinds>},
            {Push::ID, &checked<Push, Zanvel::Proc::SettingsTransitionPush, &applyPush>},
            {Lens::ID, &checked<Lens, Zanvel::Proc::SettingsTransitionLens, &applyLens>},
            {Spiral::ID, &checked<Spiral, Zanvel::Proc::SettingsTransitionSpiral, &applySpiral>},
            {Disintegrate::ID,
             &checked<Disintegrate, Zanvel::Proc::SettingsTransitionDisintegrate, &applyDisintegrate>},
            {Shatter::ID, &checked<Shatter, Zanvel::Proc::SettingsTransitionShatter, &applyShatter>},
            {RippleSmooth::ID,
             &checked<RippleSmooth, Zanvel::Proc::SettingsTransitionRippleSmooth, &applyRippleSmooth>},
            {Pinwheel::ID, &checked<Pinwheel, Zanvel::Proc::SettingsTransitionPinwheel, &applyPinwheel>},
            {Waterbrush::ID, &checked<Waterbrush, Zanvel::Proc::SettingsTransitionWaterbrush, &applyWaterbrush>},
            {Roll::ID, &checked<Roll, Zanvel::Proc::SettingsTransitionRoll, &applyRoll>},
            {Twist::ID, &checked<Twist, Zanvel::Proc::SettingsTransitionTwist, &applyTwist>},
            {Pageturn::ID, &checked<Pageturn, Zanvel::Proc::SettingsTransitionPageturn, &applyPageturn>},
            {Cross::ID, &checked<Cross, Zanvel::Proc::SettingsTransitionCross, &applyCross>},
            {Pieces::ID,
             &checked<Pieces, Zanvel::Proc::SettingsTransitionPieces,
                      &applyNothing<Pieces, Zanvel::Proc::SettingsTransitionPieces>>},
            {Pixels::ID, &checked<Pixels, Zanvel::Proc::SettingsTransitionPixels, &applyPixels>},
            {Flash::ID,
             &checked<Flash, Zanvel::Proc::SettingsTransitionFlash,
                      &applyNothing<Flash, Zanvel::Proc::SettingsTransitionFlash>>},
            {Spin::ID, &checked<Spin, Zanvel::Proc::SettingsTransitionSpin, &applySpin>},
            {Cube::ID,
             &checked<Cube, Zanvel::Proc::SettingsTransitionCube,
                      &applyNothing<Cube, Zanvel::Proc::SettingsTransitionCube>>},
            {Puzzle::ID, &checked<Puzzle, Zanvel::Proc::SettingsTransitionPuzzle, &applyPuzzle>},
            {Mosaic::ID,
             &checked<Mosaic, Zanvel::Proc::SettingsTransitionMosaic,
                      &applyNothing<Mosaic, Zanvel::Proc::SettingsTransitionMosaic>>},
        };
        return table;
    }

} // namespace

// Makes new settings, owned by the caller, for the record's kind. There are two ways to fail: an
// id without a row gives null, and a record whose class does not fit its id throws std::bad_cast
// if its row is a checked one. A caller must be ready for both.
std::unique_ptr<Zanvel::Proc::SettingsTransition> convertToSettings(Object const& transition)
{
    // The lookup goes by the id field and not by the object's class, which is why the kinds
    // restore their id after reading. find leaves the constant table as it is when the id is
    // unknown.
    auto const row = conversions().find(transition.id);
    if (row == conversions().end())
        return nullptr;
    // For a KenBurns record with id 3 and direction 9 this runs the checked KenBurns function: the
    // class fits, the direction stays at its default, and fade and zoom are set.
    return row->second(transition);
}

} // namespace Transition
