/*
 * Evaluates the animations of an SVG picture for a given time and lets QSvgRenderer draw the
 * result as a still. The document is held twice, as text in `text_` and as a tree in `dom_`: steps
 * that edit the tree write it back with saveToBuffer, while readDom replaces the tree by parsing
 * the text again. Stored elements and attributes are therefore handed the current root whenever
 * they act. The constructor prepares the picture and gathers animations and uses; after that a
 * paint applies the values for its time, makes the text without animation elements and renders it.
 */
#include "SvgDocument.h"

#include "AdjustableAttribute.h"
#include "AnimatableAttribute.h"
#include "SvgAnimationReader.h"
#include "SvgInputGuard.h"
#include "SvgTime.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <set>

namespace {

QStringList const evaluatedAnimationNames = {"animate", "animateColor", "animateTransform"};
// What the renderer must not see: it would play these by a clock of its own.
QStringList const animationElementNames = {"animate", "animateColor", "animateTransform", "animateMotion", "set"};

bool textHasElement(QString const& text, QString const& pattern)
{
    // The name must be followed by a non-word character or the end, so "animate" matches "<animate
    // " but not "<animateMotion ".
    return text.contains(QRegularExpression("(\\W|^)<(" + pattern + ")(\\W|$)"));
}

// The record of one animation element in the sync-base step.
struct NodeTimeParams
{
    // For a relative begin, referenceId and offset are filled and the two times stay -1; for an
    // absolute one it is the other way round.
    QDomElement element;
    QString referenceId;
    bool fromBegin = false;
    bool relative = false;
    int offset = 0;
    int begin = -1;
    int end = -1;
};

// "a.end+500ms" gives reference "a", fromBegin false and offset 500; "a.begin" gives fromBegin
// true and offset 0. Text without an id before such a mark is read as an absolute time, and the
// end is then begin plus duration.
NodeTimeParams readTimeParams(QDomElement const& element)
{
    NodeTimeParams params;
    params.element = element;
    QString const begin = element.attribute("begin").trimmed();
    int const beginMark = begin.indexOf(".begin");
    int const endMark = begin.indexOf(".end");
    if (beginMark >= 0) {
        params.fromBegin = true;
        params.referenceId = begin.left(beginMark);
    } else if (endMark >= 0) {
        params.referenceId = begin.left(endMark);
    }
    if (params.referenceId.isEmpty()) {
        params.begin = svgTimeToMs(begin);
        params.end = params.begin + svgTimeToMs(element.attribute("dur").trimmed());
        return params;
    }
    params.relative = true;
    int const plus = begin.indexOf('+');
    int const minus = begin.indexOf('-');
    if (plus >= 0)
        params.offset = svgTimeToMs(begin.mid(plus + 1));
    else if (minus >= 0)
        params.offset = -svgTimeToMs(begin.mid(minus + 1));
    return params;
}

// Resolves relative begins into absolute milliseconds. A reference met again on the way (a
// cycle) or a chain deeper than the document may nest resolves to its offset alone.
class SyncBaseResolver
{
public:
    explicit SyncBaseResolver(std::map<QString, QDomElement> const& ids)
        : ids_(ids)
    {
    }

    // Works depth first: the referenced element is resolved before its times are used. If "a"
    // begins at 1000ms and lasts 2000ms, then "a.end+500ms" becomes 3000 + 500, written as
    // "3500ms".
    void resolve(QDomElement const& element)
    {
        NodeTimeParams params = readTimeParams(element);
        // Elements resolved earlier, as the reference of another one, have an absolute begin by
        // now and are left alone.
        if (!params.relative)
            return;
        int base = 0;
        // Pushed before the lookup, so an element that refers to itself is caught too. If A is
        // "B.begin+100ms" and B is "A.begin+200ms", resolving A gives B 200ms, since A is on the
        // way, and then A 300ms.
        way_.push_back(element);
        auto const found = ids_.find(params.referenceId);
        if (found != ids_.end() && !onTheWay(found->second) && int(way_.size()) < SvgInputGuard::maxDepth) {
            resolve(found->second);
            // Read again, because the call above wrote the absolute begin into the shared DOM
            // node.
            NodeTimeParams const reference = readTimeParams(found->second);
            base = reference.relative ? 0 : (params.fromBegin ? reference.begin : reference.end);
        }
        way_.pop_back();
        params.element.setAttribute("begin", QString::number(params.offset + base) + "ms");
    }

private:
    bool onTheWay(QDomElement const& element) const
    {
        return std::find(way_.begin(), way_.end(), element) != way_.end();
    }

