#pragma once

#include "Stabilization/ICreatorFileStabilizer.h"

namespace Stabilization {

// Makes file stabilizers on the processing core of the program.
class ExecutorFactory : public ICreatorFileStabilizer
{
public:
    FileStabilizer* CreateFileStabilizer(Types::String const& path) override;
};

} // namespace Stabilization
