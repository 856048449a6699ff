/*
 * Makes file descriptions by wrapping a fresh property named TAG_FORMAT_FILE in the
 * FormatDescription template.
 */
#include "Zanvel/Conf/IFormatFile.h"

#include "Zanvel/Conf/FormatDescription.h"

namespace Zanvel {
namespace Conf {

boost::intrusive_ptr<IFormatFile> IFormatFile::Create()
{
    return new FormatDescription<IFormatFile>(Core::Property(TAG_FORMAT_FILE));
}

} // namespace Conf
} // namespace Zanvel
