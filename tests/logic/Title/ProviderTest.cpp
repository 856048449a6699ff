/*
 * Drives the title overlay code from the outside and checks its results: catalogue names,
 * placement of edit items, the time windows scripts give their items, the animations roles build,
 * and rendered pixels. Scene tests take one path: presetOf packs records into a Preset,
 * TitleScene::build passes it to the provider with a scene and a time line, and seeking that time
 * line then changes what shows. Role tests skip the preset and call the role functions on a single
 * item. Build before seeking; a seek leaves the time line where it went, so later checks on that
 * scene start from there.
 */
#include "Title/Item.h"
#include "Title/Preset.h"
#include "Title/RoleAnimations.h"
#include "Title/TitleOverlayProvider.h"
#include "TitleItem.h"
#include "TitleSvgItem.h"
#include "Zanvel/Util/PropertyAnimationControlled.h"
#include "Zanvel/Util/SequentialAnimationControlled.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainter>
#include <QPauseAnimation>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimeLine>
#include <QTransform>
#include <QUrl>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Overlay::Item;
using Overlay::Preset;
using Overlay::SceneTiming;

TitleOverlayProvider const& provider()
{
    return TitleOverlayProvider::instance();
}

// The size is part of the tests: the height of 100 gives the 120 in the zoom test and the end
// value of -100 in the Roll Up test. The solid fill makes the box count in full when alpha is
// summed.
std::string const svgBox
    = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" "
      "viewBox=\"0 0 200 100\"><rect width=\"200\" "
      "height=\"100\" fill=\"#ff0000\"/></svg>";

// An empty role leaves the item to the script alone. The transform is in reference frame
// coordinates, before any fitting to the size of the scene.
Item textItem(std::string const& role = {}, QTransform const& transform = QTransform())
{
    Item item;
    item.type = Item::TextType;
    item.text = "<p style=\"font-family:'Lucida Grande'; font-size:40pt; color:#ffffffff;\">Title</p>";
    item.transform = Types::Transform::fromQTransform(transform);
    item.scriptRole = role;
    return item;
}

Item svgItem(std::string const& role = {})
{
    Item item;
    item.type = Item::SvgType;
    item.text = svgBox;
    item.scriptRole = role;
    return item;
}

// A title scene as the composition builds it: the frame number is the time in ms.
struct TitleScene
{
    explicit TitleScene(int length, QSizeF size = QSizeF(1280, 720))
        : scene(0, 0, size.width(), size.height())
        , timeLine(length)
    {
        // Range and curve together make the frame equal the time in ms. QTimeLine eases in and out
        // by default, which would make frames run behind and then ahead of the time, and every
        // window edge would shift.
        timeLine.setFrameRange(0, length);
        timeLine.setEasingCurve(QEasingCurve::Linear);
    }

    // Lists the items bottom first, hidden ones included, so an item can be fetched before its
    // window opens. Tests index this list and expect it to follow the order of the preset's items.
    std::vector<QGraphicsItem*> items() const
    {
        std::vector<QGraphicsItem*> list;
        for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
            list.push_back(item);
        return list;
    }

    void build(Preset const& preset, int from, int to)
    {
        provider().createOverlayPreset(preset, from, to, &timeLine, &scene);
    }

    // Moves the time line as a side effect. QTimeLine signals only a change of frame, so asking
    // for the time it already stands at tests the state left by the last move or by build.
    bool visibleAt(QGraphicsItem* item, int time)
    {
        timeLine.setCurrentTime(time);
        return item->isVisible();
    }

    QGraphicsScene scene;
    QTimeLine timeLine;
};

Preset presetOf(std::string const& script, std::vector<Item> const& items, double speed = 1.0)
{
    Preset preset;
    preset.scriptId = script;
    preset.scriptSpeed = speed;
    preset.items.assign(items.begin(), items.end());
    return preset;
}

