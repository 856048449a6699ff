#pragma once

// Checks that what a stock collection shows a person reads as text, not as the model's ids.

#include "EditorCollection/Container.h"
#include "EditorCollection/Translator.h"

#include "Zanvel/Core/LocalizationManager.h"

#include <QString>

#include <set>
#include <string>
#include <vector>

namespace DisplayTexts {

// The ids of a collection that a person reads: its categories, their descriptions, and the
// names and descriptions of its items.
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

// The ids, with the model names' domain added, whose display text is empty or the id itself.
inline std::vector<std::string> withoutText(std::set<std::string> const& ids)
{
    Zanvel::Core::GetLocalizationManager().AddDomain("editorModel");
    std::vector<std::string> missing;
    for (std::string const& id : ids)
    {
        QString const text = Translator::translate(id);
        if (text.isEmpty() || text == QString::fromStdString(id))
            missing.push_back(id);
    }
    return missing;
}

} // namespace DisplayTexts
