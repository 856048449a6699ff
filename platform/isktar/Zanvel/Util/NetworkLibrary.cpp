/*
 * Looks up the network module's one function by its exported name, which must match the extern "C"
 * function in NetworkModule.cpp letter for letter.
 */
#include "Zanvel/Util/NetworkLibrary.h"

#include "Zanvel/Core/ModuleFile.h"

namespace Zanvel {
namespace Util {

NetworkLibrary const* NetworkLibrary::get()
{
    auto const findAll = [](Core::LateLibrary const& library, NetworkLibrary& functions) {
        return library.find("pelorin_network_transfer_start", functions.start);
    };
    return Core::moduleTable<NetworkLibrary>("libnetwork_transfer.so", "The network module", findAll);
}

} // namespace Util
} // namespace Zanvel
