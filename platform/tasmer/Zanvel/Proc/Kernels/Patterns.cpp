/*
 * Works out when each pixel of a frame changes over in several transitions, and draws one further
 * transition straight into its output. The build functions take a map whose size is already set,
 * choose its softness and hand fillPixels a function from a pixel's position to its turning
 * progress. Grid and hashing give whole cells a common time, while the snake and the puzzle reckon
 * theirs from geometry. drawPixels uses no map: it mixes both frames in growing and shrinking
 * blocks, over the range of rows it is given.
 */
#include "Zanvel/Proc/Kernels/Patterns.h"

#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Zanvel {
namespace Proc {
    namespace Kernels {
        namespace {

            unsigned constexpr kMaxBlocksAcross = 64;
            unsigned constexpr kMaxSnakeThickness = 16;
            unsigned constexpr kMaxSmoothness = 100;
            unsigned constexpr kMaxGrain = 64;
            int constexpr kPiecesAcross = 10;
            int constexpr kPuzzleAcross = 8;
            int constexpr kMosaicAcross = 16;

            // Cells of a grid `across` cells wide with square-ish cells over the map.
            struct Grid {
                // The rows follow from the map's shape: 8 across on 1920 by 1080 gives 4.5,
                // rounded to 5 rows, so cells of 240 by 216. An empty map still gets one row, and
                // a width of zero is not divided by.
                Grid(ThresholdMap const& map, int across)
                    : columns(std::max(across, 1))
                    , rows(std::max(1,
                                    static_cast<int>(std::lround(static_cast<double>(columns) * map.height
                                                                 / std::max(map.width, 1)))))
                    , cellWidth(static_cast<double>(map.width) / columns)
                    , cellHeight(static_cast<double>(map.height) / rows)
                {
                }

                // The clamp keeps a position on the right edge, where the quotient equals
                // `columns`, in the last cell.
                int column(double x) const { return std::clamp(static_cast<int>(x / cellWidth), 0, columns - 1); }
                int row(double y) const { return std::clamp(static_cast<int>(y / cellHeight), 0, rows - 1); }

                // The order of these fields matters: they are initialised as declared, and `rows`
                // and both cell sizes are reckoned from the fields before them.
                int columns;
                int rows;
                double cellWidth;
                double cellHeight;
            };

            // Fills the map with the turning progress of each pixel from its position in pixels.
            template <class Turn> void fillPixels(ThresholdMap& map, Turn const& turn)
            {
                // Positions are pixel centres. On a map without pixels `turn` is not called, so
                // its divisions by a cell or map size of zero do not arise.
                for (int y = 0; y < map.height; ++y) {
                    std::uint16_t* row = map.row(y);
                    for (int x = 0; x < map.width; ++x)
                        row[x] = thresholdOf(turn(x + 0.5, y + 0.5));
                }
            }

            // Each cell of the grid turns at its own fixed random time, `spread` of the progress wide.
            void fillRandomCells(ThresholdMap& map, Grid const& grid, std::uint32_t seed, double spread)
            {
                fillPixels(map, [&](double x, double y) {
                    auto const cell = static_cast<std::uint32_t>(grid.row(y) * grid.columns + grid.column(x));
                    return hashUnit(cell, seed) * spread;
                });
            }

            // The column or row whose pixel stands for the block around `position`, blocks `size` long.
            int blockSample(int position, double size, int limit)
            {
                // A size of zero means no blocks: each position stands for itself, and nothing is
                // divided by zero.
                if (size <= 0.0)
                    return position;
                // Takes the middle of the block: with size 10, positions 20 to 29 all give 25. A
                // last block cut off by the frame may have its middle outside, so with a limit of
                // 24 position 22 gives 23.
                return std::min(static_cast<int>((std::floor(position / size) + 0.5) * size), limit - 1);
            }

        } // namespace

        void buildMatrix(SettingsTransitionMatrix const& settings, ThresholdMap& map)
        {
            unsigned const smoothness = std::min(settings.GetSmoothness(), kMaxSmoothness);
            map.softness = smoothness / 100.0;
            // Clamped while still unsigned, so that a huge setting cannot turn negative in the
            // cast; zero blocks count as one.
            Grid const grid(map, static_cast<int>(std::clamp(settings.GetBlockCount(), 1u, kMaxBlocksAcross)));
            fillRandomCells(map, grid, 0x4D41u, 1.0);
        }

