#pragma once

#include "TemprilExport.h"

#include <map>

namespace Zanvel {
namespace Proc {
namespace BeatDetection {

// A filter of beat maps: beat time in microseconds to strength.
class TEMPRIL_EXPORT IBeatsFilter
{
public:
    virtual ~IBeatsFilter() = default;

    // A new map made from `beats`, which stays unchanged.
    virtual std::map<long long, double> Filtrate(std::map<long long, double> const& beats) = 0;
};

} // namespace BeatDetection
} // namespace Proc
} // namespace Zanvel
