#include "Project/PenEnableAdaptor.h"

#include "Project/DomHelpers.h"

#include <QStringList>

namespace Project {

class PenEnableAdaptor::Impl
{
public:
    void adapt(QDomDocument& document)
    {
        if (!parse(document))
            return;
        for (QDomElement& pen : pens) {
            QDomElement const width = Dom::fieldOf(pen, QStringLiteral("width"));
            // A text comparison: "00" or a width without a value still draws a line.
            bool const on = !width.isNull() && width.attribute(QStringLiteral("value")) != QLatin1String("0");
            pen.appendChild(Dom::makeField(document, QStringLiteral("enabled"), QStringLiteral("bool"),
                                           on ? QStringLiteral("1") : QStringLiteral("0")));
        }
    }

private:
    // Found when the document has pens to change.
    bool parse(QDomDocument const& document)
    {
        Dom::ArchiveElements const found = Dom::archiveElements(document, penFields);
        if (found.archive.isNull())
            return false;
        for (QList<QDomElement> const& fields : found.named) {
            for (QDomElement const& field : fields) {
                if (field.attribute(QStringLiteral("type")) == QLatin1String("Types::Pen")
                    && Dom::fieldOf(field, QStringLiteral("enabled")).isNull())
                    pens.append(field);
            }
        }
        return !pens.isEmpty();
    }

    // The title element's outline is the one pen that older versions stored without the flag.
    QStringList const penFields{QStringLiteral("outline")};
    QList<QDomElement> pens;
};

PenEnableAdaptor::PenEnableAdaptor() : m_impl(std::make_unique<Impl>()) {}

PenEnableAdaptor::~PenEnableAdaptor() = default;

void PenEnableAdaptor::adapt(QDomDocument& document)
{
    m_impl->adapt(document);
}

} // namespace Project
