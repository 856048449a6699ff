/*
 * Walks the clips, takes the rotation out of each and, where it counts, inserts a new effect body
 * and adds a reference to it to the clip's effects. parse() has to run first: it finds the clips
 * and the two elements an insertion needs, the archive and the predeclarations.
 */
#include "Project/TransposeEffectAdaptor.h"

#include "Effect/Transpose.h"
#include "Project/DomHelpers.h"

#include <optional>

namespace Project {

class TransposeEffectAdaptor::Impl
{
public:
    void adapt(QDomDocument& document)
    {
        if (!parse(document))
            return;
        // Found only when an effect is inserted: a walk over the whole document.
        std::optional<Dom::ObjectIds> ids;
        for (QDomElement& clip : clips) {
            QDomElement const angleField = Dom::fieldOf(clip, QStringLiteral("angle"));
            // Out of the field's 32-bit range, or not a number: no rotation.
            int const angle = angleField.attribute(QStringLiteral("value")).toInt();
            // Comes before the checks below, so that the clips they skip lose the field too.
            angleField.parentNode().removeChild(angleField);
            // Full turns such as 360 or -720 leave the picture as it was; 450 passes and is
            // written as 450, not reduced to 90.
            if (angle % 360 == 0)
                continue;
            if (Dom::number(Dom::fieldOf(clip, QStringLiteral("type")), QStringLiteral("value")) != videoClipType)
                continue;
            // An effect that no clip lists would only be read to be lost.
            QDomElement const effects = Dom::fieldOf(clip, QStringLiteral("effects"));
            if (effects.isNull())
                continue;
            // One scan serves all the insertions: the same object goes by reference to each.
            if (!ids)
                ids.emplace(Dom::highestObjectId(document));
            // The argument is evaluated first, so the effect has been inserted before the clip
            // refers to it.
            Dom::appendReference(document, effects, addEffectTranspose(document, *ids, angle));
        }
    }

private:
    // Video and image clips; audio clips (2) and titles (4) are never turned.
    static long long constexpr videoClipType = 1;

    bool parse(QDomDocument const& document)
    {
        Dom::ArchiveElements const found = Dom::archiveElements(document, {QStringLiteral("RootObject")});
        archive = found.archive;
        if (archive.isNull())
            return false;
        QMap<QString, QList<QDomElement>> const objects = Dom::rootObjectsByType(found.named[0]);
        // Takes the first Predeclarator body; value(0) of an empty list gives a null element
        // instead of failing.
        predeclarations = Dom::firstBelow(objects.value(QStringLiteral("Predeclarator")).value(0),
                                          QStringLiteral("predeclarations"));
        clips = objects.value(QStringLiteral("Timeline::Clip"));
        return true;
    }

    // Describes the effect for insertEffect() and hands back its result, which the caller lists in
    // the clip; the angle is the one own field it sets.
    long long addEffectTranspose(QDomDocument& document, Dom::ObjectIds& ids, int angle)
    {
        Dom::NewEffect effect;
        effect.archiveName = QStringLiteral("Effect::Transpose");
        effect.kindId = Effect::Transpose::ID;
        effect.tag = QStringLiteral("effect_transpose");
        effect.uniqueId = Effect::Transpose::GROUP;
        effect.ownFields.append(
            Dom::makeField(document, QStringLiteral("angle"), QStringLiteral("int32_t"), QString::number(angle)));
        return Dom::insertEffect(document, archive, predeclarations, ids, effect);
    }

    QList<QDomElement> clips;
    QDomElement predeclarations;
    QDomElement archive;
};

TransposeEffectAdaptor::TransposeEffectAdaptor() : m_impl(std::make_unique<Impl>()) {}

TransposeEffectAdaptor::~TransposeEffectAdaptor() = default;

void TransposeEffectAdaptor::adapt(QDomDocument& document)
{
    m_impl->adapt(document);
}

} // namespace Project
