/*
 * Turns small SVG texts into DOM trees and checks what the animation and element classes make of
 * them. For animations, a fixture wraps one animate element, passes it to SvgAnimationReader and
 * keeps the resulting attribute object, which the tests then ask for its kind, its timing in
 * milliseconds or its value at a time. The element tests address nodes by their position below the
 * root and look at the DOM again after a change, because QDom handles share the underlying nodes.
 */
#include "AnimatableAttributeColor.h"
#include "AnimatableAttributeFloat.h"
#include "AnimatableAttributeFloatList.h"
#include "AnimatableAttributeText.h"
#include "SvgAnimationReader.h"

#include <gtest/gtest.h>

#include <QDomDocument>

namespace {

// One <animate> inside a <rect> inside the root; `attributes` go onto the animate element.
struct AnimateFixture
{
    explicit AnimateFixture(QString const& attributes)
    {
        // Callers quote their values with single quotes, so they fit unescaped. There is no
        // whitespace between the tags, which makes the animate element the first child of the
        // rect.
        dom.setContent("<svg><rect fill=\"#123456\"><animate " + attributes + "/></rect></svg>");
        root = dom.documentElement();
        attribute = SvgAnimationReader::read(root.firstChild().firstChild().toElement(), root);
    }

    // Dereferences without a check, so a test must first assert that the reader returned an
    // attribute.
    QString at(int time) const { return attribute->valueForTime(time); }

    QDomDocument dom;
    QDomElement root;
    // Null when the element names no attribute to animate.
    boost::shared_ptr<AnimatableAttribute> attribute;
};

} // namespace

TEST(AnimatableAttribute, kindFollowsTheFirstValue)
{
    struct Case
    {
        QString attributes;
        bool color, number, text;
    };
    // A percentage is neither a plain number nor text here, so all three flags are false for it.
    // With no `from`, the colour in `to` decides the kind.
    Case const cases[] = {
        {"attributeName='fill' from='#000000' to='#ffffff'", true, false, false},
        {"attributeName='opacity' from='0.5' to='1'", false, true, false},
        {"attributeName='visibility' values='hidden;visible'", false, false, true},
        {"attributeName='x' from='50%' to='100%'", false, false, false},
        {"attributeName='fill' to='red'", true, false, false}, // the probe is `to` without `from`
    };
    for (Case const& c : cases) {
        AnimateFixture f(c.attributes);
        ASSERT_TRUE(f.attribute);
        EXPECT_EQ(dynamic_cast<AnimatableAttributeColor*>(f.attribute.get()) != nullptr, c.color) << c.attributes.toStdString();
        EXPECT_EQ(dynamic_cast<AnimatableAttributeFloat*>(f.attribute.get()) != nullptr, c.number) << c.attributes.toStdString();
        EXPECT_EQ(dynamic_cast<AnimatableAttributeText*>(f.attribute.get()) != nullptr, c.text) << c.attributes.toStdString();
    }
}

TEST(AnimatableAttribute, valuesAtTimes)
{
    struct Case
    {
        QString attributes;
        int time;
        QString value;
    };
    // Numbers interpolate linearly: halfway from 0 to 255 is 127.5, cut to 7f. A discrete number
    // moves to the nearest value: with three values over 2000 ms, 500 ms is half a step and still
    // gives 0, 501 gives 10. Text instead splits the duration evenly, so three values over 3000 ms
    // change at 1000. A missing `from` or an empty colour counts as black. Lists of unequal length
    // and values such as `1-2` give an empty string. Two repeats of 1000 ms freeze at 2000 on the
    // first value, not the last.
    Case const cases[] = {
        {"attributeName='fill' from='#000000' to='#ffffff' dur='1s'", 500, "#7f7f7f"},
        {"attributeName='fill' to='#ffffff' dur='1s'", 0, "#000000"},
        {"attributeName='fill' values='red;;blue' dur='2s'", 1000, "#000000"},
        {"attributeName='x' values='0;10;20' dur='2s' calcMode='discrete'", 499, "0.000"},
        {"attributeName='x' values='0;10;20' dur='2s' calcMode='discrete'", 500, "0.000"},
        {"attributeName='x' values='0;10;20' dur='2s' calcMode='discrete'", 501, "10.000"},
        {"attributeName='x' values='7' dur='2s'", 1300, "7.000"},
        {"attributeName='points' values='10,20;30,40' dur='1s'", 500, "20.000,30.000"},
        {"attributeName='transform' values='translate(0 0);translate(100 50)' dur='1s'", 500, "translate(50.000 25.000)"},
        {"attributeName='x' values='0%;100%' dur='1s'", 250, "25.000%"},
        {"attributeName='x' values='0;10' dur='1s' repeatCount='2' fill='freeze'", 1500, "5.000"},
        {"attributeName='x' values='0;10' dur='1s' repeatCount='2' fill='freeze'", 2000, "0.000"},
        {"attributeName='x' values='0;10' dur='1s' repeatCount='2' fill='freeze'", 5000, "0.000"},
        {"attributeName='x' values='1 2;3' dur='1s'", 500, ""},
        {"attributeName='x' values='1-2;3-4' dur='1s'", 500, ""},
        {"attributeName='class' values='a;b;c' dur='3s'", 999, "a"},
        {"attributeName='class' values='a;b;c' dur='3s'", 1000, "b"},
        {"attributeName='class' values='a;b;c' dur='3s' fill='freeze'", 4000, "c"},
        {"attributeName='x' begin='1s' from='0' to='10'", 1000, "10.000"}, // no duration: the last value
        {"attributeName='x' begin='1s' dur='0s' from='0' to='10'", 1000, "10.000"},
    };
    for (Case const& c : cases) {
        AnimateFixture f(c.attributes);
        ASSERT_TRUE(f.attribute);
        EXPECT_EQ(f.at(c.time), c.value) << c.attributes.toStdString() << " at " << c.time;
    }
}

