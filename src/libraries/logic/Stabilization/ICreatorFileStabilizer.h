#pragma once

namespace Types {
class String;
}

namespace Stabilization {

class FileStabilizer;

// Makes the executors of stabilization tasks.
class ICreatorFileStabilizer
{
public:
    // A new executor for the source file at `path`; the task record takes it.
    virtual FileStabilizer* CreateFileStabilizer(Types::String const& path) = 0;
    virtual ~ICreatorFileStabilizer() = default;
};

} // namespace Stabilization