        void buildSnake(SettingsTransitionSnake const& settings, ThresholdMap& map)
        {
            unsigned const thickness = std::clamp(settings.GetThickness(), 1u, kMaxSnakeThickness);
            // A greater thickness gives more and so thinner bands, from 4 up to 64.
            int const bands = static_cast<int>(thickness) * 4;
            map.softness = std::min(settings.GetSmoothness(), kMaxSmoothness) * 0.004;
            double const bandHeight = static_cast<double>(map.height) / bands;
            fillPixels(map, [&](double x, double y) {
                int const band = std::clamp(static_cast<int>(y / bandHeight), 0, bands - 1);
                double const along = x / map.width;
                // Every other band runs back, so that the band winds like a snake.
                double const inBand = band % 2 == 0 ? along : 1.0 - along;
                // Consecutive bands meet at the same side: with 4 bands, band 0 ends at the right
                // near 0.25, and band 1, running back, starts there at 0.25.
                return (band + inBand) / bands;
            });
        }

        void buildDisintegrate(SettingsTransitionDisintegrate const& settings, ThresholdMap& map)
        {
            map.softness = 0.0;
            auto const grain = static_cast<int>(std::clamp(settings.GetNum(), 1u, kMaxGrain));
            // Rounded up so that a cut-off cell at the right has its own number. With width 10 and
            // grain 4 there are 3 across; with 2, the last cell of one row would share its number
            // and time with the first of the next.
            int const across = (map.width + grain - 1) / grain;
            fillPixels(map, [&](double x, double y) {
                // The position is cut to a whole pixel before dividing, so that the integer
                // division gives the cell.
                auto const cell =
                    static_cast<std::uint32_t>(static_cast<int>(y) / grain * across + static_cast<int>(x) / grain);
                return hashUnit(cell, 0xD15u);
            });
        }

        void buildPieces(SettingsTransitionPieces const&, ThresholdMap& map)
        {
            // Irregular pieces: each pixel belongs to the nearest of one jittered point per cell.
            map.softness = 0.15;
            Grid const grid(map, kPiecesAcross);
            // The point depends on the cell's number alone, so pixels in neighbouring cells find
            // it at the same place. Separate seeds keep its two coordinates independent; a hash of
            // 0.5 puts it in the middle of the cell.
            auto const site = [&](int column, int row, double& sx, double& sy) {
                auto const cell = static_cast<std::uint32_t>(row * grid.columns + column);
                sx = (column + 0.15 + 0.7 * hashUnit(cell, 0x51u)) * grid.cellWidth;
                sy = (row + 0.15 + 0.7 * hashUnit(cell, 0x52u)) * grid.cellHeight;
            };
            fillPixels(map, [&](double x, double y) {
                int const column = grid.column(x);
                int const row = grid.row(y);
                // Negative means no point found yet, as a squared distance cannot be.
                double best = -1.0;
                std::uint32_t piece = 0;
                // Only the pixel's own cell and those touching it are searched, cut at the grid's
                // borders. On equal distances the first one met stays.
                for (int r = std::max(row - 1, 0); r <= std::min(row + 1, grid.rows - 1); ++r) {
                    for (int c = std::max(column - 1, 0); c <= std::min(column + 1, grid.columns - 1); ++c) {
                        double sx = 0.0;
                        double sy = 0.0;
                        site(c, r, sx, sy);
                        double const distance = (sx - x) * (sx - x) + (sy - y) * (sy - y);
                        if (best < 0.0 || distance < best) {
                            best = distance;
                            piece = static_cast<std::uint32_t>(r * grid.columns + c);
                        }
                    }
                }
                // The factor is 1 less the softness of 0.15, as 0.88 goes with 0.12 in
                // buildPuzzle.
                return hashUnit(piece, 0x50u) * 0.85;
            });
        }

