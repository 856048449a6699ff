#pragma once

#include "Zanvel/RefCountImpl.h"

namespace Zanvel {
namespace CaptureUtil {

// An offset in microseconds added to the times of a captured stream, so that streams captured
// apart line up.
class TimeShift : public RefCounted<IRefCountable>
{
public:
    explicit TimeShift(long long offset = 0) : m_offset(offset) {}
    long long Offset() const { return m_offset; }

private:
    long long const m_offset;
};

} // namespace CaptureUtil
} // namespace Zanvel
