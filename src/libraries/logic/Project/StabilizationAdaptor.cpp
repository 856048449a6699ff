/*
 * Joins two kinds of bodies by object id: parse() gathers the clips and indexes the File bodies by
 * their objectId, and adapt() follows each clip's "file" value through that index to the path it
 * copies into the clip.
 */
#include "Project/StabilizationAdaptor.h"

#include "Project/DomHelpers.h"

namespace Project {

class StabilizationAdaptor::Impl
{
public:
    void adapt(QDomDocument& document)
    {
        if (!parse(document))
            return;
        for (QDomElement& clip : clips) {
            QString const reference = Dom::fieldOf(clip, QStringLiteral("file")).attribute(QStringLiteral("value"));
            QString const path
                = Dom::fieldOf(files.value(reference), QStringLiteral("path")).attribute(QStringLiteral("value"));
            // Without a path there is nothing to record, so the clip gets no field at all rather
            // than an empty one.
            if (path.isEmpty())
                continue;
            QDomElement original
                = Dom::makeField(document, QStringLiteral("pathOriginal"), QStringLiteral("StringPtr"), path);
            // The field carries a null flag beside its text; 0 goes with the path that is present
            // here.
            original.setAttribute(QStringLiteral("isNull"), QStringLiteral("0"));
            clip.appendChild(original);
        }
    }

private:
    bool parse(QDomDocument const& document)
    {
        Dom::ArchiveElements const found = Dom::archiveElements(document, {QStringLiteral("RootObject")});
        if (found.archive.isNull())
            return false;
        QMap<QString, QList<QDomElement>> const objects = Dom::rootObjectsByType(found.named[0]);
        clips = objects.value(QStringLiteral("Timeline::Clip"));
        // The media file record; of two bodies with one id, the later one counts.
        for (QDomElement const& file : objects.value(QStringLiteral("File")))
            files.insert(file.attribute(QStringLiteral("objectId")), file);
        return true;
    }

    QList<QDomElement> clips;
    // Keyed by the objectId text, so a clip's reference must match it character for character.
    QMap<QString, QDomElement> files;
};

StabilizationAdaptor::StabilizationAdaptor() : m_impl(std::make_unique<Impl>()) {}

StabilizationAdaptor::~StabilizationAdaptor() = default;

void StabilizationAdaptor::adapt(QDomDocument& document)
{
    m_impl->adapt(document);
}

} // namespace Project
