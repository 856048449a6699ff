/*
 * Fills the bus module's function table; the lookup succeeds only when the entry point is found
 * under its plain, unmangled name.
 */
#include "IPCBusLink.h"

#include "Zanvel/Core/ModuleFile.h"

namespace IPC {

BusLinkLibrary const* BusLinkLibrary::get()
{
    auto const findAll = [](Zanvel::Core::LateLibrary const& library, BusLinkLibrary& functions) {
        return library.find("pelorin_bus_link_open", functions.open);
    };
    return Zanvel::Core::moduleTable<BusLinkLibrary>("libbus_link.so", "The bus module", findAll);
}

} // namespace IPC
