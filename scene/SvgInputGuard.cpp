/*
 * Screens SVG text in two stages. A streaming pass first refuses unsuitable text without building
 * a tree; after parsing, a walk over the DOM removes elements and attributes that break the
 * reference rules. Removals are gathered during the walk and carried out after it, so that the
 * iteration is not disturbed.
 */
#include "SvgInputGuard.h"

#include <QByteArray>
#include <QDomDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <vector>

namespace {

QString localNameOf(QDomNode const& node)
{
    // Without a colon lastIndexOf() gives -1 and the whole name is kept; 'svg:script' becomes
    // 'script'.
    QString const name = node.nodeName();
    return name.mid(name.lastIndexOf(':') + 1);
}

// True when every url() in the text points into the document ('#id').
bool referencesStayInside(QString const& text)
{
    // The capture stops at a quote, a bracket or white space, so url( '#a' ) yields '#a'. An empty
    // url() captures nothing and counts as leaving the document.
    static QRegularExpression const urlPattern("url\\(\\s*['\"]?\\s*([^)'\"\\s]*)",
                                               QRegularExpression::CaseInsensitiveOption);
    for (auto it = urlPattern.globalMatch(text); it.hasNext();)
        if (!it.next().captured(1).startsWith('#'))
            return false;
    return !text.contains("@import", Qt::CaseInsensitive);
}

void sanitizeAttributes(QDomElement element)
{
    bool const image = localNameOf(element) == "image";
    QDomNamedNodeMap const attributes = element.attributes();
    // The attribute map is live: removing inside the loop would shift the indices and skip
    // entries.
    QStringList doomed;
    for (int i = 0; i < attributes.count(); ++i) {
        QDomNode const attribute = attributes.item(i);
        QString const value = attribute.nodeValue().trimmed();
        bool const link = localNameOf(attribute) == "href";
        bool keep = referencesStayInside(value);
        // For a link this replaces the url() verdict. An image keeps only embedded data, so even
        // '#id' is dropped there.
        if (link)
            keep = image ? value.startsWith("data:image/", Qt::CaseInsensitive) : value.startsWith('#');
        if (!keep)
            doomed.append(attribute.nodeName());
    }
    for (QString const& name : doomed)
        element.removeAttribute(name);
}

bool isForbiddenElement(QDomNode const& node)
{
    QString const name = localNameOf(node);
    if (name == "script" || name == "foreignObject")
        return true;
    return name == "style" && !referencesStayInside(node.toElement().text());
}

} // namespace

bool SvgInputGuard::acceptable(QByteArray const& text)
{
    if (text.size() > maxBytes)
        return false;
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return false;
        case QXmlStreamReader::StartElement:
            // The root is depth 1, so 256 nested elements pass and the next one is refused.
            if (++depth > maxDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // A parse error also ends the loop, so malformed XML is turned down here.
    return !reader.hasError();
}

void SvgInputGuard::sanitize(QDomDocument& dom)
{
    std::vector<QDomNode> pending{dom.documentElement()};
    std::vector<QDomNode> doomed;
    while (!pending.empty()) {
        QDomNode const node = pending.back();
        pending.pop_back();
        if (node.isProcessingInstruction() || (node.isElement() && isForbiddenElement(node))) {
            doomed.push_back(node);
            // The children go with their parent and need no visit.
            continue;
        }
        if (node.isElement())
            sanitizeAttributes(node.toElement());
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            pending.push_back(child);
    }
    // The walk began at the document element, so instructions beside it are handled here; the XML
    // declaration stays.
    for (QDomNode child = dom.firstChild(); !child.isNull(); child = child.nextSibling())
        if (child.isProcessingInstruction() && child.nodeName() != "xml")
            doomed.push_back(child);
    for (QDomNode& node : doomed)
        node.parentNode().removeChild(node);
}
