#include "serialize/ISerializable.h"

#include <atomic>
#include <cstdint>

namespace Serialize {

namespace {

// Constant-initialised, so it is 0 before any dynamic initialiser runs: records built by
// static initialisers of other units can never see it reset.
std::atomic<std::uint64_t> g_nextOid{0};

} // namespace

ObjectId ISerializable::MemoryObjectId::GetNextId()
{
    return ObjectId(g_nextOid.fetch_add(1, std::memory_order_relaxed) + 1);
}

} // namespace Serialize
