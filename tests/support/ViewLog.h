#pragma once

#include <string>
#include <vector>

// The entries that one view wrote into a log shared by several views, where each entry reads
// "name: callback(...)"; the name is left out.
inline std::vector<std::string> entriesOf(std::vector<std::string> const& log, std::string const& viewName)
{
    std::vector<std::string> entries;
    for (std::string const& entry : log)
    {
        if (entry.rfind(viewName + ": ", 0) == 0)
            entries.push_back(entry.substr(viewName.size() + 2));
    }
    return entries;
}
