#pragma once

#include "Zanvel/Proc/Kernels/PictureFrames.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>

namespace Zanvel {
namespace Proc {
namespace Kernels {

// Each colour channel of a picture looked up in a table of its own; alpha stays. The tables are
// laid out once for the loops: for the plain loop each byte moved into its channel's place of
// a pixel's word, so that a pixel is its three words or'ed; the AVX-512 loop looks up sixty-four
// bytes at a time with byte permutes, which take AVX-512 VBMI besides the code's own
// instructions; where the processor lacks it, and for the narrower codes, the plain loop draws.
// Every code gives the same bytes.
class ChannelLookUp
{
public:
    // `tables` holds blue, green, red.
    explicit ChannelLookUp(std::uint8_t const (&tables)[3][256]);

    void draw(PictureFrames const& frames, RowRange rows) const;
    // With `code` where it runs here, with the plain loop otherwise.
    void drawWith(VectorCode code, PictureFrames const& frames, RowRange rows) const;

private:
    void drawPlain(PictureFrames const& frames, RowRange rows) const;

    // Blue, green, red, as given.
    std::uint8_t bytes_[3][256];
    // The same bytes shifted to their channel's place in a little-endian BGRA word.
    std::uint32_t words_[3][256];
};

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
