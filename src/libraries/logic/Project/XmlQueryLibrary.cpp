#include "Project/XmlQueryLibrary.h"

#include "Zanvel/Core/LateLibrary.h"
#include "Zanvel/Core/ModuleFile.h"

#include <string>

XmlQueryLibrary const* XmlQueryLibrary::get()
{
    static std::string const file = Zanvel::Core::moduleFile("libxml_query.so");
    auto const findAll = [](Zanvel::Core::LateLibrary const& library, XmlQueryLibrary& functions) {
        return library.find("pelorin_xml_query_evaluate", functions.evaluate);
    };
    return Zanvel::Core::lateTable<XmlQueryLibrary>(file.c_str(), "The XML query module", findAll);
}
