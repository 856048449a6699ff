/*
 * Checks when two rectangles compare equal: rounding noise is tolerated, real differences and NaN
 * are not. A table of named pairs feeds one test that compares each pair in both directions. A
 * second test covers an object compared with itself.
 */
#include "Types/Rect.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Types::Rect;

double const nan = std::numeric_limits<double>::quiet_NaN();

Rect scaled(Rect const& r, double factor)
{
    return Rect(r.left * factor, r.top * factor, r.right * factor, r.bottom * factor);
}

// The four edges of a rectangle, so that a case can change any one of them.
double& edge(Rect& r, int index)
{
    // This order gives the index its meaning: 0 left, 1 top, 2 right, 3 bottom. The index is not
    // checked, so it must stay within 0 to 3.
    double* edges[] = {&r.left, &r.top, &r.right, &r.bottom};
    return *edges[index];
}

struct EqualityCase
{
    std::string name;
    Rect a;
    Rect b;
    bool equal;
};

std::vector<EqualityCase> equalityCases()
{
    Rect const sized(10, 20, 110, 220);
    // No single absolute tolerance fits these rows. Scaling by 1 + 1e-13 moves the bottom edge of
    // 220 by about 2.2e-11 and must stay equal, yet 0 against 1e-11 must differ. Near zero, -1e-12
    // equals 1e-12 although 5e-13 and 2e-12, which lie closer together, do not.
    std::vector<EqualityCase> cases = {
        {"same values", sized, sized, true},
        {"1e-13 relative difference", sized, scaled(sized, 1 + 1e-13), true},
        {"bottom 1e-6 further", Rect(0, 0, 1, 1), Rect(0, 0, 1, 1.000001), false},
        {"5e-13 against 0", Rect(5e-13, 0, 1, 1), Rect(0, 0, 1, 1), true},
        {"5e-13 against 2e-12", Rect(5e-13, 0, 1, 1), Rect(2e-12, 0, 1, 1), false},
        {"opposite signs near zero", Rect(-1e-12, 0, 1, 1), Rect(1e-12, 0, 1, 1), true},
        {"zero against 1e-11", Rect(0, 0, 1, 1), Rect(1e-11, 0, 1, 1), false},
        {"defaults", Rect(), Rect(), true},
    };
    // Every edge takes part: a difference or a NaN in any one of them makes the rectangles unequal.
    for (int index = 0; index < 4; ++index) {
        Rect moved = sized;
        edge(moved, index) += 1e-6;
        cases.push_back({"edge " + std::to_string(index) + " moved", sized, moved, false});

        Rect withNan = sized;
        // The case stores two separate copies, so the NaN edge is really compared and the result
        // must be false.
        edge(withNan, index) = nan;
        cases.push_back({"edge " + std::to_string(index) + " NaN", withNan, withNan, false});
    }
    return cases;
}

TEST(RectEquality, ToleratesOnlyRoundingDifferences)
{
    for (EqualityCase const& c : equalityCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        // The swapped comparison requires the tolerance to be symmetric.
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST(RectEquality, ObjectWithNanEqualsItself)
{
    Rect const r(nan, nan, nan, nan);
    // Comparing the very same object yields true even with NaN in all edges, while a copy with the
    // same contents does not.
    EXPECT_TRUE(r == r);
    EXPECT_FALSE(r == Rect(r));
}

} // namespace
