/*
 * Builds a new stabilizer for each path it is given, all working on the one core manager instance.
 */
#include "Stabilization/ExecutorFactory.h"
#include "Stabilization/FileStabilizerImpl.h"

#include "Zanvel/Core/CoreManager.h"

namespace Stabilization {

FileStabilizer* ExecutorFactory::CreateFileStabilizer(Types::String const& path)
{
    return new FileStabilizerImpl(path, *Zanvel::Core::CoreManager::Instance());
}

} // namespace Stabilization
