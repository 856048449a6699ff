#pragma once

#include "Zanvel/Proc/Kernels/PictureFrames.h"
#include "Zanvel/Proc/Kernels/VectorCode.h"

#include <cstdint>

namespace Zanvel {
namespace Proc {
namespace Kernels {

// Each colour channel of a picture looked up in a table of its own; alpha stays. The tables are
// laid out once for the loops: for the plain loop each byte moved into its channel's place of a
// pixel's word, so that a pixel is its three words or'ed. The AVX2 loop sorts thirty-two pixels
// into a register a channel and looks them up with byte shuffles, a sixteenth of the table at a
// time; the AVX-512 loop looks sixteen pixels up with byte permutes, which take AVX-512 VBMI
// besides the code's own instructions (without it the AVX2 loop draws). The SSE2 code draws with
// the plain loop. Every code gives the same bytes.
class ChannelLookUp
{
public:
    // `tables` holds blue, green, red.
    explicit ChannelLookUp(std::uint8_t const (&tables)[3][256]);

    void draw(PictureFrames const& frames, RowRange rows) const;
    // With the loops of `code` where this processor runs them, with narrower ones otherwise.
    void drawWith(VectorCode code, PictureFrames const& frames, RowRange rows) const;

private:
    // Both written by the constructor only; threads drawing parts of a frame share them.
    // Blue, green, red, as given.
    std::uint8_t bytes_[3][256];
    // The same bytes shifted to their channel's place in a little-endian BGRA word.
    std::uint32_t words_[3][256];
};

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