// The lists are compared whole, so a script or role that is added, renamed or dropped has to be
// changed here too. Lookup is case-sensitive, as the lower-case "something scrolling" finds no
// roles, and a name without a translation comes back as it was given.
TEST(TitleOverlayProvider, CataloguesAreSorted)
{
    EXPECT_EQ(provider().scripts(),
              QStringList({"Credits", "DiamondLabel", "DoodleFriendship", "Drifting", "Empty", "Frame", "HeartLabel",
                           "LabelGeometric", "Line", "ModernRibbon", "OneByOne", "Overlap", "RibbonAndStars",
                           "RibbonTheEnd", "SimpleStars", "Something scrolling", "SunLabel", "TvExperts"}));
    EXPECT_EQ(provider().standardRoles(),
              QStringList({"Clipping", "Creeping Line", "Fade In", "Fade In Out", "Fade Out", "Roll Down", "Roll Left",
                           "Roll Right", "Roll Up", "Scrolling Credits", "Typewriter", "Zoom In", "Zoom Out"}));
    EXPECT_EQ(provider().availableScriptRoles("Something scrolling"), QStringList({"Background", "MainTitle"}));
    EXPECT_TRUE(provider().availableScriptRoles("Frame").isEmpty());
    EXPECT_TRUE(provider().availableScriptRoles("something scrolling").isEmpty());
    EXPECT_EQ(provider().scriptLocalized("Nowhere"), "Nowhere");
    EXPECT_EQ(provider().standardRoleLocalized("Fade In"), "Fade In");
    EXPECT_EQ(provider().scriptRoleLocalized("MainTitle"), "MainTitle");
    EXPECT_EQ(&TitleOverlayProvider::instance(), &provider());
}

TEST(TitleEditItems, PlacementFitsTheReferenceFrameAndComesBack)
{
    struct Case
    {
        QSizeF size;
        QTransform added;
    };
    // The reference frame is 1280 by 720; it is scaled evenly to fit and then centred. For 640 by
    // 720 the scale is 640 / 1280 = 0.5, the picture becomes 360 high, and (720 - 360) / 2 = 180
    // moves it down. For 1280 by 1024 the scale stays 1 and the shift is (1024 - 720) / 2 = 152.
    std::vector<Case> const cases = {
        {QSizeF(1280, 720), QTransform()},
        {QSizeF(1920, 1080), QTransform::fromScale(1.5, 1.5)},
        {QSizeF(1280, 1024), QTransform::fromTranslate(0, 152)},
        {QSizeF(640, 720), QTransform(0.5, 0, 0, 0.5, 0, 180)},
    };
    QTransform const own(0.625, 0, 0, 0.625, 337, 298);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.size.width());
        Item record = textItem({}, own);
        record.arcRadius = 1.2;
        std::unique_ptr<TitleItem> text(provider().createEditItem(record, c.size));
        // Qt applies the left factor first: the item's own placement, then the fit to the scene.
        // In the 640 by 720 case dy becomes 298 * 0.5 + 180 = 329, and storing has to undo this:
        // (329 - 180) / 0.5 = 298.
        EXPECT_EQ(text->transform(), own * c.added);

        // The scene gives storeItem the size from which it works the fit back out, so it must have
        // the same size that createEditItem was given.
        QGraphicsScene scene(QRectF(QPointF(0, 0), c.size));
        scene.addItem(text.get());
        // Starts with an identity transform and an arc unlike the 1.2 of the record, so the checks
        // can tell fields that storeItem writes from those it leaves alone.
        Item back = textItem();
        back.arcRadius = -3.0;
        provider().storeItem(text.get(), back);
        QTransform const stored = back.transform.toQTransform();
        for (auto [a, b] : {std::pair{stored.m11(), own.m11()}, {stored.m22(), own.m22()}, {stored.dx(), own.dx()},
                            {stored.dy(), own.dy()}, {stored.m12(), 0.0}, {stored.m21(), 0.0}})
            EXPECT_NEAR(a, b, 1e-9);
        EXPECT_EQ(back.arcRadius, -3.0) << "the arc is not written back";
        // The scene owns the items added to it and is destroyed before the unique_ptr, which was
        // declared earlier. Without this removal the item would be deleted twice.
        scene.removeItem(text.get());
    }
}

