/*
 * Converts interleaved samples between their stored formats and doubles in which full scale is 1.
 * Append and Write each pick a conversion by format: integers are divided or multiplied by the
 * size of their negative full scale, while floating samples keep their value. Reading does not
 * clip, so sums beyond full scale survive until Write rounds and limits them. Formats outside the
 * interleaved set end in refuse, which throws. No state is kept between calls.
 */
#include "Zanvel/Proc/AudioSamples.h"

#include "Zanvel/Proc/ProcException.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace Zanvel {
namespace Proc {
namespace AudioSamples {
namespace {

// Full scale of a signed integer sample: -scale .. scale - 1.
template <class Sample>
double constexpr scaleOf()
{
    // Converted to double before the sign changes, since the negated minimum does not fit the
    // integer type. For 16 bits this gives 32768.
    return -static_cast<double>(std::numeric_limits<Sample>::min());
}

// Damaged input may carry values that are no numbers; they are written as silence.
double numberOr0(double value)
{
    return std::isnan(value) ? 0.0 : value;
}

template <class Sample>
void appendSigned(std::uint8_t const* data, std::size_t count, std::vector<double>& values)
{
    for (std::size_t index = 0; index < count; ++index) {
        Sample sample;
        // Copied bytewise because the data need not be aligned for the sample type.
        std::memcpy(&sample, data + index * sizeof(Sample), sizeof(Sample));
        // For 16 bits, -32768 becomes exactly -1 and 32767 becomes about 0.99997.
        values.push_back(static_cast<double>(sample) / scaleOf<Sample>());
    }
}

template <class Sample>
void appendFloating(std::uint8_t const* data, std::size_t count, std::vector<double>& values)
{
    for (std::size_t index = 0; index < count; ++index) {
        Sample sample;
        std::memcpy(&sample, data + index * sizeof(Sample), sizeof(Sample));
        // Taken over as stored: values beyond full scale, and ones that are not numbers, stay in
        // the list until they are written.
        values.push_back(static_cast<double>(sample));
    }
}

template <class Sample>
void writeSigned(double const* values, std::size_t count, std::uint8_t* data)
{
    double const scale = scaleOf<Sample>();
    for (std::size_t index = 0; index < count; ++index) {
        // A value of 1.0 scales to 32768 in 16 bits and is limited to 32767. Values that are not
        // numbers must be replaced before this, because clamping lets them through and converting
        // them to an integer is undefined.
        double const scaled = std::clamp(std::round(numberOr0(values[index]) * scale), -scale, scale - 1.0);
        // The largest 64-bit sample is not a double; the clamp above reaches 2^63, one past it.
        Sample const sample = scaled >= scale - 1.0 ? std::numeric_limits<Sample>::max() : static_cast<Sample>(scaled);
        std::memcpy(data + index * sizeof(Sample), &sample, sizeof(Sample));
    }
}

template <class Sample>
void writeFloating(double const* values, std::size_t count, std::uint8_t* data)
{
    for (std::size_t index = 0; index < count; ++index) {
        // Infinite values end up at full scale here, with their sign kept.
        Sample const sample = static_cast<Sample>(std::clamp(numberOr0(values[index]), -1.0, 1.0));
        std::memcpy(data + index * sizeof(Sample), &sample, sizeof(Sample));
    }
}

[[noreturn]] void refuse(Conf::SampleFormats format)
{
    ZANVEL_THROW(FilterException, "Cannot mix samples of format " + std::to_string(format));
}

} // namespace

// This list has to match the cases of Append and Write: a format accepted here but missing there
// would throw during conversion.
bool IsInterleaved(Conf::SampleFormats format)
{
    switch (format) {
    case Conf::SAMPLE_FMT_U8:
    case Conf::SAMPLE_FMT_S16:
    case Conf::SAMPLE_FMT_S32:
    case Conf::SAMPLE_FMT_S64:
    case Conf::SAMPLE_FMT_FLT:
    case Conf::SAMPLE_FMT_DBL:
        return true;
    default:
        return false;
    }
}

// The count covers single samples of all channels together, so 100 stereo sample pairs are a count
// of 200. Values already in the list are kept.
void Append(std::uint8_t const* data, std::size_t count, Conf::SampleFormats format, std::vector<double>& values)
{
    values.reserve(values.size() + count);
    switch (format) {
    // Unsigned bytes have their silence at 128: 0 becomes -1, 128 becomes 0 and 255 becomes about
    // 0.992.
    case Conf::SAMPLE_FMT_U8:
        for (std::size_t index = 0; index < count; ++index)
            values.push_back((static_cast<double>(data[index]) - 128.0) / 128.0);
        return;
    case Conf::SAMPLE_FMT_S16:
        return appendSigned<std::int16_t>(data, count, values);
    case Conf::SAMPLE_FMT_S32:
        return appendSigned<std::int32_t>(data, count, values);
    case Conf::SAMPLE_FMT_S64:
        return appendSigned<std::int64_t>(data, count, values);
    case Conf::SAMPLE_FMT_FLT:
        return appendFloating<float>(data, count, values);
    case Conf::SAMPLE_FMT_DBL:
        return appendFloating<double>(data, count, values);
    default:
        refuse(format);
    }
}

// The target must have room for `count` samples of the format; nothing here can check that.
void Write(double const* values, std::size_t count, Conf::SampleFormats format, std::uint8_t* data)
{
    switch (format) {
    // A value of 1.0 would give 256, which a byte cannot hold, so it is limited to 255; -1.0 gives
    // 0.
    case Conf::SAMPLE_FMT_U8:
        for (std::size_t index = 0; index < count; ++index)
            data[index] = static_cast<std::uint8_t>(std::clamp(std::round(numberOr0(values[index]) * 128.0) + 128.0, 0.0, 255.0));
        return;
    case Conf::SAMPLE_FMT_S16:
        return writeSigned<std::int16_t>(values, count, data);
    case Conf::SAMPLE_FMT_S32:
        return writeSigned<std::int32_t>(values, count, data);
    case Conf::SAMPLE_FMT_S64:
        return writeSigned<std::int64_t>(values, count, data);
    case Conf::SAMPLE_FMT_FLT:
        return writeFloating<float>(values, count, data);
    case Conf::SAMPLE_FMT_DBL:
        return writeFloating<double>(values, count, data);
    default:
        refuse(format);
    }
}

} // namespace AudioSamples
} // namespace Proc
} // namespace Zanvel