TEST(AnimatableAttribute, timingFromTheElement)
{
    AnimateFixture f("attributeName='x' from='0' to='1' begin='250ms' dur='1s' fill='freeze'");
    // The active interval is half open: it runs from 250 up to, but not including, 250 + 1000 =
    // 1250, where the frozen state takes over.
    EXPECT_FALSE(f.attribute->isApplicable(249));
    EXPECT_TRUE(f.attribute->isApplicable(250));
    EXPECT_FALSE(f.attribute->isApplicable(1250));
    EXPECT_TRUE(f.attribute->isApplicableFrozen(1250));
    EXPECT_EQ(f.attribute->endTime(), 1250);
    // The rect has no `x` of its own, so there is nothing to fall back to.
    EXPECT_EQ(f.attribute->defaultValue(), "");
    EXPECT_FALSE(AnimateFixture("from='0' to='1'").attribute);
}

TEST(SvgElement, locationCountsEverySibling)
{
    QDomDocument dom;
    dom.setContent(QString("<svg><g><a/><!--note--><rect fill='red'/></g></svg>"));
    QDomElement const root = dom.documentElement();
    QDomNode const rect = root.firstChild().firstChild().nextSibling().nextSibling();
    AdjustableAttribute const fill(rect, root, "fill");
    // The id is the path of child indexes: the group is child 0 of the root, and the rect is child
    // 2 of the group because the comment node counts too. Skipping comments would give 01 and
    // findNode would reach the wrong node.
    EXPECT_EQ(fill.element().id(), "02");
    EXPECT_EQ(fill.id(), "02fill");
    EXPECT_EQ(fill.defaultValue(), "red");
    EXPECT_EQ(fill.element().findNode(root), rect);
    // Changes the shared node, so `rect` sees it. The original value was kept at construction and
    // is what restoreDefaultValue writes back.
    fill.apply(root, "blue");
    EXPECT_EQ(rect.toElement().attribute("fill"), "blue");
    fill.restoreDefaultValue(root);
    EXPECT_EQ(rect.toElement().attribute("fill"), "red");
}

TEST(SvgElement, showLeavesElementsBelowAVisibilityAlone)
{
    QDomDocument dom;
    dom.setContent(QString("<svg><g visibility='hidden'><rect/></g><defs><rect/></defs><circle/></svg>"));
    QDomElement const root = dom.documentElement();
    SvgElement const inGroup(root.firstChild().firstChild(), root);
    SvgElement const definition(root.firstChild().nextSibling().firstChild(), root);
    SvgElement const free(root.lastChild(), root);
    // In SVG a child's own visibility overrides the inherited one, so writing it here would
    // uncover a rect whose group is hidden. The circle has no such ancestor and does get the
    // attribute.
    inGroup.show(root, true);
    free.show(root, false);
    EXPECT_FALSE(root.firstChild().firstChild().toElement().hasAttribute("visibility"));
    EXPECT_EQ(root.lastChild().toElement().attribute("visibility"), "hidden");
    EXPECT_TRUE(definition.isDefinition());
    EXPECT_FALSE(free.isDefinition());
}
