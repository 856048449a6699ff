/*
 * Opens the file just long enough to build a Source; the local InputFile closes on return.
 */
#include "Zanvel/ClientAPI/OpenSource.h"

#include "Zanvel/ClientAPI/InputFile.h"
#include "Zanvel/ClientAPI/Source.h"

namespace Zanvel {
namespace ClientAPI {

boost::intrusive_ptr<ISource> OpenSource(ioPath const& path)
{
    InputFile file(path);
    return new Source(path, file);
}

} // namespace ClientAPI
} // namespace Zanvel
