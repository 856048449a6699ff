#pragma once

#include "Zanvel/Conf/IFormatFile.h"
#include "Zanvel/IRefCountable.h"
#include "Zanvel/Proc/IStreamRaw.h"

#include <boost/intrusive_ptr.hpp>

namespace Zanvel {
namespace ClientAPI {

// An opened media file: what its container says about it and its streams. The description is
// read when the file opens; a source holds no open file and may be read from any thread.
class ISource : public IRefCountable
{
public:
    // Container format, file size and encryption (IFormatFile::TAG_*).
    virtual boost::intrusive_ptr<Conf::IFormatFile const> GetFormatFile() const = 0;

    // In microseconds; 0 when neither the file nor its streams tell.
    virtual long long GetDuration() const = 0;

    virtual int GetStreamCount() const = 0;

    // Stream `index`, 0 to GetStreamCount() - 1; throws SourceError for another index.
    virtual boost::intrusive_ptr<Proc::IStreamRaw> GetStream(int index) const = 0;
};

} // namespace ClientAPI
} // namespace Zanvel
