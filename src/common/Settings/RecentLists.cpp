/*
 * Keeps two lists of paths in the settings, each as one serialized text. Saving cleans the paths,
 * wraps them as an array of strings and hands the text to Settings; loading goes the opposite way
 * and cleans again, so entries stored in another spelling come out uniform.
 */
#include "Settings/RecentLists.h"

#include "Dialogs/Paths.h"
#include "Settings/Settings.h"

#include "Zanvel/Core/DataInputString.h"
#include "Zanvel/Core/DataOutputString.h"
#include "Zanvel/Core/Property.h"
#include "Zanvel/Core/PropertySerializer.h"
#include "Zanvel/Util/StringConversion.h"

#include <exception>
#include <string>

namespace {

// These names label the root when a list is written; reading does not compare them.
std::string const recentProjectsRoot = "recent";
std::string const outputDirectoriesRoot = "targets";

std::string serialize(QStringList const& entries, std::string const& rootName)
{
    Zanvel::Core::Property root(rootName);
    root.SetArrayType();
    for (QString const& entry : entries)
        root.AddChild(Zanvel::Core::Property()).SetString(Zanvel::Util::toUtf8(entry));
    std::string text;
    Zanvel::Core::DataOutputString output(text);
    Zanvel::Core::PropertySerializer::Serialize(root, output, true);
    return text;
}

// A text that cannot be read gives the entries read before the failure.
QStringList deserialize(std::string const& text)
{
    QStringList entries;
    if (text.empty())
        return entries;
    try {
        // The extra parentheses keep this from being parsed as the declaration of a function.
        Zanvel::Core::Property root((std::string()));
        Zanvel::Core::DataInputString input(text);
        // The text is parsed completely before the loop starts, so a failure here returns an empty
        // list.
        Zanvel::Core::PropertySerializer::Deserialize(root, input, true);
        for (std::size_t i = 0; i < root.Count(); ++i) {
            Zanvel::Core::Property const& child = root[i];
            // Children of another type are passed over and the remaining entries keep their order.
            if (child.IsString())
                entries.append(Zanvel::Util::fromUtf8(child.GetString()));
        }
    } catch (std::exception const&) {
    }
    return entries;
}

} // namespace

namespace Filesystem {

QStringList recentProjects()
{
    return cleanPath(deserialize(Settings::recentProjects()));
}

void saveRecentProjects(QStringList const& paths)
{
    Settings::setRecentProjects(serialize(cleanPath(paths), recentProjectsRoot));
}

QStringList lastUsedOutputDirectories()
{
    return cleanPath(deserialize(Settings::targetHistory()));
}

void saveLastUsedOutputDirectories(QStringList const& folders)
{
    Settings::setTargetHistory(serialize(cleanPath(folders), outputDirectoriesRoot));
}

} // namespace Filesystem
