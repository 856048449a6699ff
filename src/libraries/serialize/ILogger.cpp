/*
 * Sends each dump to the logger that GetLogger returns for the stream.
 */
#include "serialize/ILogger.h"

#include "serialize/IFormatter.h"
#include "serialize/Serializer.h"

namespace Serialize {

void ILogger::fullDump(std::ostream& stream, ISerializable const* object)
{
    Serializer<ILogger>& logger = GetLogger(stream);
    // Without this, an object printed earlier would yield only its tag.
    logger.Forget(object);
    logger.operator&(object);
}

void ILogger::hashDump(std::ostream& stream, ISerializable const* object)
{
    GetLogger(stream).operator&(object);
}

void ILogger::hashDump(std::ostream& stream, void const* pointer)
{
    GetLogger(stream).formatter()->write(pointer);
}

} // namespace Serialize
