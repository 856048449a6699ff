/*
 * Records an element's place as sibling indices, counted by walking back and up from the node to
 * the root, and replays them downwards to find it. No node handle is kept, so adding or removing
 * earlier siblings shifts what the path finds.
 */
#include "SvgElement.h"

#include <QDomElement>

SvgElement::SvgElement(QDomNode const& node, QDomNode const& root)
{
    calculateNodeLocation(node, root);
    if (node.isElement() && node.toElement().hasAttribute("id"))
        svgId_ = node.toElement().attribute("id");
}

void SvgElement::calculateNodeLocation(QDomNode const& node, QDomNode const& root)
{
    QDomNode current = node;
    int counter = 0;
    while (!current.isNull() && current != root) {
        QDomNode const previous = current.previousSibling();
        if (!previous.isNull()) {
            current = previous;
            ++counter;
            continue;
        }
        // No sibling is left, so this level's count is complete. The third child of the root's
        // second child adds 2, then puts 1 before it: the path is 1, 2.
        path_.prepend(counter);
        location_.prepend(QString::number(counter));
        current = current.parentNode();
        // Tested before the loop compares with the root, so a visibility on the root counts too,
        // but the element's own does not.
        if (current.isElement() && current.toElement().hasAttribute("visibility"))
            ancestorHasVisibility_ = true;
        if (current.nodeName() == "defs")
            isDefinition_ = true;
        counter = 0;
    }
}

QDomNode SvgElement::findNode(QDomNode const& root) const
{
    QDomNode node = root;
    for (int index : path_) {
        node = node.firstChild();
        for (int i = 0; i < index && !node.isNull(); ++i)
            node = node.nextSibling();
        // A tree with fewer siblings yields a null node, which the attribute setters ignore.
        if (node.isNull())
            return node;
    }
    return node;
}

void SvgElement::show(QDomNode const& root, bool visible) const
{
    if (ancestorHasVisibility_)
        return;
    setAttribute(root, "visibility", visible ? "visible" : "hidden");
}

void SvgElement::setAttribute(QDomNode const& root, QString const& name, QString const& value) const
{
    QDomNode const node = findNode(root);
    if (node.isElement())
        node.toElement().setAttribute(name, value);
}

void SvgElement::removeAttribute(QDomNode const& root, QString const& name) const
{
    QDomNode const node = findNode(root);
    if (node.isElement())
        node.toElement().removeAttribute(name);
}
