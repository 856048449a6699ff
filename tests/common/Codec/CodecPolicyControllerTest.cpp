/*
 * Checks how codec policies are written to and read from a settings store. Each test fills a
 * policy or a raw string, passes it through the controller under the decoder or encoder prefix,
 * and compares the entries of a fresh policy loaded from the same store.
 */
#include "PolicyPrinting.h"
#include "TestStore.h"

#include "Zanvel/App/CodecPolicyController.h"
#include "Zanvel/Proc/PolicyDefault.h"

#include <gtest/gtest.h>

using Zanvel::App::CodecPolicyController;
using Zanvel::Proc::PolicyDefault;
using Zanvel::Proc::PolicyEntry;

TEST(CodecPolicyController, SavedEntriesLoadBackInOrderUnderTheirOwnPrefix)
{
    TestStore store;
    auto const saved = PolicyDefault::CreateDecoderPolicy();
    saved->SetDisabled("h264", "cuda-h264-decoder", true);
    // An entry that is switched on is saved too, so all three come back, not just the two that are
    // off.
    saved->SetDisabled("vc1", "ffmpeg", false);
    saved->SetDisabled("h264", "ffmpeg", true);
    CodecPolicyController::SaveToSettings(saved, CodecPolicyController::PREFIX_DECODER, *store.manager);

    auto const loaded = PolicyDefault::CreateDecoderPolicy();
    CodecPolicyController::LoadFromSettings(loaded, CodecPolicyController::PREFIX_DECODER, *store.manager);
    EXPECT_EQ(loaded->GetEntries(), saved->GetEntries());

    auto const other = PolicyDefault::CreateEncoderPolicy();
    CodecPolicyController::LoadFromSettings(other, CodecPolicyController::PREFIX_ENCODER, *store.manager);
    EXPECT_TRUE(other->GetEntries().empty());
}

TEST(CodecPolicyController, SavingReplacesWhatWasStored)
{
    TestStore store;
    auto const first = PolicyDefault::CreateEncoderPolicy();
    first->SetDisabled("h264", "nvenc-h264-encoder", true);
    CodecPolicyController::SaveToSettings(first, CodecPolicyController::PREFIX_ENCODER, *store.manager);
    // Saving an empty policy must clear the earlier entry; otherwise the load below would bring it
    // back.
    CodecPolicyController::SaveToSettings(
        PolicyDefault::CreateEncoderPolicy(), CodecPolicyController::PREFIX_ENCODER, *store.manager);

    auto const loaded = PolicyDefault::CreateEncoderPolicy();
    CodecPolicyController::LoadFromSettings(loaded, CodecPolicyController::PREFIX_ENCODER, *store.manager);
    EXPECT_TRUE(loaded->GetEntries().empty());
}

TEST(CodecPolicyController, SkipsStoredEntriesThatDoNotRead)
{
    TestStore store;
    // Only the first and last items are whole. Between them are an empty item, one without a
    // slash, ones lacking the codec or the implementation, one with the equals sign before the
    // slash, an unknown word and an empty value.
    store.manager->SetString(CodecPolicyController::PREFIX_DECODER,
        "h264/a=off;;h264;=off;/b=off;c/=on;d=e/off;f/g=maybe;h/i=;vc1/j/k=on");

    auto const policy = PolicyDefault::CreateDecoderPolicy();
    CodecPolicyController::LoadFromSettings(policy, CodecPolicyController::PREFIX_DECODER, *store.manager);

    // The codec ends at the first slash, so "vc1/j/k=on" gives the implementation "j/k". The flag
    // means disabled: "off" reads as true and "on" as false.
    std::vector<PolicyEntry> const expected = {{"h264", "a", true}, {"vc1", "j/k", false}};
    EXPECT_EQ(policy->GetEntries(), expected);
}
