/*
 * Upgrades the DOM of an older project in two passes. The first rewrites the group id of the
 * chroma key objects; the second adds a new cutaway effect to the clips whose effect list refers
 * to one of them. parse() must run first, since it gathers the elements and ids that both passes
 * use, and the edits go straight into the caller's document.
 */
#include "Project/ChromaKeyPiPAdaptor.h"

#include "Effect/ChromaKey.h"
#include "Effect/Cutaway.h"
#include "Project/DomHelpers.h"

#include <QSet>

namespace Project {

class ChromaKeyPiPAdaptor::Impl
{
public:
    void adapt(QDomDocument& document)
    {
        if (!parse(document))
            return;
        for (QDomElement const& key : chromaKeys) {
            // The id sits two base parts down: the effect body holds its video effect part, which
            // holds the common part. If either is absent, the element is null and setting the
            // attribute does nothing.
            QDomElement const common = key.firstChildElement(QStringLiteral("BaseOfObject"))
                                           .firstChildElement(QStringLiteral("BaseOfObject"));
            Dom::fieldOf(common, QStringLiteral("uniqueId"))
                .setAttribute(QStringLiteral("value"), QString::number(Effect::ChromaKey::GROUP));
        }
        if (chromaKeyIds.isEmpty())
            return;
        // One counter serves all clips, so ids never repeat. With 40 as the highest id, the first
        // cutaway gets 41 and its predeclaration 42, the second 43 and 44.
        Dom::ObjectIds ids(Dom::highestObjectId(document));
        for (QDomElement const& clip : clips) {
            QDomElement const effects = Dom::fieldOf(clip, QStringLiteral("effects"));
            // A clip gets one cutaway however many chroma keys it uses, as the search stops at the
            // first match.
            if (!refersToChromaKey(effects))
                continue;
            Dom::appendReference(document, effects, addEffectCutaway(document, ids));
        }
    }

private:
    bool parse(QDomDocument const& document)
    {
        Dom::ArchiveElements const found = Dom::archiveElements(document, {QStringLiteral("RootObject")});
        archive = found.archive;
        if (archive.isNull())
            return false;
        QMap<QString, QList<QDomElement>> const objects = Dom::rootObjectsByType(found.named[0]);
        predeclarations = Dom::firstBelow(objects.value(QStringLiteral("Predeclarator")).value(0),
                                          QStringLiteral("predeclarations"));
        clips = objects.value(QStringLiteral("Timeline::Clip"));
        chromaKeys = objects.value(QStringLiteral("Effect::ChromaKey"));
        for (QDomElement const& key : chromaKeys) {
            // Ids are 64-bit; one that is no positive number names nothing a clip can refer to.
            long long const id = Dom::number(key, QStringLiteral("objectId"));
            if (id > 0)
                chromaKeyIds.insert(id);
        }
        return true;
    }

    bool refersToChromaKey(QDomElement const& effects) const
    {
        for (QDomElement item = effects.firstChildElement(QStringLiteral("Item")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("Item"))) {
            // An item without a readable reference gives 0, which cannot match because the set
            // holds positive ids only.
            if (chromaKeyIds.contains(Dom::number(item.firstChildElement(QStringLiteral("Data")), QStringLiteral("value"))))
                return true;
        }
        return false;
    }

    long long addEffectCutaway(QDomDocument& document, Dom::ObjectIds& ids)
    {
        Dom::NewEffect effect;
        effect.archiveName = QStringLiteral("Effect::Cutaway");
        effect.kindId = Effect::Cutaway::ID;
        effect.tag = QStringLiteral("effet_cutaway");
        // The group shared by picture-in-picture, side by side and cutaway.
        effect.uniqueId = Effect::Cutaway::GROUP;
        return Dom::insertEffect(document, archive, predeclarations, ids, effect);
    }

    QList<QDomElement> clips;
    QList<QDomElement> chromaKeys;
    QSet<long long> chromaKeyIds;
    QDomElement predeclarations;
    QDomElement archive;
};

ChromaKeyPiPAdaptor::ChromaKeyPiPAdaptor() : m_impl(std::make_unique<Impl>()) {}

ChromaKeyPiPAdaptor::~ChromaKeyPiPAdaptor() = default;

void ChromaKeyPiPAdaptor::adapt(QDomDocument& document)
{
    m_impl->adapt(document);
}

} // namespace Project
