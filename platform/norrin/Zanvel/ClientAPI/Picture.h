#pragma once

#include "Zanvel/ClientAPI/Orientation.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace Zanvel {
namespace ClientAPI {

class InputFile;

// Whether the demuxer reads a single picture: "image2pipe" and the family named "<codec>_pipe".
bool IsPictureFormat(AVInputFormat const* format);

// Reads the one picture of `file`, the stream `stream` of a picture format, and gives how it is
// to be turned upright. Reading moves the demuxer past the picture.
Orientation InspectPicture(InputFile const& file, AVStream const& stream);

} // namespace ClientAPI
} // namespace Zanvel
