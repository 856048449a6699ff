#pragma once

#include "Zanvel/Conf/IFormatCodec.h"

namespace Zanvel {
namespace Conf {

class IFormatCodecVideo : public IFormatCodec
{
public:
    static inline std::string const CODEC_ID_H264 = "h264";
    static inline std::string const CODEC_ID_MPEG2VIDEO = "mpeg2video";
    static inline std::string const CODEC_ID_VC1 = "vc1";
    static inline std::string const CODEC_ID_WMV3 = "wmv3";
    static inline std::string const CODEC_ID_VP6F = "vp6f";
    static inline std::string const CODEC_ID_ANSI = "ansi";

    static inline std::string const DECODER_CUDA_H264_IMPL = "cuda-h264-decoder";
    static inline std::string const DECODER_CUDA_MPEG2_IMPL = "cuda-mpeg2-decoder";
    static inline std::string const DECODER_CUDA_VC1_IMPL = "cuda-vc1-decoder";
    static inline std::string const DECODER_CUDA_WMV3_IMPL = "cuda-wmv3-decoder";
    static inline std::string const ENCODER_NVENC_H264_IMPL = "nvenc-h264-encoder";
    static inline std::string const ENCODER_CUDA_H264_IMPL = "cuda-h264-encoder";
};

} // namespace Conf
} // namespace Zanvel
