/*
 * Looks the id up afresh on each call, so a language change needs no reset here, and decodes the
 * result as UTF-8.
 */
#include "EditorCollection/Translator.h"

#include "Zanvel/Core/LocalizationManager.h"

namespace Translator {

QString translate(std::string const& id)
{
    Zanvel::Core::Localizer const localizer = Zanvel::Core::GetLocalizationManagerForDomain("editorModel");
    std::string const text = localizer.manager->Translate(id, localizer.domain);
    return QString::fromUtf8(text.c_str());
}

} // namespace Translator
