/*
 * Posts each function object to this object's thread; the queued connection defers it even when
 * Forward() is called there.
 */
#include "Zanvel/Util/FunctorExecutionForwarder.h"

#include <utility>

namespace Zanvel {
namespace Util {

FunctorExecutionForwarder::FunctorExecutionForwarder() = default;

void FunctorExecutionForwarder::Forward(boost::function<void()> functor)
{
    QMetaObject::invokeMethod(
        this, [call = std::move(functor)] { call(); }, Qt::QueuedConnection);
}

} // namespace Util
} // namespace Zanvel
