#pragma once

#include "Zanvel/Player/IPlayerSystem.h"
#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace Player {

class PlayerCoreImpl;

// One player core seen through its interfaces. Its destruction deinitialises the core, which
// may live on through references taken from GetCore or GetControl.
class PlayerSystem : public IPlayerSystem
{
public:
    static boost::intrusive_ptr<PlayerSystem> CreateRT();
    ~PlayerSystem() override;

    long AddRef() const override { return m_count.AddRefImpl(); }
    long Release() const override;
    long GetRefCount() const override { return m_count.GetRefCountImpl(); }

    boost::intrusive_ptr<IPlayerCore> GetCore() override;
    boost::intrusive_ptr<IPlayerControl> GetControl() override;
    Core::EventPublisher<IPlayerEventObserver>* GetEventSender() override;

private:
    PlayerSystem();

    boost::intrusive_ptr<PlayerCoreImpl> m_core;
    RefCountImpl m_count;
};

boost::intrusive_ptr<IPlayerSystem> CreateRTPlayerSystem();

} // namespace Player
} // namespace Zanvel
