#pragma once

#include "Zanvel/Conf/IFormatCodec.h"

namespace Zanvel {
namespace Conf {

class IFormatCodecAudio : public IFormatCodec
{
public:
    static inline std::string const CODEC_ID_PCM_S16LE = "pcm_s16le";
    static inline std::string const CODEC_ID_AAC = "aac";
};

} // namespace Conf
} // namespace Zanvel
