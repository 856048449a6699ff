#pragma once

#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Proc/IDataAudio.h"
#include "Zanvel/Proc/IStream.h"

namespace Zanvel {
namespace Proc {

class IStreamAudio : public IStream
{
public:
    // The next block, null at the end.
    virtual boost::intrusive_ptr<IDataAudio> Read() = 0;
    // What the blocks hold; GetSampleInfo() of it describes their samples.
    virtual boost::intrusive_ptr<Conf::IFormatCodecAudio const> GetFormatCodec() const = 0;

    boost::intrusive_ptr<IData> ReadStream() override { return Read(); }
    boost::intrusive_ptr<Conf::IFormatCodec const> GetFormatCodecBase() const override { return GetFormatCodec(); }
};

} // namespace Proc
} // namespace Zanvel
