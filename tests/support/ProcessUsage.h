#pragma once

// What the running process holds, as the kernel tells it in /proc/self/status: its resident
// memory and its threads. Tests and benchmarks of long runs watch these stay within bounds.

#include <algorithm>
#include <fstream>
#include <string>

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
