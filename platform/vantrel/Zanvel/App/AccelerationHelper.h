#pragma once

#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Core/SelectionState.h"
#include "Zanvel/Proc/IPolicyEx.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace App {

// What the media core can do with an accelerator of video codecs. An accelerator is available
// when the codec factory has one of its implementations at all, supported when the core's
// policies let it use one. Every query walks the accelerator's codecs in their order.
class AccelerationHelper
{
public:
    using AcceleratorType = Conf::IFormatCodecVideo::AcceleratorType;
    using PolicyPtr = boost::intrusive_ptr<Proc::IPolicyEx>;

    // Whether the factory's decoders (encoders) of some codec of the accelerator hold its
    // implementation: among the usable ones with `supported`, among the present ones without.
    static bool CheckAcceleratedDecoders(AcceleratorType type, bool supported);
    static bool CheckAcceleratedEncoders(AcceleratorType type, bool supported);

    static bool IsAcceleratorAvailable(AcceleratorType type);
    static bool IsAcceleratedDecoderAvailable(AcceleratorType type);
    static bool IsAcceleratedEncoderAvailable(AcceleratorType type);

    static bool IsAcceleratorSupported(AcceleratorType type);
    static bool IsAcceleratedDecoderSupported(AcceleratorType type);
    static bool IsAcceleratedEncoderSupported(AcceleratorType type);

    // Nothing here can be improved or set up elsewhere.
    static bool SupportCanBeImproved(AcceleratorType type);
    static bool AccelerationNeedSetupElsewere(AcceleratorType type);

    // How many of the accelerator's decoder and encoder implementations the policies leave
    // switched on: all of them also when it has none. A null policy switches nothing off.
    static Core::SelectionState IsAcceleratorEnabled(AcceleratorType type, PolicyPtr const& encoderPolicy,
        PolicyPtr const& decoderPolicy);
};

} // namespace App
} // namespace Zanvel
