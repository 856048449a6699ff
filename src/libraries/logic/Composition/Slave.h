#pragma once

#include "Stream/Object.h"

namespace Composition {

class Range;

// One clip piece of a composition's output stream: the request record through which the
// clip's decoded track stream arrives, and the range that says where the piece plays.
// Instantiated for Media::Video with IStreamVideo and Media::Audio with IStreamAudio.
template <class T, class IStreamT>
struct Slave
{
    // Created, requested and finally deleted by the stream provider; `impl` is the decoded
    // track stream, `preview` the track's preview, `source` the track's format record.
    Stream::Object<T, IStreamT>* stream = nullptr;
    // Null once the range lost its clip source: the slave is then released at the next sync.
    Range const* range = nullptr;
};

using VideoSlave = Slave<Media::Video, Zanvel::Proc::IStreamVideo>;
using AudioSlave = Slave<Media::Audio, Zanvel::Proc::IStreamAudio>;

} // namespace Composition
