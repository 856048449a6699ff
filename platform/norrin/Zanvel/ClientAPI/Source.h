#pragma once

#include "Zanvel/ClientAPI/ISource.h"
#include "Zanvel/RefCountImpl.h"
#include "Zanvel/ioPath.h"

#include <vector>

namespace Zanvel {
namespace ClientAPI {

class InputFile;

// The description of an opened media file, taken whole when it opened.
class Source final : public RefCounted<ISource>
{
public:
    // Reads `file` on; it is of no further use afterwards.
    Source(ioPath const& path, InputFile& file);

    boost::intrusive_ptr<Conf::IFormatFile const> GetFormatFile() const override { return formatFile_; }
    long long GetDuration() const override { return duration_; }
    int GetStreamCount() const override { return static_cast<int>(streams_.size()); }
    boost::intrusive_ptr<Proc::IStreamRaw> GetStream(int index) const override;

private:
    std::string name_;
    boost::intrusive_ptr<Conf::IFormatFile const> formatFile_;
    long long duration_;
    std::vector<boost::intrusive_ptr<Proc::IStreamRaw>> streams_;
};

} // namespace ClientAPI
} // namespace Zanvel