    // Held by reference: the map must outlive the resolver.
    std::map<QString, QDomElement> const& ids_;
    std::vector<QDomElement> way_;
};

// Two digits at all times: 5 gives "05", and 300 is capped to "ff".
QString hexByte(uint value)
{
    return QString::number(std::min(value, 255u), 16).rightJustified(2, '0');
}

} // namespace

SvgDocument::SvgDocument(QString const& text)
{
    text_ = text.toUtf8();
    // The colours are rewritten in the raw text, before the tree is first parsed from it.
    fixColors(text_);
    if (!SvgInputGuard::acceptable(text_)) {
        // With the text emptied, nothing is loaded below and the later steps meet a document
        // without elements.
        text_.clear();
    } else {
        readDom();
        SvgInputGuard::sanitize(dom_);
        saveToBuffer();
    }

    QSvgRenderer renderer;
    // A rate of 0 keeps the renderer from running a timer of its own.
    renderer.setFramesPerSecond(0);
    if (!text_.isEmpty() && renderer.load(text_)) {
        bounds_ = viewBox();
        totalDuration_ = renderer.animationDuration();
        animated_ = textHasElement(text, evaluatedAnimationNames.join('|'));
        if (animated_) {
            // Must come before the attributes are read: the reader takes `begin` as a plain time
            // and knows nothing of references to other elements.
            fixConditionalTiming();
            int maxEnd = 0;
            detectAnimatableAttibutes(maxEnd);
            totalDuration_ = std::max(totalDuration_, maxEnd);
        }
        clipping_ = textHasElement(text, "clipPath");
    }
    // The order counts: the visibility step needs the uses found here, the conclusion needs the
    // final total duration, and the animation elements are collected last, from the tree as the
    // other steps leave it.
    detectUseElements();
    detectConclusionTime();
    fixDefinitionsVisibility();
    collectAnimationElements();
}

SvgDocument::~SvgDocument() = default;

// Turns quoted rgba colours into hex and drops the alpha: "rgba(255,0,16,0.5)" becomes "#ff0010".
// The quotes themselves stay, and a channel that is no whole number counts as 0.
void SvgDocument::fixColors(QByteArray& text)
{
    int position = 0;
    for (;;) {
        int const start = text.indexOf("\"rgba(", position);
        if (start < 0)
            return;
        int const close = text.indexOf(")\"", start + 1);
        if (close < 0)
            return;
        // Skips the opening quote and the five characters of the function name with its bracket.
        int const inner = start + 6;
        QList<QByteArray> const parts = text.mid(inner, close - inner).split(',');
        if (parts.size() != 4)
            return;
        QString colour = "#";
        for (int i = 0; i < 3; ++i)
            colour += hexByte(QString::fromUtf8(parts[i]).trimmed().toUInt(nullptr, 10));
        text.replace(start + 1, close + 1 - (start + 1), colour.toLatin1());
        position = start + 1 + colour.size();
    }
}

int SvgDocument::stringToTime(QString const& text)
{
    return svgTimeToMs(text);
}

int SvgDocument::getBeginEndParams(QString const& begin, QString const& duration, int& beginMs, int& endMs) const
{
    beginMs = stringToTime(begin);
    endMs = beginMs + stringToTime(duration);
    return endMs;
}

// Lists the node itself first and then its descendants in document order, an order that
// applyAnimation relies on when animations compete.
void SvgDocument::getAllNodes(QDomNode const& node, std::vector<QDomNode>& out)
{
    out.push_back(node);
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        getAllNodes(child, out);
}

void SvgDocument::readDom()
{
    // Nodes taken from the tree before this call no longer belong to it. Namespace processing is
    // off, so prefixed names such as "xlink:href" are looked up as written.
    dom_.setContent(text_, false);
}

void SvgDocument::saveToBuffer()
{
    text_ = dom_.toByteArray(1);
}

// Only the size is used and the origin is set to 0: "10 20 300 150" gives a rectangle at 0,0 of
// 300 by 150. Fewer than four parts give a null rectangle.
QRectF SvgDocument::viewBox()
{
    readDom();
    QDomNodeList const svgs = dom_.elementsByTagName("svg");
    QString const box = svgs.isEmpty() ? QString() : svgs.item(0).toElement().attribute("viewBox");
    QStringList const parts = box.split(QRegularExpression("[, ]"), Qt::SkipEmptyParts);
    if (parts.size() < 4)
        return QRectF();
    return QRectF(0, 0, parts[2].toInt(nullptr, 10), parts[3].toInt(nullptr, 10));
}

