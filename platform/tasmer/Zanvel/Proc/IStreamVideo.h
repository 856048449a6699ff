#pragma once

#include "Zanvel/Conf/IFormatCodecVideo.h"
#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/Proc/IStream.h"

namespace Zanvel {
namespace Proc {

class IStreamVideo : public IStream
{
public:
    // The next frame, null at the end.
    virtual boost::intrusive_ptr<IDataVideo> Read() = 0;
    // What the frames are: size, pixel aspect, frame rate, still picture or not.
    virtual boost::intrusive_ptr<Conf::IFormatCodecVideo const> GetFormatCodec() const = 0;
    // Lets a still picture be decoded at a reduced scale whose upright picture still covers
    // width x height; 0 x 0 decodes at full size. Frames may then be smaller than the format
    // says. Called only while nobody reads the stream; streams that decode no picture ignore it.
    virtual void SetDecodingCover(unsigned /*width*/, unsigned /*height*/) {}

    boost::intrusive_ptr<IData> ReadStream() override { return Read(); }
    boost::intrusive_ptr<Conf::IFormatCodec const> GetFormatCodecBase() const override { return GetFormatCodec(); }
};

} // namespace Proc
} // namespace Zanvel
