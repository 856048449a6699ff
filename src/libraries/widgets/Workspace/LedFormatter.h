#pragma once

#include "Workspace/PlayerControlPanel.h"

#include <vector>

// Turns a play position into the dot pattern of the transport bar's LED display:
// "hh:mm:ss.zzz" in 5 x 7 digits, with the groups before the first one that is not zero dimmed.
// The pattern has 59 columns of 7 rows (row 0 at the top); a cell is 0 (off), -1 (dimmed) or
// +1 (lit).
class PlayerControlPanel::LedFormatter
{
public:
    static int constexpr columnCount = 59;
    static int constexpr rowCount = 7;
    static int constexpr digitWidth = 5;

    // Indexed by column, then by row.
    using Cells = std::vector<std::vector<int>>;

    LedFormatter();

    void clear();
    // The pattern of `ms`; a negative time reads as 0.
    Cells format(long long ms);

    void drawNumber(int digit, int column, int value);
    void drawDelimeter(int column, int value);
    void drawDot(int column, int value);

private:
    Cells cells;
};