void SvgDocument::fixConditionalTiming()
{
    readDom();
    std::vector<QDomElement> pending;
    std::map<QString, QDomElement> ids;
    // All ids are gathered before anything is resolved, as a begin may refer to an element further
    // down or of another kind. With duplicate ids, the first one gathered is kept.
    for (QString const& name : evaluatedAnimationNames) {
        QDomNodeList const elements = dom_.elementsByTagName(name);
        for (int i = 0; i < elements.count(); ++i) {
            QDomElement const element = elements.item(i).toElement();
            if (readTimeParams(element).relative)
                pending.push_back(element);
            QString const id = element.attribute("id");
            if (!id.isEmpty())
                ids.emplace(id, element);
        }
    }
    SyncBaseResolver resolver(ids);
    for (QDomElement const& element : pending)
        resolver.resolve(element);
    if (!pending.empty())
        saveToBuffer();
}

void SvgDocument::detectAnimatableAttibutes(int& maxEnd)
{
    maxEnd = 0;
    readDom();
    QDomElement const root = documentRoot();
    std::vector<QDomNode> nodes;
    getAllNodes(root, nodes);
    for (QDomNode const& node : nodes) {
        if (!node.isElement() || !evaluatedAnimationNames.contains(node.nodeName()))
            continue;
        boost::shared_ptr<AnimatableAttribute> const attribute = SvgAnimationReader::read(node.toElement(), root);
        if (!attribute)
            continue;
        maxEnd = std::max(maxEnd, attribute->endTime());
        animatableAttributes_.push_back(attribute);
    }
}

void SvgDocument::detectUseElements()
{
    readDom();
    QDomElement const root = documentRoot();
    QDomNodeList const uses = dom_.elementsByTagName("use");
    for (int i = 0; i < uses.count(); ++i) {
        QString const href = uses.item(i).toElement().attribute("xlink:href");
        // Keyed by the id without its "#", so "#a" is filed under "a". Several uses of one
        // definition share an entry.
        if (href.startsWith('#'))
            useElements_[href.mid(1)].push_back(boost::shared_ptr<SvgElement>(new SvgElement(uses.item(i), root)));
    }
}

void SvgDocument::fixDefinitionsVisibility()
{
    readDom();
    QDomElement const root = documentRoot();
    bool changed = false;
    QDomNodeList const definitions = dom_.elementsByTagName("defs");
    for (int i = 0; i < definitions.count(); ++i) {
        std::vector<QDomNode> nodes;
        getAllNodes(definitions.item(i), nodes);
        for (QDomNode const& node : nodes) {
            QDomElement const element = node.toElement();
            if (element.isNull() || !element.hasAttribute("id") || !element.hasAttribute("visibility"))
                continue;
            auto const uses = useElements_.find(element.attribute("id"));
            if (uses == useElements_.end())
                continue;
            // The visibility set on a definition is carried over to the elements that use it,
            // which is where it takes effect.
            bool const visible = element.attribute("visibility") == "visible";
            for (boost::shared_ptr<SvgElement> const& use : uses->second) {
                use->show(root, visible);
                changed = true;
            }
        }
    }
    if (changed)
        saveToBuffer();
}

void SvgDocument::detectConclusionTime()
{
    readDom();
    conclusionDuration_ = 0;
    for (char const* name : {"animate", "animateMotion", "animateColor", "animateTransform"}) {
        QDomNodeList const elements = dom_.elementsByTagName(name);
        for (int i = 0; i < elements.count(); ++i) {
            QDomElement const element = elements.item(i).toElement();
            int const begin = stringToTime(element.attribute("begin"));
            if (element.attribute("id") != "CONCLUSION" || begin < 1)
                continue;
            // What is left of the total from this begin on: a total of 10000 and a begin of 7000
            // give 3000. A difference of 0 does not end the search; the next element name is
            // tried.
            conclusionDuration_ = totalDuration_ - begin;
            if (conclusionDuration_ != 0)
                return;
            break;
        }
    }
}

