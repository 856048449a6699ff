#pragma once

#include <QDomNode>
#include <QList>
#include <QString>

// Where one element lies in an SVG tree: the sibling index at every level below the root, so that
// the element is found again in a tree parsed anew from the same text.
class SvgElement
{
public:
    SvgElement(QDomNode const& node, QDomNode const& root);

    QDomNode findNode(QDomNode const& root) const;
    // Sets `visibility` to "visible" or "hidden", unless an ancestor carries a visibility of its own.
    void show(QDomNode const& root, bool visible) const;
    void setAttribute(QDomNode const& root, QString const& name, QString const& value) const;
    void removeAttribute(QDomNode const& root, QString const& name) const;

    // The sibling indices, root level first, written one after the other ('205').
    QString id() const { return location_; }
    QString svgId() const { return svgId_; }
    bool isDefinition() const { return isDefinition_; }

private:
    void calculateNodeLocation(QDomNode const& node, QDomNode const& root);

    QList<int> path_;
    QString location_;
    QString svgId_;
    bool ancestorHasVisibility_ = false;
    bool isDefinition_ = false;
};
