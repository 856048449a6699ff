/*
 * Stamps new rotation records with their kind's ids and tag, and reduces an angle of any size or
 * sign to 0 to 3 quarter turns.
 */
#include "Effect/Transpose.h"

namespace Effect {

SERIALIZE_DEFINE_CREATABLE_RECORD(Transpose, "Effect::Transpose")

Transpose::Transpose()
{
    id = ID;
    uniqueId = GROUP;
    tag = "effect_transpose";
}

int Transpose::quarterTurns() const
{
    // A remainder in C++ takes the sign of the dividend, so 360 is added before the second one:
    // -90 stays -90, becomes 270 and stays 270.
    int const degrees = (angle % 360 + 360) % 360;
    // Adding 45 rounds to the nearest quarter: 270 gives 315 / 90 = 3. From 315 up the division
    // gives 4, a full turn, which % 4 folds to 0.
    return (degrees + 45) / 90 % 4;
}

} // namespace Effect