// Has to run before adjustAttribute, which ignores names that were not prepared. Each call
// discards the previous selection.
void SvgDocument::prepareAdjustedAttibutes(QStringList const& names)
{
    readDom();
    adjustableAttributes_.clear();
    std::vector<QDomNode> nodes;
    getAllNodes(documentRoot(), nodes);
    for (QString const& name : names)
        detectAdjustableAttibute(name, nodes);
}

void SvgDocument::detectAdjustableAttibute(QString const& name, std::vector<QDomNode> const& nodes)
{
    static QStringList const animationNames = {"animate", "animateMotion", "animateColor", "animateTransform"};
    static QStringList const keptPaints = {"none", "currentColor", "inherit"};
    bool const paint = name == "fill" || name == "stroke";
    QDomElement const root = documentRoot();
    std::vector<boost::shared_ptr<AdjustableAttribute>> attributes;
    for (QDomNode const& node : nodes) {
        QDomElement const element = node.toElement();
        if (element.isNull() || !element.hasAttribute(name))
            continue;
        // On an animation element `fill` says what happens after the end, such as "freeze", and is
        // no paint.
        if (name == "fill" && animationNames.contains(element.nodeName()))
            continue;
        QString const value = element.attribute(name);
        // These paints are kept: a plain colour would fill shapes meant to be empty or replace a
        // gradient or pattern reference.
        if (paint && (keptPaints.contains(value) || value.startsWith("url")))
            continue;
        attributes.push_back(boost::shared_ptr<AdjustableAttribute>(new AdjustableAttribute(node, root, name)));
    }
    // A name without matches still gets an entry, with an empty list; adjustAttribute then leaves
    // the text alone.
    adjustableAttributes_.emplace(name, std::move(attributes));
}

void SvgDocument::adjustAttribute(QString const& name, QString const& value)
{
    auto const entry = adjustableAttributes_.find(name);
    if (entry == adjustableAttributes_.end())
        return;
    QDomElement const root = documentRoot();
    for (boost::shared_ptr<AdjustableAttribute> const& attribute : entry->second)
        attribute->apply(root, value);
    if (!entry->second.empty())
        saveToBuffer();
}

void SvgDocument::collectAnimationElements()
{
    QDomElement const root = documentRoot();
    std::vector<QDomNode> nodes;
    if (!root.isNull())
        getAllNodes(root, nodes);
    for (QDomNode const& node : nodes)
        if (node.isElement() && animationElementNames.contains(node.nodeName()))
            animationElements_.emplace_back(node, root);
}

// Chooses at most one animation per id, applies the chosen ones and puts default values back where
// none was chosen. The tree keeps the values of the previous call, so without that last step an
// animation that is over would leave its value behind.
void SvgDocument::applyAnimation(int time)
{
    std::map<QString, boost::shared_ptr<AnimatableAttribute>> chosen;
    for (boost::shared_ptr<AnimatableAttribute> const& attribute : animatableAttributes_) {
        bool const active = attribute->isApplicable(time);
        bool const frozen = attribute->isApplicableFrozen(time);
        if (!active && !frozen)
            continue;
        auto const entry = chosen.find(attribute->id());
        if (entry == chosen.end())
            chosen.emplace(attribute->id(), attribute);
        else if (active || (!entry->second->isApplicable(time) && entry->second->endTime() < attribute->endTime()))
            entry->second = attribute;
    }
    std::set<boost::shared_ptr<AnimatableAttribute>> chosenSet;
    for (auto const& entry : chosen)
        chosenSet.insert(entry.second);

    QDomElement const root = documentRoot();
    std::map<QString, boost::shared_ptr<AnimatableAttribute>> restore;
    for (boost::shared_ptr<AnimatableAttribute> const& attribute : animatableAttributes_) {
        bool const isChosen = chosenSet.count(attribute) > 0;
        if (isChosen && !updateDefinitionVisibility(root, attribute, attribute->valueForTime(time)))
            attribute->apply(root, time);
        // A null entry means that some animation of this id was chosen, and it stays null for the
        // rest of the loop. Otherwise the entry ends up as the last animation of the id, whose
        // default is restored below.
        auto const entry = restore.find(attribute->id());
        if (entry == restore.end())
            restore.emplace(attribute->id(), isChosen ? nullptr : attribute);
        else if (entry->second)
            entry->second = isChosen ? nullptr : attribute;
    }

    bool restored = false;
    for (auto const& entry : restore) {
        if (!entry.second)
            continue;
        restored = true;
        if (!updateDefinitionVisibility(root, entry.second, entry.second->defaultValue()))
            entry.second->restoreDefaultValue(root);
    }
    if (restored || !chosenSet.empty())
        saveToBuffer();
}

