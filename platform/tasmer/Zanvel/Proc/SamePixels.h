#pragma once

#include "Zanvel/Proc/IDataVideo.h"

namespace Zanvel {
namespace Proc {

// Whether two frames show the very same pixels: one format, size and pixel aspect, and planes
// at the same places. Frames are not changed once delivered, so while one of them is held its
// pixels cannot be reused for another picture, and a result made from it holds for the other.
inline bool SamePixels(IDataVideo const& a, IDataVideo const& b)
{
    if (&a == &b)
        return true;
    Conf::FrameInfo const aInfo = a.GetFrameInfo();
    Conf::FrameInfo const bInfo = b.GetFrameInfo();
    VideoPlanes const aPlanes = a.GetPlanes();
    VideoPlanes const bPlanes = b.GetPlanes();
    return a.GetPixFmt() == b.GetPixFmt() && aInfo.width == bInfo.width && aInfo.height == bInfo.height
           && aInfo.aspectX == bInfo.aspectX && aInfo.aspectY == bInfo.aspectY && aPlanes.count == bPlanes.count
           && aPlanes.data == bPlanes.data && aPlanes.lineSize == bPlanes.lineSize;
}

} // namespace Proc
} // namespace Zanvel
