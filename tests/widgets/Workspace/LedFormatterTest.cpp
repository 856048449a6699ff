/*
 * Checks the LED time formatter by turning the cells it returns into text. One test compares
 * complete seven-row drawings. The others reduce a drawing to one sign for each character of the
 * time, or compare two drawings with each other. Both helpers, picture() and litItems(), read
 * nothing but the sign of a cell: above zero is lit, below zero dimmed, zero off.
 */
#include "Workspace/LedFormatter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Formatter = PlayerControlPanel::LedFormatter;

long long constexpr kHour = 3600000;
long long constexpr kMinute = 60000;
long long constexpr kSecond = 1000;

// The pattern as seven lines of text: "#" lit, "o" dimmed, "." off.
std::string picture(Formatter::Cells const& cells)
{
    std::string text;
    // The cells are stored column by column, so the row loop goes outside to write the text line
    // by line. at() throws if a column has fewer than rowCount cells.
    for (std::size_t row = 0; row < Formatter::rowCount; ++row)
    {
        for (std::vector<int> const& column : cells)
            text += column.at(row) > 0 ? '#' : column.at(row) < 0 ? 'o' : '.';
        text += '\n';
    }
    return text;
}

TEST(LedFormatter, DrawsEveryDigitWithItsSeparatorsInPlace)
{
    Formatter formatter;
    // 12:34:56.789 draws the digits 1 to 9; the zero comes with the next time, both dimmed and
    // lit.
    EXPECT_EQ(picture(formatter.format(12 * kHour + 34 * kMinute + 56 * kSecond + 789)),
              "..#....###.....###.....#....#####..###....#####..###...###.\n"
              ".##...#...#...#...#...##....#.....#...........#.#...#.#...#\n"
              "#.#...#...#.#.....#..#.#..#.####..####.......#..#...#.#...#\n"
              "..#......#......##..#..#........#.#...#.....#....###..#...#\n"
              "..#.....#...#.....#.#####.#.....#.#...#....#....#...#..####\n"
              "..#....#......#...#....#....#...#.#...#....#....#...#.....#\n"
              "#####.#####....###.....#.....###...###..#..#.....###...###.\n");
    EXPECT_EQ(picture(formatter.format(10)),
              ".ooo...ooo.....ooo...ooo.....ooo...ooo.....###....#....###.\n"
              "o...o.o...o...o...o.o...o...o...o.o...o...#...#..##...#...#\n"
              "o...o.o...o.o.o...o.o...o.o.o...o.o...o...#...#.#.#...#...#\n"
              "o...o.o...o...o...o.o...o...o...o.o...o...#...#...#...#...#\n"
              "o...o.o...o.o.o...o.o...o.o.o...o.o...o...#...#...#...#...#\n"
              "o...o.o...o...o...o.o...o...o...o.o...o...#...#...#...#...#\n"
              ".ooo...ooo.....ooo...ooo.....ooo...ooo..o..###..#####..###.\n")
        << "zero groups before the milliseconds are dimmed, with their separators";
}

// Which of the twelve items of "hh:mm:ss.zzz" are lit ("+") or dimmed ("-"), read from the first
// cell of each item that is not off.
std::string litItems(Formatter::Cells const& cells)
{
    // A digit is five columns wide and a separator one, with one empty column between neighbours.
    // So the first colon stands at 12, after digits at 0 to 4 and 6 to 10, and the last digit ends
    // at column 58.
    static int const firstColumns[] = {0, 6, 12, 14, 20, 26, 28, 34, 40, 42, 48, 54};
    static int const widths[] = {5, 5, 1, 5, 5, 1, 5, 5, 1, 5, 5, 5};
    std::string items;
    for (std::size_t item = 0; item < 12; ++item)
    {
        // Stays "?" if an item has no cell on, so a blank digit fails the comparison.
        char state = '?';
        // The break below leaves the inner loop; the test on state then ends this one.
        for (int column = firstColumns[item]; column < firstColumns[item] + widths[item] && state == '?'; ++column)
        {
            for (int const cell : cells.at(static_cast<std::size_t>(column)))
            {
                if (cell != 0)
                {
                    state = cell > 0 ? '+' : '-';
                    break;
                }
            }
        }
        items += state;
    }
    return items;
}

struct LitCase
{
    long long ms;
    char const* items;
    char const* what;
};

TEST(LedFormatter, LightsEveryGroupFromTheFirstOneThatIsNotZero)
{
    LitCase const cases[] = {
        {0, "------------", "nothing to light at 0"},
        {1, "---------+++", "the milliseconds alone"},
        {999, "---------+++", "the milliseconds alone"},
        {1000, "------++++++", "seconds, the dot and the milliseconds"},
        {61000, "---+++++++++", "minutes on, the first colon dimmed"},
        {59 * kMinute + 59999, "---+++++++++", "minutes on"},
        {kHour, "++++++++++++", "everything from the hours on"},
        {23 * kHour + 59 * kMinute + 59999, "++++++++++++", "everything"},
    };
    Formatter formatter;
    for (LitCase const& test : cases)
        EXPECT_EQ(litItems(formatter.format(test.ms)), test.items) << test.ms << ": " << test.what;
}

TEST(LedFormatter, ShowsTheLastTwoDigitsOfHoursAboveNinetyNine)
{
    Formatter formatter;
    // The zero time with its dimmed dots turned lit is the drawing expected for 100 hours.
    std::string lit = picture(formatter.format(0));
    for (char& dot : lit)
        dot = dot == 'o' ? '#' : dot;
    EXPECT_EQ(picture(formatter.format(100 * kHour)), lit) << "100 hours read 00:00:00.000, all lit";
    // 123 hours lose their leading 1 and draw like 23; the 4 ms show that the rest of the time is
    // kept.
    EXPECT_EQ(picture(formatter.format(123 * kHour + 4)), picture(formatter.format(23 * kHour + 4)));
}

// The formatter takes a position of 0 or more; anything before reads as 0.
TEST(LedFormatter, NegativeTimesReadAsZero)
{
    Formatter formatter;
    std::string const zero = picture(formatter.format(0));
    // The smallest long long has no positive counterpart, so this input also covers a formatter
    // that would flip the sign.
    for (long long const ms : {-1LL, -5LL, -999LL, -kHour - 61001, std::numeric_limits<long long>::min()})
        EXPECT_EQ(picture(formatter.format(ms)), zero) << ms;
}

} // namespace