// Returns true when it has passed the visibility on to the uses of a definition; the caller must
// then not write the value to the definition itself. False means that the attribute is to be
// handled in the ordinary way.
bool SvgDocument::updateDefinitionVisibility(QDomNode const& root,
                                             boost::shared_ptr<AnimatableAttribute> const& attribute,
                                             QString const& value)
{
    SvgElement const& element = attribute->element();
    if (!element.isDefinition() || attribute->attributeName() != "visibility")
        return false;
    auto const uses = useElements_.find(element.svgId());
    if (uses == useElements_.end())
        return false;
    // An empty value counts as visible, which is what an element without the attribute is.
    bool const visible = value.isEmpty() || value == "visible";
    for (boost::shared_ptr<SvgElement> const& use : uses->second)
        use->show(root, visible);
    return true;
}

// The current tree as text, with every animation element standing in as an empty comment (so the
// paths of the other elements hold).
QByteArray SvgDocument::rendererText()
{
    QDomElement const root = documentRoot();
    std::vector<std::pair<QDomNode, QDomNode>> standIns;
    for (SvgElement const& animation : animationElements_) {
        QDomNode const node = animation.findNode(root);
        if (node.isNull() || !node.isElement())
            continue;
        QDomNode const standIn = dom_.createComment(QString());
        node.parentNode().replaceChild(standIn, node);
        standIns.emplace_back(standIn, node);
    }
    QByteArray const text = dom_.toByteArray(1);
    // The animation elements are put back in reverse order once the text is taken, so `dom_` keeps
    // them for the next evaluation and `text_` is not touched.
    for (auto it = standIns.rbegin(); it != standIns.rend(); ++it)
        it->first.parentNode().replaceChild(it->second, it->first);
    return text;
}

QByteArray SvgDocument::snapshotAt(int time)
{
    if (animated_)
        applyAnimation(time);
    return rendererText();
}

void SvgDocument::paint(QPainter* painter, int time)
{
    QByteArray const source = snapshotAt(time);
    // The renderer is rebuilt only when the snapshot text differs from the last one, so repeated
    // paints of an unchanged picture parse nothing. A failed load is remembered as well and is not
    // tried again for the same text.
    if (!renderer_ || source != rendererSource_) {
        renderer_.reset(new QSvgRenderer);
        renderer_->setFramesPerSecond(0);
        rendererLoaded_ = !text_.isEmpty() && renderer_->load(source);
        rendererSource_ = source;
    }
    if (rendererLoaded_)
        renderer_->render(painter, bounds_);
}

// Builds a document whose root has the original size and whose children are copies of the contents
// of the clipPath elements. Lifted out of clipPath, these shapes are drawn like ordinary ones.
// Null when the picture has no clipPath.
std::unique_ptr<SvgDocument> SvgDocument::makeClippingDocument() const
{
    if (!clipping_)
        return nullptr;
    static QStringList const keptRootAttributes = {"xmlns:svg", "xmlns", "xmlns:xlink", "version",
                                                   "width",     "height", "viewBox"};
    QDomDocument clip(dom_.doctype());
    QDomElement const original = documentRoot();
    QDomNode root = clip.appendChild(clip.importNode(original.cloneNode(false), false));
    QDomNamedNodeMap const attributes = root.attributes();
    QStringList doomed;
    // The names are collected first, because removing attributes while walking the map would shift
    // the indexes.
    for (int i = 0; i < attributes.count(); ++i)
        if (!keptRootAttributes.contains(attributes.item(i).nodeName()))
            doomed.append(attributes.item(i).nodeName());
    for (QString const& name : doomed)
        root.toElement().removeAttribute(name);

    std::vector<QDomNode> nodes;
    getAllNodes(original, nodes);
    for (QDomNode const& node : nodes) {
        if (node.nodeName() != "clipPath")
            continue;
        // importNode makes a deep copy owned by the new document, so the original tree keeps its
        // children and this walk over siblings stays valid.
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            root.appendChild(clip.importNode(child, true));
    }
    // The result passes through the constructor and gets the same checks and preparation as a
    // loaded picture.
    return std::unique_ptr<SvgDocument>(new SvgDocument(clip.toString(1)));
}
