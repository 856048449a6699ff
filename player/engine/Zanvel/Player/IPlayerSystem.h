#pragma once

#include "Zanvel/Core/EventPublisher.h"
#include "Zanvel/Player/IPlayerControl.h"
#include "Zanvel/Player/IPlayerCore.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace Player {

class IPlayerEventObserver;

// A player seen through its interfaces only.
class IPlayerSystem : public virtual IRefCountable
{
public:
    virtual boost::intrusive_ptr<IPlayerCore> GetCore() = 0;
    virtual boost::intrusive_ptr<IPlayerControl> GetControl() = 0;
    // Lives as long as the core.
    virtual Core::EventPublisher<IPlayerEventObserver>* GetEventSender() = 0;
};

} // namespace Player
} // namespace Zanvel
