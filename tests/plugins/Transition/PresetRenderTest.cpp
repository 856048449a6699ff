/*
 * Draws every transition preset and every transition kind between two fixed test pictures and
 * checks the results. A transition is turned into settings, the settings choose a kernel by class
 * id, and a renderer made from both draws at a given progress. Presets are held to their end
 * pictures, to a distance from the plain dissolve and to stored hashes. Kinds are also drawn with
 * their own fields overwritten by extreme values, which pass through serialization as they would
 * from a project file.
 */
#include "RecordingArchive.h"
#include "TransitionFrames.h"

#include "Transition/Catalogue.h"
#include "Transition/SettingsFactory.h"
#include "Transition/SettingsRequester.h"

#include "Zanvel/Proc/TransitionKernels.h"

#include "serialize/ObjectFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace TransitionTest;

int constexpr kWidth = 64;
int constexpr kHeight = 48;

// Shared by all tests. The stored hashes depend on these two pictures and their size, so changing
// either means replacing every hash.
Picture const from = outgoingPicture(kWidth, kHeight);
Picture const to = incomingPicture(kWidth, kHeight);

class PresetRender : public ::testing::Test {
protected:
    // The renderer of a transition through its settings, as the composition gets them.
    static std::unique_ptr<Zanvel::Proc::TransitionRenderer> rendererOf(Transition::Object const& transition)
    {
        Transition::SettingsRequester const requester(&transition);
        if (requester.settings == nullptr)
            return nullptr;
        // The kernel is looked up by the class id of the settings, not of the transition. Missing
        // settings or a missing kernel give a null renderer, which the tests check for.
        Zanvel::Proc::TransitionKernel const* kernel =
            Zanvel::Proc::FindTransitionKernel(requester.settings->GetClassId());
        if (kernel == nullptr)
            return nullptr;
        auto renderer = std::make_unique<Zanvel::Proc::TransitionRenderer>(*kernel);
        renderer->setSettings(*requester.settings);
        return renderer;
    }

    // Progress 0 must show the outgoing picture and progress 1 the incoming one. A difference of 1
    // is let through for rounding.
    static void expectEnds(Zanvel::Proc::TransitionRenderer& renderer)
    {
        EXPECT_LE(largestDifference(drawn(renderer, from, to, 0.0), from), 1);
        EXPECT_LE(largestDifference(drawn(renderer, from, to, 1.0), to), 1);
    }

    // Made with the fixture, so it exists before rendererOf creates a requester. No test calls it
    // directly.
    Transition::SettingsFactory factory;
};

// Mixes in the bytes one after another, so their order matters as well as their values. The
// multiplication wraps around at 64 bits, which is well defined for unsigned numbers. Changing
// either constant would invalidate every stored hash.
std::uint64_t hashOf(Picture const& picture)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint8_t const byte : picture.pixels)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// The pictures every preset draws at progress 0.37 between the two test pictures. A change of
// a kernel that moves any pixel of any preset shows here; when the change is meant, replace
// the hashes with those the failures print.
std::map<std::string, std::uint64_t> const goldenHashes = {
#include "PresetGoldenHashes.inc"
};

TEST_F(PresetRender, EveryPresetRunsFromTheOutgoingToTheIncomingPictureAndDiffersFromTheDissolveOnTheWay)
{
    // A bare transition with only its id set is enough to get the dissolve that the presets are
    // compared with.
    Transition::Object crossfade;
    crossfade.id = 2;
    std::unique_ptr<Zanvel::Proc::TransitionRenderer> const dissolve = rendererOf(crossfade);
    ASSERT_NE(dissolve, nullptr);
    Picture const middleDissolve = drawn(*dissolve, from, to, 0.5);
    std::string printed;
    for (Transition::CatalogueEntry const& entry : Transition::catalogue()) {
        Transition::Object const& preset = *entry.preset;
        SCOPED_TRACE(preset.tag);
        std::unique_ptr<Zanvel::Proc::TransitionRenderer> const renderer = rendererOf(preset);
        ASSERT_NE(renderer, nullptr);
        expectEnds(*renderer);
        // The Crossfade preset is left out because it is the dissolve itself. Every other preset
        // must differ by more than 3 on average halfway through.
        if (preset.tag != "Crossfade") {
            EXPECT_GT(meanDifference(drawn(*renderer, from, to, 0.5), middleDissolve), 3.0);
        }
        std::uint64_t const hash = hashOf(drawn(*renderer, from, to, 0.37));
        auto const golden = goldenHashes.find(preset.tag);
        // A preset without a stored hash fails just like one with the wrong hash, so a new preset
        // needs an entry too.
        EXPECT_TRUE(golden != goldenHashes.end() && golden->second == hash);
        char line[160];
        // Each line has the form of an entry in the included table, so the output can be pasted
        // there.
        std::snprintf(line, sizeof line, "    {\"%s\", 0x%016llxull},\n", preset.tag.c_str(),
                      static_cast<unsigned long long>(hash));
        printed += line;
    }
    if (HasFailure())
        std::printf("The hashes drawn now:\n%s", printed.c_str());
}

