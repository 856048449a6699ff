/*
 * Walks and edits the archive DOM on behalf of the upgrade adaptors. The searches rest on one
 * iterative document-order walk that also tracks depth, except fieldOf, which follows only an
 * object's own base parts. The inserting functions create detached elements and then append them,
 * keeping array sizes, item indexes and object ids consistent. QDomElement is a handle to a shared
 * node, so an element passed by value still changes the document.
 */
#include "Project/DomHelpers.h"

#include <glog/logging.h>

#include <algorithm>

namespace Project {
namespace Dom {

namespace {

QString const typeAttribute = QStringLiteral("type");
QString const valueAttribute = QStringLiteral("value");
QString const objectIdAttribute = QStringLiteral("objectId");
QString const sizeAttribute = QStringLiteral("size");

// The element stays outside the tree until the caller appends it.
QDomElement makeBody(QDomDocument& document, QString const& name, QString const& type,
                     long long objectId)
{
    QDomElement body = document.createElement(name);
    body.setAttribute(typeAttribute, type);
    body.setAttribute(objectIdAttribute, QString::number(objectId));
    return body;
}

// Grows the array by one item and returns the new, empty item.
QDomElement appendItem(QDomDocument& document, QDomElement array)
{
    // Sizes are 32-bit: a text out of that range reads as 0, so the sum cannot overflow.
    long long const index = static_cast<long long>(array.attribute(sizeAttribute).toInt()) + 1;
    // Indexes start at 1, so the last index equals the size: an array of size 3 becomes size 4 and
    // its new item gets index 4. A missing size counts as 0. For a null array the item is still
    // returned, but it belongs to no tree.
    array.setAttribute(sizeAttribute, QString::number(index));
    QDomElement item = document.createElement(QStringLiteral("Item"));
    item.setAttribute(typeAttribute, QStringLiteral("Item"));
    item.setAttribute(QStringLiteral("index"), QString::number(index));
    array.appendChild(item);
    return item;
}

// The entry has an id of its own, distinct from the "oid" it carries, which is the id of the
// object it announces.
QDomElement makePredeclaration(QDomDocument& document, QString const& archiveName,
                               long long objectId, long long entryId)
{
    QDomElement entry = makeBody(document, QStringLiteral("Data"), QStringLiteral("Predeclare"), entryId);
    entry.appendChild(makeField(document, QStringLiteral("typeName"), QStringLiteral("String"), archiveName));
    entry.appendChild(
        makeField(document, QStringLiteral("oid"), QStringLiteral("ObjectRef"), QString::number(objectId)));
    entry.appendChild(makeField(document, QStringLiteral("poid"), QStringLiteral("ObjectRef"), QStringLiteral("0")));
    QDomElement refs = document.createElement(QStringLiteral("refs"));
    refs.setAttribute(typeAttribute, QStringLiteral("Array"));
    refs.setAttribute(sizeAttribute, QStringLiteral("0"));
    entry.appendChild(refs);
    return entry;
}

} // namespace

namespace {

// The node after `node` in document order within the subtree of `top`, with `depth` kept as
// the node's nesting below `top`; null once the subtree is done.
QDomNode nextInSubtree(QDomNode node, QDomNode const& top, int& depth)
{
    // Children come first, then siblings, then the siblings of the nearest ancestor that has one.
    // If top holds a and c, and a holds b, the walk gives a at depth 1, b at 2, then climbs to a
    // and gives c at 1.
    QDomNode const child = node.firstChild();
    if (!child.isNull()) {
        ++depth;
        return child;
    }
    // Stopping at top keeps the walk from running into top's own siblings. A top without children,
    // or a null one, ends here at once.
    while (node != top) {
        QDomNode const sibling = node.nextSibling();
        if (!sibling.isNull())
            return sibling;
        node = node.parentNode();
        --depth;
    }
    return QDomNode();
}

// Calls `visit` with every element below `top` in document order and its depth below `top`
// (1 for a child), until `visit` returns false.
template <class Visit>
void forEachElementBelow(QDomNode const& top, Visit visit)
{
    int depth = 0;
    for (QDomNode node = nextInSubtree(top, top, depth); !node.isNull(); node = nextInSubtree(node, top, depth)) {
        // Text and comment nodes are stepped over but not reported.
        if (node.isElement() && !visit(node.toElement(), depth))
            return;
    }
}

} // namespace

ArchiveElements archiveElements(QDomDocument const& document, QStringList const& names)
{
    ArchiveElements found;
    // One list per name is made up front, so that named[i] exists even when nothing matches.
    for (int i = 0; i < names.size(); ++i)
        found.named.append(QList<QDomElement>());
    int archives = 0;
    // The depth of the first archive while the walk is inside it; -1 before and after.
    int archiveDepth = -1;
    forEachElementBelow(document, [&](QDomElement const& element, int depth) {
        // An element no deeper than the archive lies outside it. With the archive at depth 2, the
        // next element at depth 2 or 1 ends the collecting, before that element could be added.
        if (archiveDepth >= 0 && depth <= archiveDepth)
            archiveDepth = -1;
        QString const name = element.tagName();
        if (archiveDepth >= 0) {
            int const index = names.indexOf(name);
            if (index >= 0)
                found.named[index].append(element);
        }
        // Comes after the collecting, so the archive itself is not among the elements below it.
        // Further archives are counted too, even nested ones, because a second one makes the
        // document ambiguous.
        if (name == QLatin1String("Archive") && ++archives == 1) {
            found.archive = element;
            archiveDepth = depth;
        }
        return true;
    });
    // The result then has no lists at all, so callers must test the archive before they index
    // named.
    if (archives != 1) {
        LOG(ERROR) << "<Archive> element not found";
        return ArchiveElements();
    }
    return found;
}

QMap<QString, QList<QDomElement>> rootObjectsByType(QList<QDomElement> const& bodies)
{
    QMap<QString, QList<QDomElement>> byType;
    // Bodies keep their document order within a type; those without a type are grouped under the
    // empty string.
    for (QDomElement const& body : bodies)
        byType[body.attribute(typeAttribute)].append(body);
    return byType;
}

QDomElement firstBelow(QDomElement const& element, QString const& name)
{
    QDomElement first;
    forEachElementBelow(element, [&](QDomElement const& below, int) {
        if (below.tagName() != name)
            return true;
        first = below;
        return false;
    });
    return first;
}

QDomElement fieldOf(QDomElement const& object, QString const& name)
{
    QDomElement const own = object.firstChildElement(name);
    if (!own.isNull())
        return own;
    // Nesting is bounded by the reading limits, so the recursion is too.
    for (QDomElement base = object.firstChildElement(QStringLiteral("BaseOfObject")); !base.isNull();
         base = base.nextSiblingElement(QStringLiteral("BaseOfObject"))) {
        // Each base is searched to its full depth before the next one. For an inserted effect,
        // "uniqueId" is found on the second nested call: body, video effect part, common part.
        QDomElement const inBase = fieldOf(base, name);
        if (!inBase.isNull())
            return inBase;
    }
    return QDomElement();
}

long long highestObjectId(QDomDocument const& document)
{
    // What Archive::getMaxObjectId finds in the written text, found in the tree itself:
    // writing a large project and querying it costs several times its whole open.
    long long highest = 1;
    // Elements without the attribute count as 0 and change nothing. A document without ids gives
    // 1, so the first id handed out is 2.
    forEachElementBelow(document, [&](QDomElement const& element, int) {
        highest = std::max(highest, number(element, objectIdAttribute));
        return true;
    });
    return highest;
}

long long number(QDomElement const& element, QString const& attribute)
{
    // The base is fixed at 10, so a text such as "0x10" gives 0, as does a number beyond 64 bits.
    return element.attribute(attribute).toLongLong(nullptr, 10);
}

QDomElement makeField(QDomDocument& document, QString const& name, QString const& type,
                      QString const& value)
{
    QDomElement field = document.createElement(name);
    field.setAttribute(typeAttribute, type);
    field.setAttribute(valueAttribute, value);
    return field;
}

long long insertEffect(QDomDocument& document, QDomElement archive, QDomElement predeclarations,
                       ObjectIds& ids, NewEffect const& effect)
{
    // The order fixes which id is which: after 40, the object takes 41 and its predeclaration
    // entry 42.
    long long const objectId = ids.takeObjectId();
    long long const entryId = ids.takePredeclarationId();

    // The body and its two nested base parts describe one object, so all three carry the same id.
    QDomElement body = makeBody(document, QStringLiteral("RootObject"), effect.archiveName, objectId);
    QDomElement videoEffect
        = makeBody(document, QStringLiteral("BaseOfObject"), QStringLiteral("Effect::VideoEffect"), objectId);
    QDomElement effectObject
        = makeBody(document, QStringLiteral("BaseOfObject"), QStringLiteral("Effect::Object"), objectId);
    effectObject.appendChild(
        makeField(document, QStringLiteral("id"), QStringLiteral("uint32_t"), QString::number(effect.kindId)));
    effectObject.appendChild(makeField(document, QStringLiteral("tag"), QStringLiteral("String"), effect.tag));
    effectObject.appendChild(makeField(document, QStringLiteral("uniqueId"), QStringLiteral("uint32_t"),
                                       QString::number(effect.uniqueId)));
    effectObject.appendChild(makeField(document, QStringLiteral("description"), QStringLiteral("String"), QString()));
    videoEffect.appendChild(effectObject);
    body.appendChild(videoEffect);
    // Appending moves a node that already has a parent. The own fields therefore serve one
    // insertion; using the same NewEffect again would take them out of the first body.
    for (QDomElement const& field : effect.ownFields)
        body.appendChild(field);
    archive.appendChild(body);

    appendItem(document, predeclarations)
        .appendChild(makePredeclaration(document, effect.archiveName, objectId, entryId));
    return objectId;
}

void appendReference(QDomDocument& document, QDomElement array, long long objectId)
{
    // The "Data" element inside an "Item" is the layout that readers of reference arrays expect,
    // such as the chroma key adaptor's search through a clip's effects.
    QDomElement data = document.createElement(QStringLiteral("Data"));
    data.setAttribute(typeAttribute, QStringLiteral("ObjectRef"));
    data.setAttribute(valueAttribute, QString::number(objectId));
    appendItem(document, array).appendChild(data);
}

} // namespace Dom
} // namespace Project
