/*
 * Answers questions about an accelerator by matching the codec and implementation names that
 * IFormatCodecVideo gives for it against the codec factory's lists or against a policy's switches.
 * Decoding and encoding share the same two routines, check and switchedOn, which receive a Side
 * that says which functions to call. Nothing is cached here; an answer is worked out anew at each
 * call.
 */
#include "Zanvel/App/AccelerationHelper.h"

#include "Zanvel/Core/CoreManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Zanvel {
namespace App {

namespace {

using Conf::IFormatCodecVideo;

// The accelerator's codecs and implementations on one side, decoding or encoding.
struct Side
{
    void (*codecs)(IFormatCodecVideo::AcceleratorType, std::vector<std::string>&);
    std::string (*implementation)(IFormatCodecVideo::AcceleratorType, std::string const&);
    // A pointer to member, since the lists come from the factory object at hand, while the two
    // functions above need no object.
    std::vector<std::string> (Proc::ICodecFactory::*factoryList)(std::string const&, bool) const;
};

// The three entries must all belong to one direction: the signatures are the same for decoding and
// encoding, so the compiler would accept a mix.
Side const decoding{&IFormatCodecVideo::GetAcceleratedDecoderCodecs, &IFormatCodecVideo::GetAcceleratedDecoder,
    &Proc::ICodecFactory::GetDecoderImplementations};
Side const encoding{&IFormatCodecVideo::GetAcceleratedEncoderCodecs, &IFormatCodecVideo::GetAcceleratedEncoder,
    &Proc::ICodecFactory::GetEncoderImplementations};

std::vector<std::string> codecsOf(Side const& side, IFormatCodecVideo::AcceleratorType type)
{
    std::vector<std::string> codecIds;
    side.codecs(type, codecIds);
    return codecIds;
}

// One match is enough, so the walk stops at the first codec whose factory list names the
// accelerator's implementation. An accelerator without codecs on this side gives false.
bool check(Side const& side, IFormatCodecVideo::AcceleratorType type, bool supported)
{
    boost::intrusive_ptr<Proc::ICodecFactory> const factory = Core::CoreManager::Instance()->GetCodecFactory();
    for (std::string const& codecId : codecsOf(side, type))
    {
        std::vector<std::string> const listed = ((*factory).*side.factoryList)(codecId, supported);
        if (std::find(listed.begin(), listed.end(), side.implementation(type, codecId)) != listed.end())
            return true;
    }
    return false;
}

// The implementations of the side that the policy leaves on, and how many there are.
std::pair<int, int> switchedOn(Side const& side, IFormatCodecVideo::AcceleratorType type,
    AccelerationHelper::PolicyPtr const& policy)
{
    std::vector<std::string> const codecIds = codecsOf(side, type);
    int on = 0;
    for (std::string const& codecId : codecIds)
    {
        // The policy is asked about the pair of codec and implementation, so other implementations
        // of the same codec do not count here.
        if (!policy || !policy->IsDisabled(codecId, side.implementation(type, codecId)))
            ++on;
    }
    return {on, static_cast<int>(codecIds.size())};
}

} // namespace

bool AccelerationHelper::CheckAcceleratedDecoders(AcceleratorType type, bool supported)
{
    return check(decoding, type, supported);
}

bool AccelerationHelper::CheckAcceleratedEncoders(AcceleratorType type, bool supported)
{
    return check(encoding, type, supported);
}

bool AccelerationHelper::IsAcceleratorAvailable(AcceleratorType type)
{
    // Either direction suffices; the encoders are looked up only when no decoder was found.
    return CheckAcceleratedDecoders(type, false) || CheckAcceleratedEncoders(type, false);
}

bool AccelerationHelper::IsAcceleratedDecoderAvailable(AcceleratorType type)
{
    return CheckAcceleratedDecoders(type, false);
}

bool AccelerationHelper::IsAcceleratedEncoderAvailable(AcceleratorType type)
{
    return CheckAcceleratedEncoders(type, false);
}

bool AccelerationHelper::IsAcceleratorSupported(AcceleratorType type)
{
    return CheckAcceleratedDecoders(type, true) || CheckAcceleratedEncoders(type, true);
}

bool AccelerationHelper::IsAcceleratedDecoderSupported(AcceleratorType type)
{
    return CheckAcceleratedDecoders(type, true);
}

bool AccelerationHelper::IsAcceleratedEncoderSupported(AcceleratorType type)
{
    return CheckAcceleratedEncoders(type, true);
}

bool AccelerationHelper::SupportCanBeImproved(AcceleratorType)
{
    return false;
}

bool AccelerationHelper::AccelerationNeedSetupElsewere(AcceleratorType)
{
    return false;
}

Core::SelectionState AccelerationHelper::IsAcceleratorEnabled(AcceleratorType type, PolicyPtr const& encoderPolicy,
    PolicyPtr const& decoderPolicy)
{
    // Each policy must go with its own side: both have the same type, and the encoder policy comes
    // first in the parameters but second here.
    auto const [decodersOn, decoders] = switchedOn(decoding, type, decoderPolicy);
    auto const [encodersOn, encoders] = switchedOn(encoding, type, encoderPolicy);
    int const on = decodersOn + encodersOn;
    // Tested before the zero case, because an accelerator without codecs has 0 of 0 switched on
    // and must count as all. With 1 of 2 decoders and 3 of 3 encoders on, 4 differs from 5 and the
    // result is SELECTION_SOME.
    if (on == decoders + encoders)
        return Core::SELECTION_ALL;
    return on == 0 ? Core::SELECTION_NONE : Core::SELECTION_SOME;
}

} // namespace App
} // namespace Zanvel
