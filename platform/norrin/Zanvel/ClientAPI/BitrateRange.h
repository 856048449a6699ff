#pragma once

namespace Zanvel {
namespace ClientAPI {

// The bit rates, in bits per second, that an encoder of a preset may use.
struct BitrateRange
{
    long long minimum = 0;
    long long maximum = 0;

    BitrateRange& operator*=(double factor)
    {
        minimum = static_cast<long long>(static_cast<double>(minimum) * factor);
        maximum = static_cast<long long>(static_cast<double>(maximum) * factor);
        return *this;
    }

    // The rates of two streams of one file together.
    BitrateRange& operator+=(BitrateRange const& other)
    {
        minimum += other.minimum;
        maximum += other.maximum;
        return *this;
    }

    bool operator==(BitrateRange const& other) const { return minimum == other.minimum && maximum == other.maximum; }
};

} // namespace ClientAPI
} // namespace Zanvel