        void buildPuzzle(SettingsTransitionPuzzle const& settings, ThresholdMap& map)
        {
            map.softness = 0.12;
            Grid const grid(map, kPuzzleAcross);
            int const mode = settings.mode;
            fillPixels(map, [&](double x, double y) {
                // The knobs: the edges between pieces bulge in and out.
                double const bulgeX = std::sin((y / grid.cellHeight) * 2.0 * kPi) * grid.cellWidth * 0.12;
                // Each shift is a sine of the other coordinate, one wave per cell and at most 12
                // percent of a cell, so straight cell borders become wavy.
                double const bulgeY = std::sin((x / grid.cellWidth) * 2.0 * kPi) * grid.cellHeight * 0.12;
                int const column = grid.column(std::clamp(x + bulgeX, 0.0, map.width - 1.0));
                int const row = grid.row(std::clamp(y + bulgeY, 0.0, map.height - 1.0));
                // The order is taken from the piece's centre, not the pixel, so that a piece turns
                // as a whole.
                double const u = (column + 0.5) / grid.columns;
                double const v = (row + 0.5) / grid.rows;
                // Left to right, also for unknown modes. Mode 1 runs from the right, mode 2 from
                // the centre outwards, and mode 3 clockwise from the bottom: left is 0.25, top
                // 0.5, right 0.75.
                double order = u;
                if (mode == 1)
                    order = 1.0 - u;
                else if (mode == 2)
                    order = std::min(1.0, std::hypot(u - 0.5, v - 0.5) / std::hypot(0.5, 0.5));
                else if (mode == 3)
                    order = (std::atan2(u - 0.5, 0.5 - v) + kPi) / (2.0 * kPi);
                return std::min(order, 1.0) * 0.88;
            });
        }

        void buildMosaic(SettingsTransitionMosaic const&, ThresholdMap& map)
        {
            map.softness = 0.1;
            fillRandomCells(map, Grid(map, kMosaicAcross), 0x305u, 1.0);
        }

        // A block reads source pixels away from the one being written, so `out` must not share
        // memory with the sources, and both must be at least as large as `out`.
        void drawPixels(SettingsTransitionPixels const& settings, TransitionFrames const& frames, RowRange rows)
        {
            double const progress = std::clamp(frames.progress, 0.0, 1.0);
            // Blocks grow in steps to a tenth of the smaller side at the middle and shrink again; bars
            // are twice as wide and half as high.
            // Reckoned in single precision, so that the steps fall where they fall for the usual filters.
            float const remaining = 1.0f - static_cast<float>(progress);
            // Rounded up to fiftieths: progress 0.25 gives 12.5, so 13 and 0.26. Only the very
            // ends give 0, which leaves the frames without blocks.
            double const distance = std::ceil(std::min(remaining, 1.0f - remaining) * 50.0f) / 50.0f;
            // On 1920 by 1080 the side is 54 at the middle, which makes bars of 108 by 27.
            double const side = 2.0 * distance * std::min(frames.out.width, frames.out.height) / 20.0;
            bool const bars = settings.type == 1;
            double const blockWidth = bars ? side * 2.0 : side;
            double const blockHeight = bars ? side / 2.0 : side;
            int const weight = weightOf(progress);
            // Which column stands for each pixel's block, the same on every row.
            std::vector<int> columns(static_cast<std::size_t>(frames.out.width));
            // Kept as byte offsets, so that the inner loop only adds the channel.
            for (int x = 0; x < frames.out.width; ++x)
                columns[static_cast<std::size_t>(x)] = blockSample(x, blockWidth, frames.out.width) * kBytesPerPixel;
            for (int y = rows.begin; y < rows.end; ++y) {
                std::uint8_t* out = frames.out.row(y);
                // Blocks lower than one pixel could pick the row above: with 0.8, row 3 would give
                // 2. A height of at least 1 prevents that, while 0 is kept at the ends.
                int const sy = blockSample(y, std::max(blockHeight, distance > 0.0 ? 1.0 : 0.0), frames.out.height);
                std::uint8_t const* a = frames.from.row(sy);
                std::uint8_t const* b = frames.to.row(sy);
                for (int x = 0; x < frames.out.width; ++x) {
                    int const sx = columns[static_cast<std::size_t>(x)];
                    for (int channel = 0; channel < kBytesPerPixel; ++channel)
                        out[x * kBytesPerPixel + channel] = mixByte(a[sx + channel], b[sx + channel], weight);
                }
            }
        }

    } // namespace Kernels
} // namespace Proc
} // namespace Zanvel
