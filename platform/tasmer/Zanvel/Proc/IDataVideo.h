#pragma once

#include "Zanvel/Conf/FrameInfo.h"
#include "Zanvel/PixFmt.h"
#include "Zanvel/Proc/IData.h"

#include <boost/intrusive_ptr.hpp>

#include <array>
#include <cstdint>

namespace Zanvel {
namespace Proc {

// Where the pixels of a frame lie: one pointer and one line size in bytes per plane. Packed
// formats have one plane; lines may be longer than width times the bytes of a pixel.
struct VideoPlanes
{
    static int constexpr kMaxPlanes = 4;

    std::array<std::uint8_t*, kMaxPlanes> data{};
    std::array<int, kMaxPlanes> lineSize{};
    int count = 0;
};

// One video frame in main memory.
class IDataVideo : public IData
{
public:
    virtual PixFmt GetPixFmt() const = 0;
    // Width, height and the pixel aspect.
    virtual Conf::FrameInfo GetFrameInfo() const = 0;
    virtual VideoPlanes GetPlanes() const = 0;

    // Paints a rectangle of `rowCount` rows from `firstRow` and `columnCount` columns from
    // `firstColumn` in one colour; a count of 0 reaches to the frame's edge. Only packed RGB
    // formats can be filled; other formats, or a rectangle outside the frame, throw
    // ProcException.
    virtual void Fill(unsigned rowCount, unsigned firstRow, unsigned firstColumn, unsigned columnCount,
                      std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) = 0;

    // A new frame object with its own time and duration that shares this frame's pixels.
    // Frames are not changed once delivered, so sharing is safe; effects make new frames.
    virtual boost::intrusive_ptr<IDataVideo> Duplicate() const = 0;
};

} // namespace Proc
} // namespace Zanvel
