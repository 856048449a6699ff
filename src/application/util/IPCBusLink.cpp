#include "IPCBusLink.h"

#include "Zanvel/Core/LateLibrary.h"
#include "Zanvel/Core/ModuleFile.h"

#include <string>

namespace IPC {

BusLinkLibrary const* BusLinkLibrary::get()
{
    static std::string const file = Zanvel::Core::moduleFile("libbus_link.so");
    auto const findAll = [](Zanvel::Core::LateLibrary const& library, BusLinkLibrary& functions) {
        return library.find("pelorin_bus_link_open", functions.open);
    };
    return Zanvel::Core::lateTable<BusLinkLibrary>(file.c_str(), "The bus module", findAll);
}

} // namespace IPC
