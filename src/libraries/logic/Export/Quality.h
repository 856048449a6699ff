#pragma once

namespace Export {

// The export quality of the export dialog's buttons "Good", "Better" and "Best"; it scales the
// bit rate of presets whose video bit rate is chosen automatically.
enum Quality
{
    Good = 0,
    Better = 1,
    Best = 2,
};

} // namespace Export
