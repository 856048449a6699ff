/*
 * Defines the size table; its length is fixed in the header too.
 */
#include "Player/FontSizes.h"

std::array<int, 20> const FontSizes::sizes = {8, 9, 10, 11, 12, 13, 14, 16, 20, 24,
                                              30, 36, 42, 50, 60, 72, 80, 100, 120, 150};
