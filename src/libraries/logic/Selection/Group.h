#pragma once

namespace Selection {

// The target of selection links: its address names one selection, its type the link type.
class Group
{
};

} // namespace Selection
