#pragma once

#include "Zanvel/Conf/FrameInfo.h"
#include "Zanvel/Conf/IFormatCodec.h"
#include "Zanvel/Conf/Properties.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace Zanvel {
namespace Conf {

// The description of a video stream, a property tree named TAG_FORMAT_CODEC_VIDEO.
class IFormatCodecVideo : public IFormatCodec
{
public:
    // The accelerators of video codecs that the preferences offer to switch on or off.
    enum AcceleratorType
    {
        ACCELERATOR_INTEL_MEDIA_HW = 2,
        ACCELERATOR_INTEL_MEDIA_SW = 3,
    };

    // One implementation of an accelerator for one codec.
    struct AcceleratedCodec
    {
        std::string codecId;
        std::string implementationId;
    };

    static inline std::string const CODEC_ID_H264 = "h264";
    static inline std::string const CODEC_ID_MPEG2VIDEO = "mpeg2video";
    static inline std::string const CODEC_ID_VC1 = "vc1";
    static inline std::string const CODEC_ID_WMV3 = "wmv3";
    static inline std::string const CODEC_ID_VP6F = "vp6f";
    static inline std::string const CODEC_ID_ANSI = "ansi";
    static inline std::string const CODEC_ID_JPEG2000 = "jpeg2000";

    static inline std::string const DECODER_CUDA_H264_IMPL = "cuda-h264-decoder";
    static inline std::string const DECODER_CUDA_MPEG2_IMPL = "cuda-mpeg2-decoder";
    static inline std::string const DECODER_CUDA_VC1_IMPL = "cuda-vc1-decoder";
    static inline std::string const DECODER_CUDA_WMV3_IMPL = "cuda-wmv3-decoder";
    static inline std::string const ENCODER_NVENC_H264_IMPL = "nvenc-h264-encoder";
    static inline std::string const ENCODER_CUDA_H264_IMPL = "cuda-h264-encoder";

    static inline std::string const TAG_FORMAT_CODEC_VIDEO = "FormatCodecVideo";
    // The stream is one still picture (boolean).
    static inline std::string const TAG_IMAGE_FLAG = "imageFlag";
    // Frames per second (ratio).
    static inline std::string const TAG_FPS = "fps";
    // Frame size in pixels (integers).
    static inline std::string const TAG_WIDTH = "width";
    static inline std::string const TAG_HEIGHT = "height";
    // The aspect ratio of one pixel (integers).
    static inline std::string const TAG_ASPECTX = "aspectX";
    static inline std::string const TAG_ASPECTY = "aspectY";

    // A description of a 0 x 0 frame of square pixels at 25 frames per second, no still image.
    static boost::intrusive_ptr<IFormatCodecVideo> Create();
    boost::intrusive_ptr<IFormatCodecVideo> Clone() const;

    // A missing or non-positive pixel aspect reads as 1:1, a missing size as 0.
    FrameInfo GetFrameInfo() const;
    void SetFrameInfo(FrameInfo const& frame);

    void SetFrameRate(long long num, long long den);

    // The codecs that an accelerator decodes or encodes, in the order they were registered;
    // `codecIds` is replaced. No accelerator is built into this platform, so the lists stay
    // empty until one registers.
    static void GetAcceleratedDecoderCodecs(AcceleratorType type, std::vector<std::string>& codecIds);
    static void GetAcceleratedEncoderCodecs(AcceleratorType type, std::vector<std::string>& codecIds);
    // The accelerator's implementation of a codec; empty when it has none.
    static std::string GetAcceleratedDecoder(AcceleratorType type, std::string const& codecId);
    static std::string GetAcceleratedEncoder(AcceleratorType type, std::string const& codecId);

    // Makes an accelerator known with its implementations, replacing what it registered before;
    // unregistering forgets it again. Safe to call from any thread.
    static void RegisterAccelerator(AcceleratorType type, std::vector<AcceleratedCodec> decoders,
        std::vector<AcceleratedCodec> encoders);
    static void UnregisterAccelerator(AcceleratorType type);
};

} // namespace Conf
} // namespace Zanvel
