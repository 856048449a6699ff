#pragma once

#include "Zanvel/Conf/SampleFormats.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zanvel {
namespace Proc {

// Interleaved samples as values from -1 to 1 and back, for the audio maps that add sound up.
namespace AudioSamples {

// Whether blocks of `format` can be read and written here: the interleaved formats.
bool IsInterleaved(Conf::SampleFormats format);

// Appends the `count` samples at `data` to `values`.
void Append(std::uint8_t const* data, std::size_t count, Conf::SampleFormats format, std::vector<double>& values);

// Writes `count` values to `data`, clipped to what `format` holds.
void Write(double const* values, std::size_t count, Conf::SampleFormats format, std::uint8_t* data);

} // namespace AudioSamples
} // namespace Proc
} // namespace Zanvel