// Every own field of a kind set to one 32-bit pattern, as a project file may hold it.
std::unique_ptr<Transition::Object> withEveryField(std::string const& archiveName, std::uint32_t pattern)
{
    std::unique_ptr<Serialize::ISerializable> created(Serialize::ObjectFactory().CreateObject(archiveName.c_str()));
    auto* const transition = dynamic_cast<Transition::Object*>(created.get());
    if (transition == nullptr)
        return nullptr;
    SerializeTest::BodyArchive writer;
    transition->Serialize(writer);
    SerializeTest::Recording recording = writer.recording();
    bool ownFields = false;
    for (SerializeTest::Token& token : recording) {
        // The fields of the base class are recorded first. Only after its body ends do the tokens
        // belong to the kind itself, so the common fields keep their values.
        if (token.kind == SerializeTest::Token::Kind::BodyEnd && token.text == "Transition::Object")
            ownFields = true;
        if (!ownFields)
            continue;
        // The same bits read differently by type: 0xFFFFFFFF becomes -1 in a signed field,
        // 4294967295 in an unsigned one and true in a flag. Tokens of other types stay as
        // recorded.
        if (token.kind == SerializeTest::Token::Kind::Int)
            token.integer = static_cast<std::int32_t>(pattern);
        else if (token.kind == SerializeTest::Token::Kind::UInt)
            token.natural = pattern;
        else if (token.kind == SerializeTest::Token::Kind::Bool)
            token.integer = pattern != 0;
    }
    SerializeTest::BodyArchive reader(recording);
    std::unique_ptr<Serialize::ISerializable> read(Serialize::ObjectFactory().CreateObject(archiveName.c_str()));
    read->Deserialize(reader);
    // This destroys the object that transition points to, so that pointer must not be used from
    // here on.
    created.reset(read.release());
    return std::unique_ptr<Transition::Object>(dynamic_cast<Transition::Object*>(created.release()));
}

TEST_F(PresetRender, EveryKindAtItsDefaultsAndAtAbsurdValuesStillRunsFromOnePictureToTheOther)
{
    // Several presets can share a kind, so the map reduces the catalogue to its distinct archive
    // names.
    std::map<std::string, int> kinds;
    for (Transition::CatalogueEntry const& entry : Transition::catalogue())
        ++kinds[entry.preset->GetNameInArchive()];
    ASSERT_EQ(kinds.size(), 40u);
    for (auto const& kind : kinds) {
        std::unique_ptr<Serialize::ISerializable> const defaults(
            Serialize::ObjectFactory().CreateObject(kind.first.c_str()));
        auto const* const transition = dynamic_cast<Transition::Object const*>(defaults.get());
        ASSERT_NE(transition, nullptr);
        SCOPED_TRACE(kind.first + " at its defaults");
        std::unique_ptr<Zanvel::Proc::TransitionRenderer> const renderer = rendererOf(*transition);
        ASSERT_NE(renderer, nullptr);
        expectEnds(*renderer);
        // As signed numbers these are 0, -1, the smallest, the largest and a plain large value.
        for (std::uint32_t const pattern : {0u, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 1000000u}) {
            SCOPED_TRACE(pattern);
            std::unique_ptr<Transition::Object> const absurd = withEveryField(kind.first, pattern);
            ASSERT_NE(absurd, nullptr);
            std::unique_ptr<Zanvel::Proc::TransitionRenderer> const absurdRenderer = rendererOf(*absurd);
            ASSERT_NE(absurdRenderer, nullptr);
            expectEnds(*absurdRenderer);
            // The result is not compared with anything. The call only has to get through the
            // halfway point, where the overwritten fields can take effect.
            drawn(*absurdRenderer, from, to, 0.5);
        }
    }
}

} // namespace
