/*
 * Checks the factories that the core manager gives out, first one product at a time and then as a
 * whole chain. The first test asks for each kind of object by class id and implementation name and
 * expects exceptions for requests that cannot be met. The second feeds each factory product into
 * the next, from clips on a base map up to a lockable output, and reads frames at three times.
 * Each time is chosen so that its pixels show a different mix of layers.
 */
#include "MapTestStreams.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/IStreamVideoLockable.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/ProcException.h"
#include "Zanvel/Proc/SettingsEffectAudioCrossfade.h"
#include "Zanvel/Proc/SettingsEffectAudioFadeInFadeOut.h"
#include "Zanvel/Proc/SettingsEffectAudioMixer.h"
#include "Zanvel/Proc/SettingsEffectImageBlender.h"
#include "Zanvel/Proc/SettingsFilterFrameRate.h"
#include "Zanvel/Proc/SettingsTransitionCrossDissolve.h"
#include "Zanvel/Proc/TimeToProgress.h"

#include <gtest/gtest.h>

namespace {

using Zanvel::Proc::FilterException;
using Zanvel::Proc::IDataVideo;
using Zanvel::Proc::IEffectFactory;
using Zanvel::Proc::IFilterFactory;
using Zanvel::Proc::ImplNames;

boost::intrusive_ptr<IFilterFactory> filters()
{
    return Zanvel::Core::CoreManager::Instance()->GetFilterFactory();
}

boost::intrusive_ptr<IEffectFactory> effects()
{
    return Zanvel::Core::CoreManager::Instance()->GetEffectFactory();
}

TEST(MapFactories, MakeMapsMixersOverlayFiltersAndMixingEffects)
{
    EXPECT_TRUE(filters()->CreateSmartMapVideo(ImplNames::DEFAULT));
    EXPECT_TRUE(filters()->CreateSmartMapAudio(ImplNames::DEFAULT));
    EXPECT_TRUE(filters()->CreateAudioMixer(ImplNames::DEFAULT));
    EXPECT_TRUE(filters()->CreateOverlayFilter(ColourStream(kRed, 80 * kMs), ImplNames::DEFAULT));
    EXPECT_TRUE(effects()->CreateEffect(Zanvel::Proc::SettingsEffectImageBlender::CLASS_ID, ImplNames::OGL));
    EXPECT_TRUE(effects()->CreateEffect(Zanvel::Proc::SettingsTransitionCrossDissolve::CLASS_ID, ImplNames::DEFAULT));
    // The crossfade is asked for twice, here as an audio effect and below as a mixing effect; the
    // fade is refused in the second role.
    EXPECT_TRUE(effects()->CreateAudioEffect(Zanvel::Proc::SettingsEffectAudioCrossfade::CLASS_ID, ImplNames::DEFAULT));
    EXPECT_TRUE(effects()->CreateAudioMixingEffect(Zanvel::Proc::SettingsEffectAudioMixer::CLASS_ID, ImplNames::DEFAULT));
    EXPECT_TRUE(
        effects()->CreateAudioMixingEffect(Zanvel::Proc::SettingsEffectAudioCrossfade::CLASS_ID, ImplNames::DEFAULT));

    // An unknown implementation name throws instead of falling back to the default one.
    EXPECT_THROW(filters()->CreateSmartMapVideo("nowhere"), FilterException);
    EXPECT_THROW(filters()->CreateOverlayFilter(nullptr, ImplNames::DEFAULT), FilterException);
    EXPECT_THROW(
        effects()->CreateAudioMixingEffect(Zanvel::Proc::SettingsEffectAudioFadeInFadeOut::CLASS_ID, ImplNames::DEFAULT),
        FilterException)
        << "a fade does not mix pieces";
}

// Gives a transparent picture with an opaque green top row for every time.
class TopRowOverlay : public Zanvel::RefCounted<Zanvel::Proc::IOverlayProvider>
{
public:
    void Reset() override {}
    Zanvel::Core::Property GetStatistic() const override { return Zanvel::Core::Property("TopRowOverlay"); }
    boost::intrusive_ptr<IDataVideo> GetPicture(long long, Zanvel::Conf::FrameInfo const& info,
                                               Zanvel::Proc::CropInfo&) override
    {
        // The picture takes the size asked for, so no scaling blurs the one green row into the
        // rows below it.
        auto picture = ColourFrame(kTransparent, info.width, info.height);
        picture->Fill(1, 0, 0, 0, 0, 255, 0, 255);
        return picture;
    }
};

// The chain of a composition's video output: clips with a transition on a base map, the base
// map under a half-transparent overlay clip on an upper map with the blender, a frame rate, a
// title overlay, and a lockable end.
TEST(MapFactories, ChainOfLayeredMapsShowsEveryLayer)
{
    auto base = filters()->CreateSmartMapVideo(ImplNames::DEFAULT);
    // The handles are kept in variables to the end of the test, even those not used again, because
    // a piece stays on its map only while its handle lives.
    auto first = base->PlaceStream(ColourStream(kRed, 1000 * kMs));
    auto second = base->PlaceStream(ColourStream(kBlue, 1000 * kMs));
    // Red covers 0 to 1000 ms and blue 500 to 1500 ms; the transition below fills their overlap.
    second->SetStart(500 * kMs);
    auto transition = effects()->CreateEffect(Zanvel::Proc::SettingsTransitionCrossDissolve::CLASS_ID, ImplNames::DEFAULT);
    transition->SetTimeInterval(0, 1000000, &Zanvel::Proc::TimeToProgress::Linear);
    transition->SetSettings(Zanvel::Proc::SettingsTransitionCrossDissolve());
    auto placedTransition = base->PlaceEffect(transition, 500 * kMs, 1000 * kMs);

    auto upper = filters()->CreateSmartMapVideo(ImplNames::DEFAULT);
    auto overlayClip = upper->PlaceStream(ColourStream(Colour{255, 255, 255, 128}, 200 * kMs));
    overlayClip->SetStart(1200 * kMs);
    // A map is itself a video stream, so it can lie on another map like a clip.
    auto baseOnUpper = upper->PlaceStream(base);
    // Puts the base map beneath the overlay clip, although it was placed after it.
    baseOnUpper->SetZValue(-1);
    // The blender spans the whole 1500 ms, but has two layers to mix only from 1200 to 1400 ms,
    // while the overlay clip lasts.
    auto blender = upper->PlaceEffect(
        effects()->CreateEffect(Zanvel::Proc::SettingsEffectImageBlender::CLASS_ID, ImplNames::OGL), 0, 1500 * kMs);

    Zanvel::Proc::SettingsFilterFrameRate rate;
    // 25 frames a second are 40 ms each, so the times read below, multiples of 40 ms, fall on the
    // start of a frame.
    rate.SetFrameRate(boost::rational<long long>(25, 1));
    auto frameRate = filters()->CreateVideoFilter(upper, rate, ImplNames::DEFAULT);
    auto titles = filters()->CreateOverlayFilter(frameRate, ImplNames::DEFAULT);
    titles->SetOverlayProvider(new TopRowOverlay);
    auto output = Zanvel::Proc::IStreamVideoLockable::Create(titles);

    // The second clip ends last, at 500 + 1000 ms.
    EXPECT_EQ(output->GetDuration(), 1500 * kMs);
    struct Expected
    {
        long long time;
        Colour middle;
    };
    // Half way through the transition, and the overlay clip over the second clip.
    for (Expected const& expected : {Expected{0, kRed}, Expected{760 * kMs, Colour{122, 0, 133, 255}},
                                     Expected{1240 * kMs, Colour{128, 128, 255, 255}}}) {
        // Held over both the seek and the read, so that no other thread's read could come between
        // them.
        output->Lock();
        boost::intrusive_ptr<IDataVideo> frame = FrameAt(*output, expected.time);
        output->Unlock();
        ASSERT_TRUE(frame) << expected.time;
        EXPECT_EQ(frame->GetTime(), expected.time);
        EXPECT_TRUE(Near(PixelOf(*frame, 0, 0), kGreen)) << "the title at " << expected.time;
        // Row 4 lies below the title's single green row, so this pixel shows the maps alone.
        Colour const middle = PixelOf(*frame, 4, 4);
        EXPECT_TRUE(Near(middle, expected.middle)) << expected.time << ": " << middle;
    }
}

} // namespace