// Titles come from projects and drops: their markup may name pictures only inside the document.
TEST(TitleEditItems, TextPicturesLoadOnlyFromDataAndResources)
{
    QTemporaryDir folder;
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QString const file = folder.filePath("local.png");
    // The file must really exist, or the two cases that expect no picture would pass merely
    // because there was nothing to load.
    ASSERT_TRUE(red.save(file));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");

    struct Case
    {
        QString source;
        bool loads;
    };
    // All three sources name the same red 4 by 4 picture, so only the way it is addressed can
    // decide whether it loads.
    std::vector<Case> const cases = {
        {file, false},
        {"file://" + file, false},
        {"data:image/png;base64," + QString::fromLatin1(png.toBase64()), true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.source.left(40).toStdString());
        Item record = textItem();
        record.text = ("<p><img src=\"" + c.source + "\"/>x</p>").toStdString();
        std::unique_ptr<TitleItem> text(provider().createEditItem(record, QSizeF(1280, 720)));
        text->document()->adjustSize();
        QImage const picture
            = text->document()->resource(QTextDocument::ImageResource, QUrl(c.source)).value<QImage>();
        // A source that is not loaded gives an image of another size, and comparing the size first
        // keeps pixel() from reading outside it.
        EXPECT_EQ(picture.size() == QSize(4, 4) && picture.pixel(0, 0) == qRgb(255, 0, 0), c.loads);
    }
}

TEST(TitleEditItems, SvgItemsClipToShapeOnlyAndAnItemInNoSceneKeepsItsRecord)
{
    std::unique_ptr<TitleSvgItem> svg(provider().createEditItemSvg(svgItem(), QSizeF(1920, 1080), 3000));
    // Compares the whole flag set, so a flag that makes the item movable or selectable would fail
    // here as well.
    EXPECT_EQ(svg->flags(), QGraphicsItem::ItemClipsToShape);
    EXPECT_EQ(svg->duration(), 3000);

    Item record = svgItem();
    record.transform = Types::Transform::fromQTransform(QTransform(2, 0, 0, 2, 10, 20));
    // The item has been added to no scene, so there is no size to undo the fit with, and the
    // record has to keep its transform.
    provider().storeItem(svg.get(), record);
    EXPECT_EQ(record.transform.toQTransform(), QTransform(2, 0, 0, 2, 10, 20)) << "not mirrored by a -1 x -1 scene";
    // The cast picks the TitleSvgItem form of storeItem, since a bare nullptr carries no item
    // type. A null item leaves the record as it was.
    provider().storeItem(static_cast<TitleSvgItem const*>(nullptr), record);
    EXPECT_EQ(record.text, svgBox);
}

TEST(TitleScene, AnItemShowsWithinItsWindowForAnyCompositionLength)
{
    // Both ends of the window are inclusive. QTimeLine gets the frame by multiplying the range by
    // time / length and truncating, so lengths such as 7919, where that fraction is inexact, are
    // where an edge could slip by one frame.
    for (int length : {5001, 6000, 7919, 3600000}) {
        SCOPED_TRACE(length);
        TitleScene title(length);
        title.build(presetOf("Empty", {textItem(), svgItem()}), 2000, 5000);
        ASSERT_EQ(title.items().size(), 2u);
        for (QGraphicsItem* item : title.items()) {
            EXPECT_FALSE(item->isVisible()) << "hidden at time 0 before the time line moves";
            // The list also steps backwards, from 5001 to 3000, so an item must come back after
            // its window has closed. It ends at 0 so that the next item's check for being hidden
            // starts from time 0 again.
            for (int time : {1999, 2000, 3000, 5000, 5001, 3000, 0})
                EXPECT_EQ(title.visibleAt(item, time), time >= 2000 && time <= 5000) << "at " << time;
        }
    }
}

// A script name the catalogue does not know is no error: both items are still added and get the
// full window from 1000 to 3000.
TEST(TitleScene, UnknownAndEmptyScriptsPlayAsEmpty)
{
    for (std::string const script : {"", "Nowhere"}) {
        TitleScene title(10000);
        title.build(presetOf(script, {textItem(), svgItem()}), 1000, 3000);
        ASSERT_EQ(title.items().size(), 2u);
        EXPECT_TRUE(title.visibleAt(title.items()[0], 1000));
        EXPECT_FALSE(title.visibleAt(title.items()[1], 3001));
    }
}

