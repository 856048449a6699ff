/*
 * Checks the built-in codec policies and how loading installs them in the core. The default rows
 * are compared first on their own, then after a load with an empty store, then with stored
 * overrides laid on top. The core and the application are process-wide singletons, so the fixture
 * swaps a test store into the application around each load test, and the tests read the results
 * back from the core's policy slots.
 */
#include "PolicyPrinting.h"
#include "TestStore.h"

#include "Codec/CodecPolicy.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/CodecPolicyController.h"
#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/PolicyDefault.h"

#include <gtest/gtest.h>

using Zanvel::App::CodecPolicyController;
using Zanvel::Conf::IFormatCodecVideo;
using Zanvel::Proc::PolicyEntry;

namespace {

// The comparison is between vectors, so these rows must match in order as well as content. Another
// default row in the code needs its line here at the same place.
std::vector<PolicyEntry> const defaultDecoderEntries = {
    {IFormatCodecVideo::CODEC_ID_H264, IFormatCodecVideo::DECODER_CUDA_H264_IMPL, true},
    {IFormatCodecVideo::CODEC_ID_MPEG2VIDEO, IFormatCodecVideo::DECODER_CUDA_MPEG2_IMPL, true},
    {IFormatCodecVideo::CODEC_ID_VC1, IFormatCodecVideo::DECODER_CUDA_VC1_IMPL, true},
    {IFormatCodecVideo::CODEC_ID_WMV3, IFormatCodecVideo::DECODER_CUDA_WMV3_IMPL, true},
    {IFormatCodecVideo::CODEC_ID_VP6F, IFormatCodecVideo::DECODER_FFMPEG_IMPL, true},
    {IFormatCodecVideo::CODEC_ID_ANSI, IFormatCodecVideo::DECODER_FFMPEG_IMPL, true},
};

std::vector<PolicyEntry> const defaultEncoderEntries = {
    {IFormatCodecVideo::CODEC_ID_H264, IFormatCodecVideo::ENCODER_NVENC_H264_IMPL, true},
    {IFormatCodecVideo::CODEC_ID_H264, IFormatCodecVideo::ENCODER_CUDA_H264_IMPL, true},
};

Zanvel::Core::CoreManager& core()
{
    return *Zanvel::Core::CoreManager::Instance();
}

// The application's primary store is an empty test store for the length of each test.
class CodecPolicyLoad : public ::testing::Test
{
protected:
    // The store is a member, so it exists before this body runs and outlives the destructor's
    // body. The application therefore drops its pointer to the manager while the store is still
    // there.
    CodecPolicyLoad() { Zanvel::App::Application::Instance()->SetSettingsManager(store_.manager); }
    ~CodecPolicyLoad() override { Zanvel::App::Application::Instance()->SetSettingsManager(nullptr); }

    void storeOverrides(std::string const& prefix, std::vector<PolicyEntry> const& entries)
    {
        // A decoder policy serves merely as a container for the entries; the prefix alone decides
        // which policy they are stored for.
        auto const overrides = Zanvel::Proc::PolicyDefault::CreateDecoderPolicy();
        for (PolicyEntry const& entry : entries)
            overrides->SetDisabled(entry.codecId, entry.implementationId, entry.disabled);
        CodecPolicyController::SaveToSettings(overrides, prefix, *store_.manager);
    }

private:
    TestStore store_;
};

} // namespace

TEST(CodecPolicy, EachCallMakesANewPolicyWithTheDefaultRowsInTableOrder)
{
    EXPECT_EQ(CodecPolicy::decoderPolicy()->GetEntries(), defaultDecoderEntries);
    EXPECT_EQ(CodecPolicy::encoderPolicy()->GetEntries(), defaultEncoderEntries);
    EXPECT_TRUE(CodecPolicy::muxerPolicy()->GetEntries().empty());
    EXPECT_TRUE(CodecPolicy::parserPolicy()->GetEntries().empty());

    // Both temporaries live until the end of the statement, so different addresses prove two
    // separate objects and not one shared policy.
    EXPECT_NE(CodecPolicy::decoderPolicy(), CodecPolicy::decoderPolicy());
    EXPECT_EQ(CodecPolicy::decoderPolicy()->GetRefCount(), 1) << "nobody else keeps the new policy";
}

