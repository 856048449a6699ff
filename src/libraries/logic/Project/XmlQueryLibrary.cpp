/*
 * Fills the function table from the query module; the name looked up must match the module's
 * extern "C" function exactly.
 */
#include "Project/XmlQueryLibrary.h"

#include "Zanvel/Core/ModuleFile.h"

XmlQueryLibrary const* XmlQueryLibrary::get()
{
    auto const findAll = [](Zanvel::Core::LateLibrary const& library, XmlQueryLibrary& functions) {
        return library.find("pelorin_xml_query_evaluate", functions.evaluate);
    };
    return Zanvel::Core::moduleTable<XmlQueryLibrary>("libxml_query.so", "The XML query module", findAll);
}
