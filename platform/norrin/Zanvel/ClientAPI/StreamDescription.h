#pragma once

#include "Zanvel/Conf/IFormatCodec.h"
#include "Zanvel/Conf/IFormatFile.h"

#include <boost/intrusive_ptr.hpp>

extern "C" {
#include <libavformat/avformat.h>
}

namespace Zanvel {
namespace ClientAPI {

class InputFile;

// What an opened file says about itself and its streams, in the terms of the configuration
// library. Every value from the file is checked before it is used.

// Reads the first packets of the file to find out whether they are encrypted.
boost::intrusive_ptr<Conf::IFormatFile> DescribeFile(InputFile& file);

// In microseconds; 0 when unknown.
long long FileDuration(AVFormatContext const* context);
long long StreamDuration(AVFormatContext const* context, AVStream const* stream);

// One of Proc::IStreamRaw::MediaType.
int MediaTypeOf(AVStream const* stream);

// An IFormatCodecVideo or IFormatCodecAudio; null for streams of other types. A video stream is
// described as shown upright. The picture of a single-picture file is read, and refused through
// file.fail when it is too large.
boost::intrusive_ptr<Conf::IFormatCodec> DescribeCodec(InputFile const& file, AVStream* stream);

} // namespace ClientAPI
} // namespace Zanvel
