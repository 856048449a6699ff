/*
 * Gathers the ids that a stock collection shows and reports those for which the translator gives
 * no text of their own. The sets hold an id shared by several items once, and in sorted order, so
 * the report is in that order too.
 */
#include "DisplayTexts.h"

#include "EditorCollection/Translator.h"
#include "Effect/Object.h"
#include "Import/Object.h"
#include "Title/Preset.h"
#include "Transition/Object.h"

#include "Zanvel/Core/LocalizationManager.h"

#include <QString>

namespace DisplayTexts {

template <class T>
std::set<std::string> shownIds(EditorCollection::Container<T> const& collection)
{
    std::set<std::string> ids(collection.categories.begin(), collection.categories.end());
    for (auto const& description : collection.category2desc)
        ids.insert(description.second);
    for (T const* item : collection.items)
    {
        ids.insert(item->tag);
        ids.insert(item->description);
    }
    return ids;
}

// The template's body is in this source file alone, so a collection of another item type fails to
// link until it gets a line here.
template std::set<std::string> shownIds(EditorCollection::Container<Transition::Object> const&);
template std::set<std::string> shownIds(EditorCollection::Container<Effect::Object> const&);
template std::set<std::string> shownIds(EditorCollection::Container<Overlay::Preset> const&);
template std::set<std::string> shownIds(EditorCollection::Container<Import::Object> const&);

std::vector<std::string> withoutText(std::set<std::string> const& ids)
{
    Zanvel::Core::GetLocalizationManager().AddDomain("editorModel");
    std::vector<std::string> missing;
    for (std::string const& id : ids)
    {
        QString const text = Translator::translate(id);
        // An id whose proper text is spelled exactly like the id is reported as well.
        if (text.isEmpty() || text == QString::fromStdString(id))
            missing.push_back(id);
    }
    return missing;
}

} // namespace DisplayTexts
