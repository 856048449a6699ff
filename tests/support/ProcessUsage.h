#pragma once

// What the running process holds, as the kernel tells it in /proc/self: its resident memory
// and its threads. Tests and benchmarks of long runs watch these stay within bounds.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace ProcessUsage {

// The number after "<field>:" in /proc/self/status, or -1 when the field is missing.
inline long long statusField(std::string const& field)
{
    std::ifstream status("/proc/self/status");
    std::string const prefix = field + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stoll(line.substr(prefix.size()));
    }
    return -1;
}

// Resident memory in megabytes.
inline double residentMegabytes()
{
    return static_cast<double>(statusField("VmRSS")) / 1024.0;
}

inline int threadCount()
{
    return static_cast<int>(statusField("Threads"));
}

// The kernel's ids of the process's threads.
inline std::set<std::string> threadIds()
{
    std::set<std::string> ids;
    for (auto const& task : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(task.path().filename().string());
    return ids;
}

// How many threads run now that were not among `before`.
inline int threadsBeyond(std::set<std::string> const& before)
{
    std::set<std::string> const now = threadIds();
    return static_cast<int>(std::count_if(now.begin(), now.end(), [&](std::string const& id) { return before.count(id) == 0; }));
}

// A joined thread still counts until the kernel has finished its exit, which on a busy machine
// can be a while after the join returned. Waits up to `timeoutMs` for the threads beyond `before`
// to be gone and returns how many are left.
inline int threadsLeftBeyond(std::set<std::string> const& before, int timeoutMs = 10000)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int left = threadsBeyond(before);
    while (left > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        left = threadsBeyond(before);
    }
    return left;
}

// The highest resident memory and thread count seen by the samples taken so far.
struct Peak
{
    double megabytes = 0;
    int threads = 0;

    void sample()
    {
        megabytes = std::max(megabytes, residentMegabytes());
        threads = std::max(threads, threadCount());
    }
};

} // namespace ProcessUsage
