/*
 * Owns one player core and hands it out as separate interfaces, each returned pointer holding its
 * own reference to the core.
 */
#include "Zanvel/Player/PlayerSystem.h"

#include "Zanvel/Player/PlayerCoreImpl.h"

namespace Zanvel {
namespace Player {

boost::intrusive_ptr<PlayerSystem> PlayerSystem::CreateRT()
{
    return new PlayerSystem();
}

PlayerSystem::PlayerSystem() : m_core(new PlayerCoreImpl())
{
}

PlayerSystem::~PlayerSystem()
{
    // Explicit, because dropping m_core alone would not end a core that others still reference.
    m_core->Deinitialize();
}

long PlayerSystem::Release() const
{
    long const remaining = m_count.ReleaseImpl();
    if (remaining == 0)
        delete this;
    // Returned from a local because the object is gone once the count reaches zero.
    return remaining;
}

boost::intrusive_ptr<IPlayerCore> PlayerSystem::GetCore()
{
    return m_core.get();
}

boost::intrusive_ptr<IPlayerControl> PlayerSystem::GetControl()
{
    return m_core.get();
}

Core::EventPublisher<IPlayerEventObserver>* PlayerSystem::GetEventSender()
{
    return m_core->GetEventSender();
}

boost::intrusive_ptr<IPlayerSystem> CreateRTPlayerSystem()
{
    return PlayerSystem::CreateRT().get();
}

} // namespace Player
} // namespace Zanvel
