/*
 * Checks the default policy on its own: an unlisted pair counts as allowed, and switching the same
 * pair again updates its entry without moving it.
 */
#include "PolicyPrinting.h"

#include "Zanvel/Proc/PolicyDefault.h"

#include <gtest/gtest.h>

using Zanvel::Proc::PolicyEntry;

TEST(ImplementationPolicy, AllowsWhatWasNeverSwitchedOff)
{
    auto const policy = Zanvel::Proc::PolicyDefault::CreateDecoderPolicy();
    EXPECT_FALSE(policy->IsDisabled("h264", "any"));
    EXPECT_TRUE(policy->GetEntries().empty());
}

TEST(ImplementationPolicy, KeepsAnImplementationSwitchedBackOnInItsFirstPlace)
{
    auto const policy = Zanvel::Proc::PolicyDefault::CreateEncoderPolicy();
    policy->SetDisabled("h264", "a", true);
    policy->SetDisabled("h264", "b", true);
    // The third call finds the entry made by the first, so two entries remain, not three, and "a"
    // stays ahead of "b" with its flag now false.
    policy->SetDisabled("h264", "a", false);

    EXPECT_FALSE(policy->IsDisabled("h264", "a"));
    EXPECT_TRUE(policy->IsDisabled("h264", "b"));
    EXPECT_FALSE(policy->IsDisabled("vc1", "b")) << "a switch belongs to its codec only";
    std::vector<PolicyEntry> const expected = {{"h264", "a", false}, {"h264", "b", true}};
    EXPECT_EQ(policy->GetEntries(), expected);
}
