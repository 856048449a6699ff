#pragma once

#include <QString>

#include <string>

namespace Translator {

// The display text of a model name id (an item's name or description, a category) in the
// current interface language, from the localization domain "editorModel". Nothing is kept
// between calls; the text ends at its first NUL character.
QString translate(std::string const& id);

} // namespace Translator
