#include "Project/DomHelpers.h"

#include <QDomNodeList>

#include <glog/logging.h>

#include <algorithm>

namespace Project {
namespace Dom {

namespace {

QString const typeAttribute = QStringLiteral("type");
QString const valueAttribute = QStringLiteral("value");
QString const objectIdAttribute = QStringLiteral("objectId");
QString const sizeAttribute = QStringLiteral("size");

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
    array.setAttribute(sizeAttribute, QString::number(index));
    QDomElement item = document.createElement(QStringLiteral("Item"));
    item.setAttribute(typeAttribute, QStringLiteral("Item"));
    item.setAttribute(QStringLiteral("index"), QString::number(index));
    array.appendChild(item);
    return item;
}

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

QDomElement archiveElement(QDomDocument const& document)
{
    QDomNodeList const archives = document.elementsByTagName(QStringLiteral("Archive"));
    if (archives.size() != 1) {
        LOG(ERROR) << "<Archive> element not found";
        return QDomElement();
    }
    return archives.item(0).toElement();
}

QMap<QString, QList<QDomElement>> rootObjectsByType(QDomElement const& archive)
{
    QMap<QString, QList<QDomElement>> byType;
    QDomNodeList const bodies = archive.elementsByTagName(QStringLiteral("RootObject"));
    for (int i = 0; i < bodies.size(); ++i) {
        QDomElement const body = bodies.item(i).toElement();
        byType[body.attribute(typeAttribute)].append(body);
    }
    return byType;
}

QDomElement firstBelow(QDomElement const& element, QString const& name)
{
    return element.elementsByTagName(name).item(0).toElement();
}

QDomElement fieldOf(QDomElement const& object, QString const& name)
{
    QDomElement const own = object.firstChildElement(name);
    if (!own.isNull())
        return own;
    // Nesting is bounded by the reading limits, so the recursion is too.
    for (QDomElement base = object.firstChildElement(QStringLiteral("BaseOfObject")); !base.isNull();
         base = base.nextSiblingElement(QStringLiteral("BaseOfObject"))) {
        QDomElement const inBase = fieldOf(base, name);
        if (!inBase.isNull())
            return inBase;
    }
    return QDomElement();
}

namespace {

QDomElement nextInDocumentOrder(QDomElement element)
{
    QDomElement const child = element.firstChildElement();
    if (!child.isNull())
        return child;
    while (!element.isNull()) {
        QDomElement const sibling = element.nextSiblingElement();
        if (!sibling.isNull())
            return sibling;
        element = element.parentNode().toElement();
    }
    return QDomElement();
}

} // namespace

long long highestObjectId(QDomDocument const& document)
{
    // What Archive::getMaxObjectId finds in the written text, found in the tree itself:
    // writing a large project and querying it costs several times its whole open.
    long long highest = 1;
    for (QDomElement element = document.documentElement(); !element.isNull(); element = nextInDocumentOrder(element))
        highest = std::max(highest, number(element, objectIdAttribute));
    return highest;
}

long long number(QDomElement const& element, QString const& attribute)
{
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
    long long const objectId = ids.takeObjectId();
    long long const entryId = ids.takePredeclarationId();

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
    for (QDomElement const& field : effect.ownFields)
        body.appendChild(field);
    archive.appendChild(body);

    appendItem(document, predeclarations)
        .appendChild(makePredeclaration(document, effect.archiveName, objectId, entryId));
    return objectId;
}

void appendReference(QDomDocument& document, QDomElement array, long long objectId)
{
    QDomElement data = document.createElement(QStringLiteral("Data"));
    data.setAttribute(typeAttribute, QStringLiteral("ObjectRef"));
    data.setAttribute(valueAttribute, QString::number(objectId));
    appendItem(document, array).appendChild(data);
}

} // namespace Dom
} // namespace Project