TEST(TitleScene, SvgItemsPlayTheirOwnTimeAtTheTitleSpeed)
{
    TitleScene title(10000);
    title.build(presetOf("Empty", {svgItem("Typewriter")}, 2.0), 2000, 5000);
    ASSERT_EQ(title.items().size(), 1u);
    auto* svg = dynamic_cast<TitleSvgItem*>(title.items()[0]);
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->duration(), 3000);
    EXPECT_EQ(svg->animationSpeed(), 2.0);
    title.timeLine.setCurrentTime(2500);
    // The item's time counts from the start of its window: 2500 - 2000 = 500. The speed of 2 is
    // handed over separately as animationSpeed and is not multiplied into this value.
    EXPECT_EQ(svg->currentTime(), 500);
    EXPECT_TRUE(svg->isVisible()) << "a typewriter SVG still shows";
}

// Speeds from projects and drops that are no speed play as 1.0.
TEST(TitleScene, UnusableSpeedsPlayAsOne)
{
    for (double speed : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(speed);
        TitleScene title(20000);
        // Frame is used because its window depends on the speed: text is inset by 1500 ms at each
        // end at speed 1 and by 750 at speed 2. Seeing exactly 1500 to 8500 therefore shows that
        // the speed was taken as 1.
        title.build(presetOf("Frame", {textItem("Fade In")}, speed), 0, 10000);
        ASSERT_EQ(title.items().size(), 1u);
        EXPECT_FALSE(title.visibleAt(title.items()[0], 1499));
        EXPECT_TRUE(title.visibleAt(title.items()[0], 1500));
        EXPECT_TRUE(title.visibleAt(title.items()[0], 8500));
        EXPECT_FALSE(title.visibleAt(title.items()[0], 8501));
    }
}

// Both ends are times in ms on the time line at which the item still shows.
struct Window
{
    int from;
    int to;
};

