/*
 * Checks the conversion between Transform and QTransform in both directions. The first tests pin
 * the default value and the place of the translation. The last one sends a table of matrices there
 * and back.
 */
#include "Types/Transform.h"

#include <QTransform>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Types::Transform;

TEST(Transform, DefaultIsTheIdentity)
{
    EXPECT_TRUE(Transform().toQTransform().isIdentity());
}

TEST(Transform, TranslationIsTheThirdRow)
{
    Transform const t = Transform::fromQTransform(QTransform::fromTranslate(5, -3));
    EXPECT_EQ(t.m31, 5.0);
    EXPECT_EQ(t.m32, -3.0);
    // The third column holds the projective part, which is zero for a translation. A transposed
    // conversion would put 5 and -3 here.
    EXPECT_EQ(t.m13, 0.0);
    EXPECT_EQ(t.m23, 0.0);
}

TEST(Transform, RoundTripKeepsEveryElement)
{
    struct Case
    {
        std::string name;
        QTransform transform;
    };
    // The last row has nine different non-zero elements, so a dropped or swapped element changes
    // the result.
    std::vector<Case> const cases = {
        {"identity", QTransform()},
        {"translation", QTransform::fromTranslate(12.5, -7.25)},
        {"rotation and scale", QTransform().rotate(33).scale(2, 0.5)},
        {"shear", QTransform().shear(0.3, -0.2)},
        {"projective", QTransform(1, 0, 0.001, 0, 1, -0.002, 0, 0, 1)},
        {"all elements", QTransform(1.5, 2, 0.003, -4, 5, 0.006, 7, -8, 1.25)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        QTransform const back = Transform::fromQTransform(c.transform).toQTransform();
        // QTransform's == compares the elements exactly, so the round trip may not lose any
        // precision.
        EXPECT_EQ(back, c.transform);
    }
}

} // namespace
