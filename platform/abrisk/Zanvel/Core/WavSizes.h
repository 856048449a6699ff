#pragma once

#include <string>

namespace Zanvel {
namespace Core {

// The two sizes in the header of a WAV file, the RIFF chunk's and the data chunk's, which a
// writer fills in only when it finishes. These bring them in step with the sample frames the
// file holds, so that a recording cut short by a failure or a kill plays what was written. Only
// a file whose RIFF size disagrees with its length is changed: a finished file stays as it is.
class WavSizes
{
public:
    struct Outcome
    {
        // Whether the file starts as a WAV file with a format and a data chunk.
        bool isWav = false;
        // Whether its sizes were brought up to date.
        bool updated = false;
        // The bytes its data chunk holds afterwards.
        long long dataBytes = 0;
    };

    // For a file still being written, through reads and writes at given offsets that leave its
    // write position as it is.
    static Outcome Update(int descriptor);
    // For a file nobody writes: a last sample frame that was only partly written is cut off too.
    static Outcome Repair(std::string const& path);
};

} // namespace Core
} // namespace Zanvel
