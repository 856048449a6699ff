#pragma once

#include "Zanvel/Core/IDataOutput.h"
#include "Zanvel/IRefCountable.h"
#include "Zanvel/RefCountImpl.h"
#include "Zanvel/ioPath.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>

namespace Zanvel {
namespace Core {

// The output file of an export, written atomically: the bytes go into a uniquely named
// temporary file beside the target, and only Commit() puts that file in the target's place
// (flushed, synced to disk, renamed over it). An output released without Commit() removes its
// temporary file, so a cancelled or failed export leaves an existing target as it was and no
// partial file anywhere. Used by one thread at a time.
class DataOutputFF final : public RefCounted<IRefCountable>, public IDataOutput
{
public:
    // Throws Zanvel::Exception when the temporary file cannot be created in the target's folder.
    static boost::intrusive_ptr<DataOutputFF> Create(ioPath const& target);

    ~DataOutputFF() override;

    bool Write(void const* data, std::size_t size) override;
    // As lseek(2): the new offset from the start, or -1 when the file cannot seek there.
    std::int64_t Seek(std::int64_t offset, int whence);

    // Makes the written file the target. Throws Zanvel::Exception when the data cannot be
    // flushed, synced or renamed; the temporary file is removed then.
    void Commit();
    // Drops what was written; the target stays as it was. Safe to call more than once.
    void Discard();

    ioPath const& GetTarget() const { return target_; }
    // The file being written until Commit(); empty once committed or discarded.
    std::string const& GetTemporaryPath() const { return temporary_; }

private:
    DataOutputFF(ioPath target, std::string temporary, int descriptor);

    ioPath const target_;
    std::string temporary_;
    int descriptor_;
};

} // namespace Core
} // namespace Zanvel
