#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What the adaptors of the upgrade chain share: finding their elements in the archive DOM
// and inserting new effect objects. Missing elements are null elements throughout: reading
// them gives empty texts (0 as numbers) and changing them does nothing, so an adaptor never
// has to stop on a document that lacks a part.
namespace Project {
namespace Dom {

// The one "Archive" element and, for each of the names, the elements of that name below it in
// document order: what an adaptor needs of the whole document, found in one walk over it
// rather than one walk per name. Without exactly one archive the archive is null and the
// lists are empty, and "<Archive> element not found" is logged at error level.
struct ArchiveElements
{
    QDomElement archive;
    // In the order of the names asked for.
    QList<QList<QDomElement>> named;
};

ArchiveElements archiveElements(QDomDocument const& document, QStringList const& names);

// The "RootObject" elements below the archive, as archiveElements found them, grouped by "type".
QMap<QString, QList<QDomElement>> rootObjectsByType(QList<QDomElement> const& bodies);

// The first element of that name among all descendants of `element`, in document order; the
// walk ends at the first match.
QDomElement firstBelow(QDomElement const& element, QString const& name);

// A field of the object itself: among its direct children first, then inside its base parts
// ("BaseOfObject"), from the most derived outwards. Unlike firstBelow, it never finds a field of
// another record held inside the object, such as an effect's "angle" written within a clip.
QDomElement fieldOf(QDomElement const& object, QString const& name);

// The attribute read as a decimal number; 0 when it is missing or not a number.
long long number(QDomElement const& element, QString const& attribute);

// The highest "objectId" of the document, never less than 1, as Archive::getMaxObjectId
// gives it for the document's text; for the adaptors that insert objects.
long long highestObjectId(QDomDocument const& document);

// A field element: the name, then "type" and "value".
QDomElement makeField(QDomDocument& document, QString const& name, QString const& type,
                      QString const& value);

// The object ids an adaptor hands out, from the highest id the document already uses: an
// inserted object takes the next id and its predeclaration entry the one after.
class ObjectIds
{
public:
    explicit ObjectIds(long long highestInUse) : m_highest(highestInUse) {}

    long long takeObjectId() { return next(); }
    long long takePredeclarationId() { return next(); }

private:
    // Wraps instead of overflowing: only a forged document comes near the end of the range.
    long long next()
    {
        m_highest = static_cast<long long>(static_cast<unsigned long long>(m_highest) + 1);
        return m_highest;
    }

    long long m_highest;
};

// A new effect object: its kind's archive name, the fields of its "Effect::Object" part and
// the kind's own fields, which follow the base parts.
struct NewEffect
{
    QString archiveName;
    unsigned kindId = 0;
    QString tag;
    unsigned uniqueId = 0;
    QList<QDomElement> ownFields;
};

// Appends the effect as a top-level body of the archive and its entry to the
// predeclarations; returns the new object's id.
long long insertEffect(QDomDocument& document, QDomElement archive, QDomElement predeclarations,
                       ObjectIds& ids, NewEffect const& effect);

// Appends an item holding a reference to the object to the array element.
void appendReference(QDomDocument& document, QDomElement array, long long objectId);

} // namespace Dom
} // namespace Project
