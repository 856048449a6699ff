/*
 * Owns the process's single set of media factories and the four policy slots that restrict them.
 * The factories are made once with the manager and handed out without a lock, as their pointers
 * are const. The policies may change at any time, so setters and getters all go through set and
 * get, which share one mutex.
 */
#include "Zanvel/Core/CoreManager.h"

#include "Zanvel/Core/CodecFactory.h"
#include "Zanvel/Core/MuxerFactory.h"
#include "Zanvel/Proc/EffectFactory.h"
#include "Zanvel/Proc/FilterFactory.h"

namespace Zanvel {
namespace Core {

CoreManager* CoreManager::Instance()
{
    static CoreManager instance;
    return &instance;
}

// Members are initialised in the order the class declares them: effectFactory_ has to stay ahead
// of filterFactory_, which is built from it.
CoreManager::CoreManager()
    : effectFactory_(new Proc::EffectFactory)
    , filterFactory_(new Proc::FilterFactory(effectFactory_))
    , codecFactory_(new CodecFactory(*this))
    , muxerFactory_(new MuxerFactory(*this))
{
}

boost::intrusive_ptr<Proc::IFilterFactory> CoreManager::GetFilterFactory() const
{
    return filterFactory_;
}

boost::intrusive_ptr<Proc::IEffectFactory> CoreManager::GetEffectFactory() const
{
    return effectFactory_;
}

boost::intrusive_ptr<Proc::ICodecFactory> CoreManager::GetCodecFactory() const
{
    return codecFactory_;
}

boost::intrusive_ptr<Proc::IMuxerFactory> CoreManager::GetMuxerFactory() const
{
    return muxerFactory_;
}

void CoreManager::SetDecoderPolicy(PolicyPtr const& policy)
{
    set(decoderPolicy_, policy);
}

void CoreManager::SetEncoderPolicy(PolicyPtr const& policy)
{
    set(encoderPolicy_, policy);
}

void CoreManager::SetMuxerPolicy(PolicyPtr const& policy)
{
    set(muxerPolicy_, policy);
}

void CoreManager::SetParserPolicy(PolicyPtr const& policy)
{
    set(parserPolicy_, policy);
}

CoreManager::PolicyPtr CoreManager::GetDecoderPolicy() const
{
    return get(decoderPolicy_);
}

CoreManager::PolicyPtr CoreManager::GetEncoderPolicy() const
{
    return get(encoderPolicy_);
}

CoreManager::PolicyPtr CoreManager::GetMuxerPolicy() const
{
    return get(muxerPolicy_);
}

CoreManager::PolicyPtr CoreManager::GetParserPolicy() const
{
    return get(parserPolicy_);
}

void CoreManager::set(PolicyPtr& slot, PolicyPtr const& policy)
{
    PolicyPtr previous;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        previous = slot;
        slot = policy;
    }
    // `previous` is released here, outside the lock: its destructor may run arbitrary code.
}

CoreManager::PolicyPtr CoreManager::get(PolicyPtr const& slot) const
{
    // The returned pointer is copied before the lock is released, so the caller holds its own
    // reference and a policy replaced meanwhile stays alive while in use.
    std::lock_guard<std::mutex> lock(mutex_);
    return slot;
}

} // namespace Core
} // namespace Zanvel