TEST_F(CodecPolicyLoad, WithoutOverridesTheCoreEndsUpWithExactlyTheEightDefaultRows)
{
    // One leftover policy is put in the muxer and parser slots. A load that skipped policies
    // without default rows would leave it there, and the empty checks below would fail.
    auto const stale = Zanvel::Proc::PolicyDefault::CreateMuxerPolicy();
    stale->SetDisabled("mp4", "stale", true);
    core().SetMuxerPolicy(stale);
    core().SetParserPolicy(stale);

    CodecPolicy::load();

    // Six decoder rows and two encoder rows make the eight of the test's name.
    EXPECT_EQ(core().GetDecoderPolicy()->GetEntries(), defaultDecoderEntries);
    EXPECT_EQ(core().GetEncoderPolicy()->GetEntries(), defaultEncoderEntries);
    EXPECT_TRUE(core().GetMuxerPolicy()->GetEntries().empty());
    EXPECT_TRUE(core().GetParserPolicy()->GetEntries().empty());
    // A copy of the pointer adds one reference to the core's own, hence 2. A higher count would
    // mean that the load left another holder behind.
    auto const decoder = core().GetDecoderPolicy();
    EXPECT_EQ(decoder->GetRefCount(), 2) << "held by the core's slot and this copy only";
}

TEST_F(CodecPolicyLoad, StoredOverridesApplyOnTopOfTheDefaultsOfTheirOwnPolicyOnly)
{
    // The first override turns a default row back on, and the second adds a pair that the defaults
    // do not have, so both kinds of change are covered.
    storeOverrides(CodecPolicyController::PREFIX_DECODER,
        {{IFormatCodecVideo::CODEC_ID_H264, IFormatCodecVideo::DECODER_CUDA_H264_IMPL, false},
            {IFormatCodecVideo::CODEC_ID_VC1, IFormatCodecVideo::DECODER_FFMPEG_IMPL, true}});
    storeOverrides(CodecPolicyController::PREFIX_ENCODER,
        {{IFormatCodecVideo::CODEC_ID_H264, IFormatCodecVideo::ENCODER_NVENC_H264_IMPL, false},
            {IFormatCodecVideo::CODEC_ID_MPEG2VIDEO, "software-encoder", true}});

    CodecPolicy::load();

    auto const decoder = core().GetDecoderPolicy();
    EXPECT_FALSE(decoder->IsDisabled(IFormatCodecVideo::CODEC_ID_H264, IFormatCodecVideo::DECODER_CUDA_H264_IMPL));
    EXPECT_TRUE(decoder->IsDisabled(IFormatCodecVideo::CODEC_ID_VC1, IFormatCodecVideo::DECODER_FFMPEG_IMPL));
    // This default row has no override of its own and must survive, though another implementation
    // of the same codec was switched off.
    EXPECT_TRUE(decoder->IsDisabled(IFormatCodecVideo::CODEC_ID_VC1, IFormatCodecVideo::DECODER_CUDA_VC1_IMPL));
    // This pair is stored as off under the encoder prefix only; finding it off here would mean
    // that the prefixes are mixed up.
    EXPECT_FALSE(decoder->IsDisabled(IFormatCodecVideo::CODEC_ID_MPEG2VIDEO, "software-encoder"));
    // The H.264 override changes its existing row in place and only the VC-1 pair is new, so six
    // rows become seven. The encoder's two become three in the same way.
    EXPECT_EQ(decoder->GetEntries().size(), defaultDecoderEntries.size() + 1);

    auto const encoder = core().GetEncoderPolicy();
    EXPECT_FALSE(encoder->IsDisabled(IFormatCodecVideo::CODEC_ID_H264, IFormatCodecVideo::ENCODER_NVENC_H264_IMPL));
    EXPECT_TRUE(encoder->IsDisabled(IFormatCodecVideo::CODEC_ID_H264, IFormatCodecVideo::ENCODER_CUDA_H264_IMPL));
    EXPECT_TRUE(encoder->IsDisabled(IFormatCodecVideo::CODEC_ID_MPEG2VIDEO, "software-encoder"));
    EXPECT_FALSE(encoder->IsDisabled(IFormatCodecVideo::CODEC_ID_VC1, IFormatCodecVideo::DECODER_FFMPEG_IMPL));
    EXPECT_EQ(encoder->GetEntries().size(), defaultEncoderEntries.size() + 1);

    EXPECT_TRUE(core().GetMuxerPolicy()->GetEntries().empty());
    EXPECT_TRUE(core().GetParserPolicy()->GetEntries().empty());
}
