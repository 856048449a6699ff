/*
 * Creates FFmpeg muxers for the container that a file format names. The container name is read
 * from the format's properties, checked against the core's muxer policy, and then handed to
 * MuxerFF together with the output.
 */
#include "Zanvel/Core/MuxerFactory.h"

#include "Zanvel/Conf/Properties.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/MuxerFF.h"
#include "Zanvel/Proc/ProcessingError.h"

namespace Zanvel {
namespace Core {

// The core is held by reference, so it has to outlive the factory.
MuxerFactory::MuxerFactory(CoreManager const& core)
    : core_(core)
{
}

boost::intrusive_ptr<Proc::IMuxer> MuxerFactory::CreateMuxer(boost::intrusive_ptr<Conf::IFormatFile const> const& format,
                                                             boost::intrusive_ptr<DataOutputFF> const& output)
{
    using namespace Proc::TranscodingErrors;
    if (!format || !Conf::ChildExists(format->GetProperties(), Conf::IFormatFile::TAG_CONTAINER))
        Proc::ThrowTranscodingError(INVALID_PRESET, {}, 0, "The file format names no container");
    std::string const& container = Conf::GetChild(format->GetProperties(), Conf::IFormatFile::TAG_CONTAINER).GetString();
    // The policy is fetched anew for each muxer, so a switch made in between counts for the next
    // one. Without a policy nothing is switched off.
    CoreManager::PolicyPtr const policy = core_.GetMuxerPolicy();
    if (policy && policy->IsDisabled(container, MUXER_FFMPEG_IMPL))
        Proc::ThrowTranscodingError(INVALID_PRESET, {}, 0, "The muxer of \"" + container + "\" is switched off");
    return Proc::MuxerFF::Create(container, output);
}

} // namespace Core
} // namespace Zanvel
