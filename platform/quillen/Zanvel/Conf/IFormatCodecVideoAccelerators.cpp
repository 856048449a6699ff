/*
 * Keeps one shared table that maps an accelerator type to the codecs it decodes and encodes.
 * Registering replaces a type's whole entry and unregistering drops it; the queries find the entry
 * by type, then scan one of its two lists. Decoder and encoder queries share two helpers and
 * differ only in the pointer to member they pass. Table accesses run under the registry's mutex
 * and results leave as copies, so callers hold nothing that a later registration could invalidate.
 */
#include "Zanvel/Conf/IFormatCodecVideo.h"

#include <map>
#include <mutex>
#include <utility>

namespace Zanvel {
namespace Conf {

namespace {

struct Accelerator
{
    std::vector<IFormatCodecVideo::AcceleratedCodec> decoders;
    std::vector<IFormatCodecVideo::AcceleratedCodec> encoders;
};

// The registered accelerators, read from the GUI thread and from the workers that open media.
struct Registry
{
    std::mutex mutex; // guards accelerators
    std::map<IFormatCodecVideo::AcceleratorType, Accelerator> accelerators;
};

Registry& registry()
{
    // Built on first use, so a registration made during another source file's static
    // initialisation already finds a constructed registry.
    static Registry shared;
    return shared;
}

using Side = std::vector<IFormatCodecVideo::AcceleratedCodec> Accelerator::*;

void codecsOf(IFormatCodecVideo::AcceleratorType type, Side side, std::vector<std::string>& codecIds)
{
    // Cleared before the lookup, so an unknown type gives an empty list instead of the caller's
    // old contents. A codec listed with two implementations appears twice.
    codecIds.clear();
    Registry& known = registry();
    std::lock_guard<std::mutex> lock(known.mutex);
    auto const found = known.accelerators.find(type);
    if (found == known.accelerators.end())
        return;
    for (IFormatCodecVideo::AcceleratedCodec const& codec : found->second.*side)
        codecIds.push_back(codec.codecId);
}

std::string implementationOf(IFormatCodecVideo::AcceleratorType type, Side side, std::string const& codecId)
{
    Registry& known = registry();
    std::lock_guard<std::mutex> lock(known.mutex);
    auto const found = known.accelerators.find(type);
    if (found == known.accelerators.end())
        return {};
    // The first match wins, so list order decides between two implementations of one codec.
    for (IFormatCodecVideo::AcceleratedCodec const& codec : found->second.*side)
    {
        if (codec.codecId == codecId)
            return codec.implementationId;
    }
    return {};
}

} // namespace

void IFormatCodecVideo::GetAcceleratedDecoderCodecs(AcceleratorType type, std::vector<std::string>& codecIds)
{
    codecsOf(type, &Accelerator::decoders, codecIds);
}

void IFormatCodecVideo::GetAcceleratedEncoderCodecs(AcceleratorType type, std::vector<std::string>& codecIds)
{
    codecsOf(type, &Accelerator::encoders, codecIds);
}

std::string IFormatCodecVideo::GetAcceleratedDecoder(AcceleratorType type, std::string const& codecId)
{
    return implementationOf(type, &Accelerator::decoders, codecId);
}

std::string IFormatCodecVideo::GetAcceleratedEncoder(AcceleratorType type, std::string const& codecId)
{
    return implementationOf(type, &Accelerator::encoders, codecId);
}

void IFormatCodecVideo::RegisterAccelerator(AcceleratorType type, std::vector<AcceleratedCodec> decoders,
    std::vector<AcceleratedCodec> encoders)
{
    Registry& known = registry();
    std::lock_guard<std::mutex> lock(known.mutex);
    // Replaces both lists of a type that is already registered; nothing is merged.
    known.accelerators[type] = Accelerator{std::move(decoders), std::move(encoders)};
}

void IFormatCodecVideo::UnregisterAccelerator(AcceleratorType type)
{
    Registry& known = registry();
    std::lock_guard<std::mutex> lock(known.mutex);
    known.accelerators.erase(type);
}

} // namespace Conf
} // namespace Zanvel
