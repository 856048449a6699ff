#pragma once

#include <chrono>

namespace Zanvel {
namespace Util {

// An instant of the steady clock; differences of two instants are durations.
class SteadyTime
{
public:
    class Duration
    {
    public:
        explicit Duration(std::chrono::steady_clock::duration span) : span_(span) {}
        long long Milliseconds() const;
        long long Microseconds() const;

    private:
        std::chrono::steady_clock::duration span_;
    };

    static SteadyTime Now();

    Duration operator-(SteadyTime const& earlier) const { return Duration(instant_ - earlier.instant_); }

private:
    explicit SteadyTime(std::chrono::steady_clock::time_point instant) : instant_(instant) {}

    std::chrono::steady_clock::time_point instant_;
};

} // namespace Util
} // namespace Zanvel
