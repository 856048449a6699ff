/*
 * Defines the one set of XML names that writer and reader share.
 */
#include "serialize/XmlStringHolder.h"

namespace Serialize {

XmlStringHolder const g_holder;

} // namespace Serialize
