#pragma once

#include "SvgElement.h"

#include <QByteArray>
#include <QDomDocument>
#include <QRectF>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <vector>

class AdjustableAttribute;
class AnimatableAttribute;
class QPainter;
class QSvgRenderer;

// The text of one SVG title, prepared for Qt's renderer: cleaned, its relative begins resolved,
// its size, animation length, closing part and user colours known. The document evaluates the
// animation elements itself: each paint writes their values for the paint time into the tree
// and hands the renderer the text without animation elements, so a paint depends on its time alone.
class SvgDocument
{
public:
    explicit SvgDocument(QString const& text);
    ~SvgDocument();

    SvgDocument(SvgDocument const&) = delete;
    SvgDocument& operator=(SvgDocument const&) = delete;

    // Double-quoted rgba(r, g, b, a) values become '#rrggbb' (the alpha is dropped).
    static void fixColors(QByteArray& text);
    static int stringToTime(QString const& text);
    static void getAllNodes(QDomNode const& node, std::vector<QDomNode>& out);

    QRectF viewBox();
    void fixConditionalTiming();
    void detectAnimatableAttibutes(int& maxEnd);
    void detectUseElements();
    void fixDefinitionsVisibility();
    void detectConclusionTime();
    void prepareAdjustedAttibutes(QStringList const& names);
    void detectAdjustableAttibute(QString const& name, std::vector<QDomNode> const& nodes);
    void adjustAttribute(QString const& name, QString const& value);
    int getBeginEndParams(QString const& begin, QString const& duration, int& beginMs, int& endMs) const;

    QDomElement documentRoot() const { return dom_.documentElement(); }
    void saveToBuffer();
    QByteArray text() const { return text_; }

    QRectF bounds() const { return bounds_; }
    void setBounds(QRectF const& bounds) { bounds_ = bounds; }
    int animationDurationTotal() const { return totalDuration_; }
    int animationConclusionDuration() const { return conclusionDuration_; }
    bool isAnimated() const { return animated_; }
    bool hasClipping() const { return clipping_; }

    // Writes the animated state at `time` (document ms) into the tree and the text.
    void applyAnimation(int time);
    // Shows or hides the `use` elements of an animated definition's visibility; true when it did.
    bool updateDefinitionVisibility(QDomNode const& root, boost::shared_ptr<AnimatableAttribute> const& attribute,
                                    QString const& value);
    void paint(QPainter* painter, int time);
    // The static text that a paint at `time` hands the renderer.
    QByteArray snapshotAt(int time);
    // A document of the shapes inside the clipPath elements; null without clipping.
    std::unique_ptr<SvgDocument> makeClippingDocument() const;

private:
    void readDom();
    void collectAnimationElements();
    QByteArray rendererText();

    QByteArray text_;
    QDomDocument dom_;
    QRectF bounds_;
    int totalDuration_ = 0;
    int conclusionDuration_ = 0;
    bool animated_ = false;
    bool clipping_ = false;
    std::vector<boost::shared_ptr<AnimatableAttribute>> animatableAttributes_;
    std::map<QString, std::vector<boost::shared_ptr<AdjustableAttribute>>> adjustableAttributes_;
    std::map<QString, std::vector<boost::shared_ptr<SvgElement>>> useElements_;
    // The animation elements, which the renderer is not shown.
    std::vector<SvgElement> animationElements_;
    std::unique_ptr<QSvgRenderer> renderer_;
    QByteArray rendererSource_;
    bool rendererLoaded_ = false;
};
