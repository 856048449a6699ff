/*
 * A matrix record that keeps its elements as separate doubles, so that each can be archived under
 * its own name, and converts to and from QTransform.
 */
#pragma once

#include "serialize/Record.h"

#include <QTransform>

#include <string>

namespace Types {

// A 3x3 matrix in QTransform's convention: m31 and m32 are the translation, m13 and m23 the
// projective part.
class Transform : public Serialize::ISerializable
{
public:
    static Transform fromQTransform(QTransform const& transform);
    QTransform toQTransform() const;

    SERIALIZE_CREATABLE_RECORD(Transform);

    template <class Archive, class Self>
    static void InteractionWithArchive(Archive& archive, Self& self)
    {
        // Reading runs this same list, so a renamed or moved entry no longer matches archives
        // already written.
        archive & Serialize::Name("m11") & self.m11
                & Serialize::Name("m12") & self.m12
                & Serialize::Name("m13") & self.m13
                & Serialize::Name("m21") & self.m21
                & Serialize::Name("m22") & self.m22
                & Serialize::Name("m23") & self.m23
                & Serialize::Name("m31") & self.m31
                & Serialize::Name("m32") & self.m32
                & Serialize::Name("m33") & self.m33;
    }

    // The defaults form the identity: x' = m11*x + m21*y + m31 gives 1*5 + 0*7 + 0 = 5 for the
    // point (5, 7).
    double m11 = 1.0;
    double m12 = 0.0;
    double m13 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double m23 = 0.0;
    double m31 = 0.0;
    double m32 = 0.0;
    double m33 = 1.0;

};

} // namespace Types
