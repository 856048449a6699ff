#pragma once

#include <QObject>

#include <boost/function.hpp>

namespace Zanvel {
namespace Util {

// Runs function objects on the thread that created the forwarder: Forward() may be called
// from any thread and returns at once; the function object runs later, once, from that
// thread's event loop. Calls still pending when the forwarder goes are dropped.
class FunctorExecutionForwarder : public QObject
{
public:
    FunctorExecutionForwarder();

    void Forward(boost::function<void()> functor);
};

} // namespace Util
} // namespace Zanvel