// The windows a script gives its items, read from when each item shows.
TEST(TitleScripts, WindowsOfTheScripts)
{
    struct Case
    {
        char const* script;
        double speed;
        int start;
        int end;
        std::vector<Item> items;
        // One window for each item in the scene, in stacking order. There may be fewer than items,
        // as with Overlap, where three items go in and two are expected.
        std::vector<Window> windows;
    };
    // Start and end are the title's own window, within which the scripts place the items. OneByOne
    // moves each further item in by 1000 ms at both ends, so the fourth gets 3000 to 7000. Frame
    // leaves the SVG the full window and insets text by 1500 / speed: at speed 2 a title from 1000
    // to 9000 shows its text from 1750 to 8250. Line starts its texts 1500 ms apart and keeps them
    // all to the end.
    std::vector<Case> const cases = {
        {"OneByOne", 1, 0, 10000, {textItem(), textItem(), svgItem(), textItem()},
         {{0, 10000}, {1000, 9000}, {2000, 8000}, {3000, 7000}}},
        {"OneByOne", 1, 0, 10000, {textItem()}, {{0, 10000}}},
        {"Frame", 1, 1000, 9000, {svgItem(), textItem()}, {{1000, 9000}, {2500, 7500}}},
        {"Frame", 2, 1000, 9000, {textItem()}, {{1750, 8250}}},
        {"Line", 1, 0, 10000, {textItem(), textItem(), textItem()}, {{1500, 10000}, {3000, 10000}, {4500, 10000}}},
        {"TvExperts", 1, 0, 10000, {svgItem(), textItem()}, {{0, 10000}, {0, 10000}}},
        {"RibbonTheEnd", 1, 0, 10000, {textItem()}, {{1000, 10000}}},
        {"RibbonAndStars", 1, 0, 10000, {textItem()}, {{2000, 10000}}},
        {"SimpleStars", 1, 0, 10000, {svgItem(), svgItem(), textItem()}, {{1500, 10000}, {1500, 10000}, {0, 10000}}},
        {"LabelGeometric", 2, 0, 10000, {textItem()}, {{2000, 10000}}},
        {"DiamondLabel", 1, 0, 10000, {textItem(), textItem()}, {{2100, 10000}, {4400, 10000}}},
        {"SunLabel", 1, 0, 10000, {svgItem(), svgItem(), textItem()}, {{3500, 10000}, {0, 10000}, {4500, 10000}}},
        {"ModernRibbon", 1, 0, 10000, {svgItem(), textItem(), textItem()}, {{0, 10000}, {0, 10000}, {2000, 10000}}},
        {"HeartLabel", 1, 0, 10000, {svgItem(), textItem()}, {{0, 10000}, {4250, 10000}}},
        {"DoodleFriendship", 1, 0, 10000, {textItem()}, {{900, 10000}}},
        {"Credits", 1, 0, 10000, {textItem()}, {{0, 10000}}},
        {"Overlap", 1, 2000, 6000, {svgItem(), textItem(), textItem()}, {{2000, 6000}, {2000, 6000}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " at speed " + std::to_string(c.speed));
        // Longer than any window in the table, so the time just after an end can still be reached
        // on the time line.
        TitleScene title(20000);
        title.build(presetOf(c.script, c.items, c.speed), c.start, c.end);
        std::vector<QGraphicsItem*> const items = title.items();
        // Stops the test on a wrong count, as the loop below indexes the windows by item.
        ASSERT_EQ(items.size(), c.windows.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            Window const& w = c.windows[i];
            // A window from 0 has no earlier time to look at.
            if (w.from > 0) {
                EXPECT_FALSE(title.visibleAt(items[i], w.from - 1));
            }
            // For the first item of a title starting at 0 this seek changes nothing, so the item
            // must already have been shown by build.
            EXPECT_TRUE(title.visibleAt(items[i], w.from));
            EXPECT_TRUE(title.visibleAt(items[i], w.to));
            EXPECT_FALSE(title.visibleAt(items[i], w.to + 1));
        }
    }
}

TEST(TitleScripts, SomethingScrollingAndEmptyPresetsAddNothing)
{
    // Runs over the whole catalogue, so a new script is also checked for coping with a preset
    // without items.
    for (QString const& script : provider().scripts()) {
        SCOPED_TRACE(script.toStdString());
        TitleScene empty(10000);
        empty.build(presetOf(script.toStdString(), {}), 0, 5000);
        EXPECT_TRUE(empty.items().empty());
    }
    TitleScene scrolling(10000);
    scrolling.build(presetOf("Something scrolling", {textItem(), svgItem()}), 0, 5000);
    EXPECT_TRUE(scrolling.items().empty());
}

TEST(TitleScripts, CreditsRollTheTwoItemsAsOneBlock)
{
    TitleScene title(20000);
    Item heading = textItem({}, QTransform::fromTranslate(100, 200));
    Item body = textItem({}, QTransform::fromTranslate(500, 350));
    // The body is listed first although it stands lower, at 350 against 200. The roll has to order
    // the two by height on the screen and not by their place in the list.
    title.build(presetOf("Credits", {body, heading}), 0, 10000);
    std::vector<QGraphicsItem*> const items = title.items();
    ASSERT_EQ(items.size(), 2u);
    QGraphicsItem* const lower = items[0];
    QGraphicsItem* const upper = items[1];
    // The bottom of the heading meets the top of the body at each time: the gap between the
    // original positions is dropped and both move at the same pace.
    for (int time : {0, 2500, 5000, 10000}) {
        title.timeLine.setCurrentTime(time);
        EXPECT_NEAR(upper->sceneBoundingRect().bottom(), lower->sceneBoundingRect().top(), 1e-6) << "at " << time;
    }
    // The block starts with its top at the lower edge of the scene, 720, and ends with its bottom
    // at the upper edge, 0. It thus travels 720 plus its own height in the 10000 ms.
    title.timeLine.setCurrentTime(0);
    EXPECT_NEAR(upper->sceneBoundingRect().top(), 720, 1e-6);
    title.timeLine.setCurrentTime(10000);
    EXPECT_NEAR(lower->sceneBoundingRect().bottom(), 0, 1e-6);
}

// The children of a group: durations, pauses written as negative numbers.
std::vector<int> shapeOf(QAbstractAnimation* animation)
{
    // Some roles return a single animation instead of a group, which counts as a shape of one
    // duration. The pointer must not be null, as that branch reads its duration.
    auto* group = dynamic_cast<QSequentialAnimationGroup*>(animation);
    if (!group)
        return {animation->duration()};
    std::vector<int> shape;
    for (int i = 0; i < group->animationCount(); ++i) {
        QAbstractAnimation* child = group->animationAt(i);
        // A child of length 0 is written as 0 whether it is a pause or not.
        shape.push_back(dynamic_cast<QPauseAnimation*>(child) ? -child->duration() : child->duration());
    }
    return shape;
}

// One text item in a scene, for running a role without preset, script or time line. The scene owns
// the item.
struct RoleScene
{
    RoleScene()
        : scene(0, 0, 1280, 720)
    {
        item = new QGraphicsTextItem("Hello");
        scene.addItem(item);
    }
    QAbstractAnimation* role(QString const& name, int length, double speed)
    {
        // The window starts at 1000 and not at 0, so a role that took the end time for the length
        // would give wrong durations.
        return Overlay::standardRoleFactories().at(name)(item, SceneTiming{1000, 1000 + length, speed, nullptr});
    }
    QGraphicsScene scene;
    QGraphicsTextItem* item;
};

TEST(RoleAnimations, ShapesOfTheRoles)
{
    struct Case
    {
        char const* role;
        int length;
        double speed;
        std::vector<int> shape; // empty: no animation
    };
    // Most shapes are length / speed for the movement and a pause for the rest: Typewriter over
    // 3000 at speed 3 types for 1000 and waits 2000. Fade In Out splits its share in two, 3000 / 3
    // / 2 = 500 each way, and never exceeds half the length, so speed 0.5 still gives 500 and 500.
    // Where the half rounds down to 0, as for length 1, there is no animation. Creeping Line,
    // Scrolling Credits and Clipping ignore the speed, and Roll Left at speed 0 plays as at speed
    // 1.
    std::vector<Case> const cases = {
        {"Fade In Out", 1000, 1, {500, 500}},
        {"Fade In Out", 3000, 3, {500, -2000, 500}},
        {"Fade In Out", 1000, 0.5, {500, 500}},
        {"Fade In Out", 1, 1, {}},
        {"Fade In Out", 3, 3, {}},
        {"Fade Out", 2000, 1, {2000}},
        {"Fade Out", 3000, 3, {-2000, 1000}},
        {"Fade In", 2000, 1, {2000, 0}},
        {"Fade In", 2000, 0.5, {4000, 0}},
        {"Typewriter", 3000, 3, {1000, -2000}},
        {"Zoom In", 3000, 2, {1500, -1500}},
        {"Creeping Line", 3000, 3, {3000}},
        {"Scrolling Credits", 3000, 3, {3000}},
        {"Clipping", 3000, 3, {3000}},
        {"Roll Up", 3000, 3, {1000}},
        {"Roll Left", 3000, 0, {3000}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + std::to_string(c.length) + " " + std::to_string(c.speed));
        RoleScene scene;
        QAbstractAnimation* const animation = scene.role(c.role, c.length, c.speed);
        if (c.shape.empty()) {
            EXPECT_EQ(animation, nullptr);
            continue;
        }
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(shapeOf(animation), c.shape);
        // The other roles make the item the parent of their animation, which ties its lifetime to
        // the item. Clipping is left out of this check.
        if (c.role != std::string("Clipping")) {
            EXPECT_EQ(animation->parent(), scene.item);
        }
    }
}

TEST(RoleAnimations, FadeInOutPeaksAtTheSpeedBelowOne)
{
    RoleScene scene;
    QAbstractAnimation* const animation = scene.role("Fade In Out", 1000, 0.5);
    animation->setCurrentTime(500);
    // At speed 0.5 a full fade would need 1000 ms each way, but only 500 are available. The
    // opacity therefore turns round at 500 / 1000 = 0.5 and does not jump to 1.
    EXPECT_DOUBLE_EQ(scene.item->opacity(), 0.5);
}

TEST(RoleAnimations, TypewriterCountsTheParagraphSeparatorAndDiesWithItsItem)
{
    RoleScene scene;
    QAbstractAnimation* const animation = scene.role("Typewriter", 1000, 1);
    auto* group = dynamic_cast<QSequentialAnimationGroup*>(animation);
    ASSERT_NE(group, nullptr);
    auto* typing = dynamic_cast<QVariantAnimation*>(group->animationAt(0));
    ASSERT_NE(typing, nullptr);
    // "Hello" has five characters, and QTextDocument counts the closing paragraph separator as a
    // sixth.
    EXPECT_EQ(typing->endValue().toInt(), 6);
    // A QPointer becomes null when its object is destroyed, so it can still be read after the item
    // is deleted below; a raw pointer could not.
    QPointer<QObject> const updater = typing->parent();
    ASSERT_NE(updater, nullptr);
    EXPECT_EQ(updater->parent(), scene.item);
    typing->setCurrentTime(500);
    EXPECT_EQ(scene.item->document()->toPlainText(), "Hello") << "the text itself is not edited";
    delete scene.item;
    EXPECT_TRUE(updater.isNull()) << "the updater goes with its item";

    QGraphicsScene svgScene(0, 0, 1280, 720);
    std::unique_ptr<TitleSvgItem> svg(provider().createEditItemSvg(svgItem(), QSizeF(1280, 720), 1000));
    // An SVG item has no text to type, so the role yields no animation. Callers have to expect
    // null here.
    EXPECT_EQ(Overlay::standardRoleFactories().at("Typewriter")(svg.get(), SceneTiming{0, 1000, 1.0, nullptr}),
              nullptr);
}

TEST(RoleAnimations, ZoomStandsAtItsEndScaleAndSkipsItemsWithoutHeight)
{
    QGraphicsScene scene(0, 0, 1280, 720);
    std::unique_ptr<TitleSvgItem> svg(provider().createEditItemSvg(svgItem(), QSizeF(1280, 720), 1000));
    // Stretches the box from 100 to 120 high, which shows that the zoom is measured on the item as
    // it stands in the scene and not on its plain bounds.
    svg->setTransform(QTransform::fromScale(1, 1.2));
    scene.addItem(svg.get());
    ASSERT_NEAR(svg->sceneBoundingRect().height(), 120, 1e-9);
    // With false the item stands at scale 10 as soon as the animation is made, before any time is
    // set. With true it stands at 1 and reaches 10 only when the animation is put at time 0.
    Overlay::createZoomAnimation(svg.get(), SceneTiming{0, 1000, 1.0, nullptr}, false);
    EXPECT_NEAR(svg->scale(), 10.0, 1e-9);
    // The scale counts towards the height in the scene, so the 10 left by the first zoom has to go
    // before the next one is measured.
    svg->setScale(1);
    QAbstractAnimation* const out = Overlay::createZoomAnimation(svg.get(), SceneTiming{0, 1000, 1.0, nullptr}, true);
    EXPECT_NEAR(svg->scale(), 1.0, 1e-9);
    out->setCurrentTime(0);
    EXPECT_NEAR(svg->scale(), 10.0, 1e-9);

    svg->setScale(1);
    // The height in the scene becomes 0, from which no scale can be worked out. An animation is
    // still returned, and running it leaves the item's scale alone.
    svg->setTransform(QTransform::fromScale(1, 0));
    QAbstractAnimation* const flat = Overlay::createZoomAnimation(svg.get(), SceneTiming{0, 1000, 1.0, nullptr}, false);
    flat->setCurrentTime(500);
    EXPECT_EQ(svg->scale(), 1.0) << "no zoom without a height";
    scene.removeItem(svg.get());
}

TEST(RoleAnimations, RollUpTravelsFromBelowToAbove)
{
    QGraphicsScene scene(0, 0, 1280, 720);
    std::unique_ptr<TitleSvgItem> svg(provider().createEditItemSvg(svgItem(), QSizeF(1280, 720), 1000));
    svg->setTransform(QTransform::fromTranslate(0, 300));
    scene.addItem(svg.get());
    auto* const roll = Overlay::standardRoleFactories().at("Roll Up")(svg.get(), SceneTiming{0, 3000, 3.0, nullptr});
    auto* const animation = dynamic_cast<QVariantAnimation*>(roll);
    ASSERT_NE(animation, nullptr);
    // The travel starts at the scene height, 720, and ends one item height above the top, at -100.
    // The item's own shift of 300 appears in neither value. The duration is 3000 / 3 = 1000.
    EXPECT_DOUBLE_EQ(animation->startValue().toDouble(), 720.0);
    EXPECT_DOUBLE_EQ(animation->endValue().toDouble(), -100.0);
    EXPECT_EQ(animation->duration(), 1000);
    scene.removeItem(svg.get());
}

TEST(RoleAnimations, FadeOutAppendedToAnAnimation)
{
    struct Case
    {
        int total;
        std::vector<int> shape;
    };
    // The animation takes 2000, the fade up to 1000, and the pause between them at least 1000. A
    // total of 5000 leaves 5000 - 2000 - 1000 = 2000 for the pause. With 3500 the pause stays at
    // 1000 and the fade shrinks to 500. With 2900 nothing is left, so the fade is dropped and the
    // group runs to 3000, past the total.
    std::vector<Case> const cases = {{5000, {2000, -2000, 1000}}, {3500, {2000, -1000, 500}}, {2900, {2000, -1000}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.total);
        RoleScene scene;
        auto* const animation = new Zanvel::Util::PropertyAnimationControlled(scene.item, "x", scene.item);
        animation->setStartValue(0.0);
        animation->setEndValue(10.0);
        animation->setDuration(2000);
        QAbstractAnimation* const group = Overlay::addFadeOutToAnimation(animation, scene.item, c.total, 1000);
        EXPECT_EQ(shapeOf(group), c.shape);
        EXPECT_EQ(group->parent(), scene.item);
    }
}

QImage renderAt(TitleScene& title, int time)
{
    title.timeLine.setCurrentTime(time);
    QImage image(title.scene.sceneRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Clearing it to transparent means that whatever alpha is
    // found later was drawn by the title.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    title.scene.render(&painter);
    return image;
}

// The summed alpha of a picture, a measure of how much of the title it shows.
long long coverage(QImage const& image)
{
    long long sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a line as QRgb needs a format with 32 bits per pixel and alpha on top, as
        // renderAt creates.
        auto const* line = reinterpret_cast<QRgb const*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(line[x]);
    }
    return sum;
}

// Puts fading, rolling and typing into one title, so a single picture depends on opacity, position
// and text at once.
Preset renderedPreset()
{
    return presetOf("OneByOne", {textItem("Fade In Out", QTransform::fromTranslate(100, 100)), svgItem("Roll Up"),
                                 textItem("Typewriter", QTransform::fromTranslate(100, 400))});
}

TEST(TitleSceneRendering, AnyTimeShowsOnePictureReachedForwardsBackwardsOrFirst)
{
    // Later checks pick entries by index: 1 is just before the window, 4 inside it and 7 just
    // after it. Keep those places when changing the list.
    std::vector<int> const times = {0, 1999, 2000, 2600, 3500, 4200, 5000, 5001};
    std::vector<QImage> first;
    for (int time : times) {
        // Each reference picture comes from a new scene that jumps straight to its time. One scene
        // is then stepped through all times both ways and must match pixel for pixel, so what an
        // item shows may depend on the time alone and not on how it was reached.
        TitleScene title(8000, QSizeF(640, 360));
        title.build(renderedPreset(), 2000, 5000);
        first.push_back(renderAt(title, time));
    }
    EXPECT_EQ(coverage(first[1]), 0) << "nothing before the window";
    EXPECT_EQ(coverage(first[7]), 0) << "nothing after the window";
    EXPECT_GT(coverage(first[4]), 0);

    TitleScene seeked(8000, QSizeF(640, 360));
    seeked.build(renderedPreset(), 2000, 5000);
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_EQ(renderAt(seeked, times[i]), first[i]) << "forwards to " << times[i];
    // The index is compared before it is decremented, so the loop visits 7 down to 0 and ends
    // without the unsigned value wrapping into the body.
    for (std::size_t i = times.size(); i-- > 0;)
        EXPECT_EQ(renderAt(seeked, times[i]), first[i]) << "backwards to " << times[i];
}

TEST(TitleSceneRendering, FadingTextGrowsBrighterAndTypedTextLonger)
{
    TitleScene fading(8000, QSizeF(640, 360));
    fading.build(presetOf("Empty", {textItem("Fade In")}), 2000, 6000);
    // 200 ms into the window against its middle: the text is the same in both, so only its opacity
    // can raise the sum.
    EXPECT_LT(coverage(renderAt(fading, 2200)), coverage(renderAt(fading, 4000)));

    TitleScene typing(8000, QSizeF(640, 360));
    typing.build(presetOf("Empty", {textItem("Typewriter")}), 2000, 6000);
    long long const early = coverage(renderAt(typing, 3500));
    long long const late = coverage(renderAt(typing, 5500));
    EXPECT_LT(early, late);
    // Some text must already show at 3500, otherwise an empty early picture would be enough to
    // pass the comparison above.
    EXPECT_GT(early, 0);
}

} // namespace
