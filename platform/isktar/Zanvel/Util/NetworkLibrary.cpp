#include "Zanvel/Util/NetworkLibrary.h"

#include "Zanvel/Core/LateLibrary.h"
#include "Zanvel/Core/ModuleFile.h"

#include <string>

namespace Zanvel {
namespace Util {

NetworkLibrary const* NetworkLibrary::get()
{
    static std::string const file = Core::moduleFile("libnetwork_transfer.so");
    auto const findAll = [](Core::LateLibrary const& library, NetworkLibrary& functions) {
        return library.find("pelorin_network_transfer_start", functions.start);
    };
    return Core::lateTable<NetworkLibrary>(file.c_str(), "The network module", findAll);
}

} // namespace Util
} // namespace Zanvel
