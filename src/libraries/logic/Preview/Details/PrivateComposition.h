#pragma once

#include "Composition/View.h"

namespace Preview {
namespace Details {

// The composition view of a preview engine with the private composition it builds: output
// 800 x 450 at 30000/1001 with square pixels, stereo at 44100 Hz, a root range and the ranges
// the engine places on level 0. The engine owns the ranges and formats; the composition is
// requested from the composition controller and freed here when it goes.
class PrivateComposition : public Composition::View
{
protected:
    PrivateComposition() = default;
    ~PrivateComposition() override = default;

    // The root range spans [0, length].
    void buildComposition(long long length);
    // A range of the composition on level 0 over [from, to].
    Composition::Range const* addRange(long long from, long long to);
    // Sends the main marker back to the start, when there is one.
    void rewind();
    // Empties the composition, then removes and frees its parts and the composition itself.
    void freeComposition();

    Composition::Object* composition = nullptr;
};

} // namespace Details
} // namespace Preview
