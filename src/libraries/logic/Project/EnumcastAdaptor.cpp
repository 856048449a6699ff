/*
 * Collects the RootObject bodies whose type is a key of a fixed table, then rewrites the listed
 * fields in place. The constructor fills the table, parse() picks the bodies, and retype() changes
 * the type attribute and, for a double, the value too. QDomElement is a handle to a shared node,
 * so setting attributes on the stored copies edits the document itself, although it is passed as
 * const.
 */
#include "Project/EnumcastAdaptor.h"

#include "Project/DomHelpers.h"
#include "Transition/DirectCrossFade.h"

#include <QDataStream>
#include <QPair>

#include <glog/logging.h>

#include <cmath>
#include <limits>

namespace Project {

class EnumcastAdaptor::Impl
{
public:
    Impl()
    {
        QString const uint32 = QStringLiteral("uint32_t");
        QString const int32 = QStringLiteral("int32_t");
        for (char const* kind : {"BarnDoor", "Circle", "SlidingDoor", "Slide", "Radial", "DirectCrossFade", "Wipe",
                                 "OrigamiPleats", "Smear", "KenBurns"})
            casts[QStringLiteral("Transition::") + QLatin1String(kind)][QStringLiteral("direction")] = {uint32, int32};
        // Adds a second entry under a key the loop above already made, so a DirectCrossFade gets
        // both its direction and its smoothPart changed.
        casts[QStringLiteral("Transition::DirectCrossFade")][QStringLiteral("smoothPart")] = {doubleType, int32};
        for (char const* kind : {"Zoom", "Scale", "Blinds", "Push", "Lens", "Spiral"})
            casts[QStringLiteral("Transition::") + QLatin1String(kind)][QStringLiteral("mode")] = {uint32, int32};
        casts[QStringLiteral("Transition::Shatter")][QStringLiteral("dir")] = {uint32, int32};
        for (char const* kind : {"RetroColors", "AddNoize", "Mosaic", "Erosion"})
            casts[QStringLiteral("Effect::") + QLatin1String(kind)][QStringLiteral("type")] = {uint32, int32};
        casts[QStringLiteral("Effect::Mirror")][QStringLiteral("vertical")] = {uint32, int32};
        casts[QStringLiteral("Effect::Mirror")][QStringLiteral("horizontal")] = {uint32, int32};
    }

    void adapt(QDomDocument const& document)
    {
        if (!parse(document))
            return;
        for (auto kind = objects.cbegin(); kind != objects.cend(); ++kind) {
            // parse() admits only kinds that are keys of the table, so this operator[] never
            // inserts an empty entry.
            QMap<QString, QPair<QString, QString>> const& fields = casts[kind.key()];
            for (QDomElement const& object : kind.value()) {
                for (auto cast = fields.cbegin(); cast != fields.cend(); ++cast)
                    retype(Dom::fieldOf(object, cast.key()), cast.value());
            }
        }
    }

private:
    bool parse(QDomDocument const& document)
    {
        Dom::ArchiveElements const found = Dom::archiveElements(document, {QStringLiteral("RootObject")});
        if (found.archive.isNull())
            return false;
        QMap<QString, QList<QDomElement>> const all = Dom::rootObjectsByType(found.named[0]);
        for (auto kind = all.cbegin(); kind != all.cend(); ++kind) {
            if (casts.contains(kind.key()))
                objects.insert(kind.key(), kind.value());
        }
        return true;
    }

    // Taking the field by value copies the handle, not the node. The table's first type, not the
    // field's own type attribute, decides the conversion: unsigned fields keep their value text
    // and change type alone.
    void retype(QDomElement field, QPair<QString, QString> const& types) const
    {
        if (field.isNull())
            return;
        if (types.first == doubleType) {
            // Reads binaryData, so it has to come before the removal below; stored bits of 4.9
            // give the value "4".
            field.setAttribute(QStringLiteral("value"), QString::number(integerOf(field)));
            field.removeAttribute(QStringLiteral("binaryData"));
        }
        field.setAttribute(QStringLiteral("type"), types.second);
    }

    // The stored double toward zero; the only double of the table is the crossfade's smooth
    // part, so a value that is no number, or that the 32-bit field can not hold, gets its default.
    static long long integerOf(QDomElement const& field)
    {
        // The attribute holds the eight bytes of the double in base64, big-endian as QDataStream
        // reads by default.
        QByteArray const bits = QByteArray::fromBase64(field.attribute(QStringLiteral("binaryData")).toUtf8());
        // Absent or truncated bits give 0, not the default used further down.
        if (bits.size() < 8)
            return 0;
        double stored = 0.0;
        QDataStream(bits) >> stored;
        // Truncating before the comparison accepts 2147483647.9 as 2147483647; a NaN or 1e300
        // fails the test and never reaches the cast.
        if (std::isfinite(stored) && std::trunc(stored) >= std::numeric_limits<std::int32_t>::min()
            && std::trunc(stored) <= std::numeric_limits<std::int32_t>::max())
            return static_cast<long long>(std::trunc(stored));
        std::int32_t const fallback = Transition::DirectCrossFade().smoothPart;
        LOG(WARNING) << "Stored double " << stored << " of \"" << field.tagName().toUtf8().constData()
                     << "\" is no 32-bit integer; it gets the default " << fallback;
        return fallback;
    }

    QString const doubleType = QStringLiteral("double");
    // Kind, then field name, to the old and the new type name.
    QMap<QString, QMap<QString, QPair<QString, QString>>> casts;
    QMap<QString, QList<QDomElement>> objects;
};

EnumcastAdaptor::EnumcastAdaptor() : m_impl(std::make_unique<Impl>()) {}

EnumcastAdaptor::~EnumcastAdaptor() = default;

void EnumcastAdaptor::adapt(QDomDocument& document)
{
    m_impl->adapt(document);
}

} // namespace Project
