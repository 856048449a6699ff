/*
 * Renders a time in milliseconds as a grid of off, dimmed and lit cells. The glyph texts are
 * turned into number tables at compile time; format splits the time into fields, chooses one
 * brightness per field and stamps digits, colons and dot into the grid the object keeps. The
 * caller gets a copy, so a later call leaves earlier results alone.
 */
#include "Workspace/LedFormatter.h"

#include <algorithm>

namespace {

using Formatter = PlayerControlPanel::LedFormatter;

// The digits as they light, one text per row from the top, "#" for a lit dot.
constexpr char const* glyphRows[10][Formatter::rowCount] = {
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
    {"..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "#####"},
    {".###.", "#...#", "#...#", "...#.", "..#..", ".#...", "#####"},
    {".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
    {".###.", "#....", "####.", "#...#", "#...#", "#...#", ".###."},
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
    {".###.", "#...#", "#...#", "#...#", ".####", "....#", ".###."},
};

// The digits 0 to 9, each 5 columns of 7 rows, 1 where the dot is on.
struct Glyphs
{
    // Before C++20 a constexpr function may not leave a local uninitialized, so makeGlyphs depends
    // on this initializer.
    int dots[10][Formatter::digitWidth][Formatter::rowCount] = {};
};

constexpr Glyphs makeGlyphs()
{
    Glyphs glyphs;
    for (int digit = 0; digit < 10; ++digit)
    {
        for (int column = 0; column < Formatter::digitWidth; ++column)
        {
            // Swaps the indices, since the texts run by row and the cells by column: the "#" at
            // row 0, column 2 of digit 1 lands in dots[1][2][0].
            for (int row = 0; row < Formatter::rowCount; ++row)
                glyphs.dots[digit][column][row] = glyphRows[digit][row][column] == '#' ? 1 : 0;
        }
    }
    return glyphs;
}

constexpr Glyphs nums = makeGlyphs();

// The first column of each item of "hh:mm:ss.zzz"; the units follow their tens one column
// after the tens' glyph.
int constexpr hoursColumn = 0;
// Two digits fill columns 0 to 4 and 6 to 10, column 11 stays blank, and the colon stands at 12.
// By the same spacing the last digit ends at column 58, the grid's last.
int constexpr firstColonColumn = 12;
int constexpr minutesColumn = 14;
int constexpr secondColonColumn = 26;
int constexpr secondsColumn = 28;
int constexpr dotColumn = 40;
int constexpr millisecondsColumn = 42;
int constexpr digitStep = Formatter::digitWidth + 1;

// Multiplied with a glyph's 0 or 1, so unlit dots stay 0 at either brightness.
int constexpr lit = 1;
int constexpr dimmed = -1;

long long constexpr msPerHour = 3600000;
long long constexpr msPerMinute = 60000;
long long constexpr msPerSecond = 1000;

} // namespace

PlayerControlPanel::LedFormatter::LedFormatter()
    : cells(columnCount, std::vector<int>(rowCount, 0))
{
}

void PlayerControlPanel::LedFormatter::clear()
{
    for (std::vector<int>& column : cells)
        std::fill(column.begin(), column.end(), 0);
}

PlayerControlPanel::LedFormatter::Cells PlayerControlPanel::LedFormatter::format(long long ms)
{
    // A negative time would give negative digits, which drawNumber would use as array indices.
    ms = std::max(ms, 0LL);
    clear();
    long long const hours = ms / msPerHour;
    int value = hours > 0 ? lit : dimmed;
    // Hours wrap at 100: 123 hours show as 23, still lit.
    drawNumber(static_cast<int>(hours / 10 % 10), hoursColumn, value);
    drawNumber(static_cast<int>(hours % 10), hoursColumn + digitStep, value);
    drawDelimeter(firstColonColumn, value);

    long long const minutes = ms % msPerHour / msPerMinute;
    // The hours count too, so that the zero minutes of 01:00:05 stay lit. From here on the
    // brightness is only ever raised: 65250 ms gives dimmed hours, then 01:05.250 lit.
    value = hours > 0 || minutes > 0 ? lit : dimmed;
    drawNumber(static_cast<int>(minutes / 10), minutesColumn, value);
    drawNumber(static_cast<int>(minutes % 10), minutesColumn + digitStep, value);
    drawDelimeter(secondColonColumn, value);

    long long const seconds = ms % msPerMinute / msPerSecond;
    if (seconds > 0)
        value = lit;
    drawNumber(static_cast<int>(seconds / 10), secondsColumn, value);
    drawNumber(static_cast<int>(seconds % 10), secondsColumn + digitStep, value);
    drawDot(dotColumn, value);

    long long const milliseconds = ms % msPerSecond;
    if (milliseconds > 0)
        value = lit;
    drawNumber(static_cast<int>(milliseconds / 100), millisecondsColumn, value);
    drawNumber(static_cast<int>(milliseconds % 100 / 10), millisecondsColumn + digitStep, value);
    drawNumber(static_cast<int>(milliseconds % 10), millisecondsColumn + 2 * digitStep, value);
    return cells;
}

// Overwrites the whole 5 x 7 block, dark dots included. Nothing is checked: the digit must be 0 to
// 9 and the block must fit in the grid.
void PlayerControlPanel::LedFormatter::drawNumber(int digit, int column, int value)
{
    for (int i = 0; i < digitWidth; ++i)
    {
        for (int j = 0; j < rowCount; ++j)
            cells[static_cast<std::size_t>(column + i)][static_cast<std::size_t>(j)] = value * nums.dots[digit][i][j];
    }
}

void PlayerControlPanel::LedFormatter::drawDelimeter(int column, int value)
{
    // Rows 2 and 4 lie evenly around the middle row 3.
    cells[static_cast<std::size_t>(column)][2] = value;
    cells[static_cast<std::size_t>(column)][4] = value;
}

void PlayerControlPanel::LedFormatter::drawDot(int column, int value)
{
    cells[static_cast<std::size_t>(column)][6] = value;
}
