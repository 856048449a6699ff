/*
 * Renames old unqualified effect and transition types to their namespaced names. The constructor
 * fills a table from old to new names, parse() collects the elements that may carry one, and
 * adapt() replaces the matching attributes in the document. Type names occur both on the objects
 * and in the predeclarations, and both are changed so that they still agree.
 */
#include "Project/EffectNamespaceAdaptor.h"

#include "Project/DomHelpers.h"

#include <QDomNodeList>

namespace Project {

class EffectNamespaceAdaptor::Impl
{
public:
    Impl()
    {
        names.insert(QStringLiteral("VideoEffect"), QStringLiteral("Effect::VideoEffect"));
        names.insert(QStringLiteral("AutoEnhance"), QStringLiteral("Effect::AutoEnhance"));
        // "Blur" and "Zoom" were the transitions of those names; the effects came later.
        for (char const* transition :
             {"FadeInFadeOut", "Crossfade",    "KenBurns", "Blur",      "OrigamiPleats", "OrigamiValley",
              "OrigamiFlips",  "Smear",        "BarnDoor", "Circle",    "SlidingDoor",   "Slide",
              "Radial",        "DirectCrossFade", "Wipe",  "Matrix",    "Ripple",        "Snake",
              "Zoom",          "Scale",        "Blinds",   "Push",      "Lens",          "Spiral",
              "Disintegrate",  "Shatter",      "RippleSmooth", "Pinwheel", "Roll",       "Twist",
              "Waterbrush",    "Pageturn"})
            names.insert(QString::fromLatin1(transition), QStringLiteral("Transition::") + QString::fromLatin1(transition));
    }

    // An object of type "Wipe" and the predeclaration naming "Wipe" both end up as
    // "Transition::Wipe".
    void adapt(QDomDocument const& document)
    {
        if (!parse(document))
            return;
        rename(typed, QStringLiteral("type"));
        rename(typeNames, QStringLiteral("value"));
    }

private:
    bool parse(QDomDocument const& document)
    {
        // The order of the names matters: named[0] holds the object bodies and named[1] their base
        // parts.
        Dom::ArchiveElements const found
            = Dom::archiveElements(document, {QStringLiteral("RootObject"), QStringLiteral("BaseOfObject")});
        if (found.archive.isNull())
            return false;
        QList<QDomElement> const& bodies = found.named[0];
        for (QDomElement const& body : bodies) {
            if (body.attribute(QStringLiteral("type")) != QLatin1String("Predeclarator"))
                continue;
            // Without a "predeclarations" element the list is simply empty. Changing attributes
            // later does not affect which elements were found.
            QDomNodeList const entries = Dom::firstBelow(body, QStringLiteral("predeclarations"))
                                             .elementsByTagName(QStringLiteral("typeName"));
            for (int j = 0; j < entries.size(); ++j)
                typeNames.append(entries.item(j).toElement());
        }
        typed = bodies + found.named[1];
        return true;
    }

    void rename(QList<QDomElement>& elements, QString const& attribute) const
    {
        for (QDomElement& element : elements) {
            // Only whole names match, and other types stay as they are. New names contain "::" and
            // no key does, so a renamed element is not renamed again.
            auto const found = names.constFind(element.attribute(attribute));
            if (found != names.constEnd())
                element.setAttribute(attribute, found.value());
        }
    }

    // These are handles into the caller's document, so setting an attribute through them edits it
    // directly.
    QList<QDomElement> typed;
    QList<QDomElement> typeNames;
    QMap<QString, QString> names;
};

EffectNamespaceAdaptor::EffectNamespaceAdaptor() : m_impl(std::make_unique<Impl>()) {}

EffectNamespaceAdaptor::~EffectNamespaceAdaptor() = default;

void EffectNamespaceAdaptor::adapt(QDomDocument& document)
{
    m_impl->adapt(document);
}

} // namespace Project
