/*
 * Holds the process's one Boost.Asio pool in a function-local static.
 */
#include "Zanvel/Core/GlobalThreadPool.h"

#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <thread>

namespace Zanvel {
namespace Core {

boost::asio::thread_pool& GetGlobalThreadPool()
{
    // hardware_concurrency() may return 0; the pool then gets 2 threads.
    static boost::asio::thread_pool pool(std::max(2u, std::thread::hardware_concurrency()));
    return pool;
}

} // namespace Core
} // namespace Zanvel
