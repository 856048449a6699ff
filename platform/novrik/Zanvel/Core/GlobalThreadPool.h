#pragma once

namespace boost {
namespace asio {
class thread_pool;
} // namespace asio
} // namespace boost

namespace Zanvel {
namespace Core {

// The worker threads of the process, made on first use and joined at exit. Post work with
// boost::asio::post(GetGlobalThreadPool(), job); a job must not wait for another job.
boost::asio::thread_pool& GetGlobalThreadPool();

} // namespace Core
} // namespace Zanvel
