/*
 * Copies the nine matrix elements between the archivable record and QTransform one to one, without
 * transposing them or normalising by m33.
 */
#include "Types/Transform.h"

namespace Types {

SERIALIZE_DEFINE_CREATABLE_RECORD(Transform, "Types::Transform")

Transform Transform::fromQTransform(QTransform const& transform)
{
    Transform result;
    result.m11 = transform.m11();
    result.m12 = transform.m12();
    result.m13 = transform.m13();
    result.m21 = transform.m21();
    result.m22 = transform.m22();
    result.m23 = transform.m23();
    result.m31 = transform.m31();
    result.m32 = transform.m32();
    result.m33 = transform.m33();
    return result;
}

QTransform Transform::toQTransform() const
{
    // The constructor takes the elements row by row; a swapped pair would still compile.
    return QTransform(m11, m12, m13, m21, m22, m23, m31, m32, m33);
}

} // namespace Types
