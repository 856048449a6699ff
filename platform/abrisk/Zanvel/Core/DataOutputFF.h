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

// An output file, placed in one of two ways. Used by one thread at a time.
class DataOutputFF final : public RefCounted<IRefCountable>, public IDataOutput
{
public:
    enum class Placement
    {
        // Written atomically, as an export: the bytes go into a uniquely named hidden file beside
        // the target (".<name>.part-XXXXXX"), and only Commit() puts that file in the target's
        // place (flushed, synced to disk, renamed over it). An output released without Commit()
        // removes its hidden file, so a cancelled or failed export leaves an existing target as
        // it was.
        ReplaceOnCommit,
        // Written into the named file itself, which must not exist yet, as a recording or a file
        // that its owner renames: what was written stays, committed or not.
        NewFile,
    };

    // Throws Zanvel::Exception when the file cannot be created in the target's folder (for a new
    // file, also when one of that name exists).
    static boost::intrusive_ptr<DataOutputFF> Create(ioPath const& target,
                                                     Placement placement = Placement::ReplaceOnCommit);

    // The target's file name of a hidden file that an output placed on commit writes, for a
    // file name of that pattern; empty for any other name.
    static std::string PartialTarget(std::string const& fileName);

    ~DataOutputFF() override;

    bool Write(void const* data, std::size_t size) override;
    // As lseek(2): the new offset from the start, or -1 when the file cannot seek there.
    std::int64_t Seek(std::int64_t offset, int whence);

    // Makes the written file the target: flushed and synced, and a hidden one renamed over it.
    // Throws Zanvel::Exception when that fails; a hidden file is removed then.
    void Commit();
    // Stops writing. A hidden file is removed and the target stays as it was; a new file keeps
    // what was written. Safe to call more than once.
    void Discard();

    ioPath const& GetTarget() const { return target_; }
    // The hidden file being written until Commit(); empty once committed or discarded, and for
    // a new file.
    std::string const& GetTemporaryPath() const { return temporary_; }
    // The open file, for reads and writes at given offsets (pread, pwrite) that leave the
    // write position as it is; -1 once committed or discarded.
    int GetDescriptor() const { return descriptor_; }

private:
    DataOutputFF(ioPath target, std::string temporary, int descriptor);

    ioPath const target_;
    std::string temporary_;
    int descriptor_;
};

} // namespace Core
} // namespace Zanvel
