#pragma once

#include <QString>

namespace Zanvel {
namespace Util {

// "44.1 kHz", "128 kbps": the value in the largest unit it reaches, at most four significant digits.
QString FormatSampleRate(long long sampleRate);
QString FormatBitrate(long long bitrate);

} // namespace Util
} // namespace Zanvel
