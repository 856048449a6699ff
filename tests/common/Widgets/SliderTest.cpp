/*
 * Tests ZSlider together with its named thumbs and the magnets that make a dragged thumb snap.
 * Values travel both ways between the slider and its "default" thumb, while other thumbs hold
 * values of their own; wheel and key input only announces steps on the current thumb. Most
 * expectations rest on one geometry: at a width of 200 the groove runs from x 6 to 194, so 188
 * pixels carry the values 0 to 100. The groove tests probe pixels of a rendered slider, and the
 * magnet tests start with plain numbers before a real drag.
 */
#include "Widgets/ZMagnet.h"
#include "Widgets/ZMagnetAbstractPoint.h"
#include "Widgets/ZMagnetSliderThumbPoint.h"
#include "Widgets/ZSlider.h"
#include "Widgets/ZSliderThumb.h"

#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Looks a thumb up by its style tag, which holds the name given to addThumb(). The result is null
// when the slider has no such thumb.
ZSliderThumb* thumbNamed(ZSlider& slider, QString const& name)
{
    for (ZSliderThumb* thumb : slider.findChildren<ZSliderThumb*>()) {
        if (thumb->styleTag() == name)
            return thumb;
    }
    return nullptr;
}

// Collects the first argument of each recorded signal in order, so a single comparison checks
// number, values and sequence. The signal's first argument has to be convertible to int.
QList<int> intArguments(QSignalSpy const& spy)
{
    QList<int> values;
    for (QList<QVariant> const& arguments : spy)
        values.append(arguments.at(0).toInt());
    return values;
}

// A horizontal slider 200 x 20 pixels over 0..100 in a shown window, at the window's origin,
// so that window and slider coordinates agree.
class SliderWindow
{
public:
    SliderWindow()
    {
        slider = new ZSlider(&window);
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setGeometry(0, 0, 200, 20);
        window.resize(200, 20);
        window.show();
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function
        // and can't be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    ZSliderThumb* defaultThumb() { return thumbNamed(*slider, QStringLiteral("default")); }

    // Mouse input at slider coordinates, the thumbs' row (y 7) unless told.
    void press(int x, int y = 7) { QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(x, y)); }
    // QTest reads the point (0, 0) as the widget's centre, so these helpers can't address that
    // corner.
    void move(int x, int y = 7) { QTest::mouseMove(&window, QPoint(x, y)); }
    void release(int x, int y = 7) { QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(x, y)); }
    void click(int x, int y = 7)
    {
        press(x, y);
        release(x, y);
    }

    QWidget window;
    // Owned by window as its child, and valid as long as this object lives.
    ZSlider* slider;
};

// The x of a thumb's value point: its left edge plus the point offset of 7.
int pointX(ZSliderThumb* thumb)
{
    return thumb->x() + thumb->pointOffset();
}

TEST(ZSlider, NewSliderHasOnlyTheDefaultThumbCoupledBothWays)
{
    SliderWindow view;
    QList<ZSliderThumb*> const thumbs = view.slider->findChildren<ZSliderThumb*>();
    ASSERT_EQ(thumbs.size(), 1);
    EXPECT_EQ(thumbs.front()->styleTag(), "default");
    EXPECT_EQ(thumbs.front()->metaObject()->className(), QByteArray("ZSliderThumb"));
    EXPECT_EQ(view.slider->metaObject()->className(), QByteArray("ZSlider"));

    view.slider->setValue(30);
    EXPECT_EQ(thumbs.front()->value(), 30);
    thumbs.front()->setValue(60);
    EXPECT_EQ(view.slider->value(), 60);
}

TEST(ZSlider, ThumbValuesAreClampedToTheSliderAndThenToTheThumbsLimits)
{
    struct Case
    {
        int thumbMinimum;
        int thumbMaximum;
        int set;
        int expected;
    };
    // The slider's range applies first, then the thumb's minimum and last its maximum. With the
    // crossed limits 40 and 30, a 10 is raised to 40 and then lowered to 30, so the maximum wins.
    // INT_MIN and INT_MAX leave a side open.
    Case const cases[] = {
        {INT_MIN, INT_MAX, -5, 0},
        {INT_MIN, INT_MAX, 150, 100},
        {20, INT_MAX, 10, 20},
        {INT_MIN, 70, 90, 70},
        {40, 30, 10, 30},
        {40, 30, 50, 30},
    };
    SliderWindow view;
    ZSliderThumb* const thumb = view.slider->addThumb(QStringLiteral("cut"));
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.thumbMinimum << ".." << c.thumbMaximum << " set " << c.set);
        // Both limits are replaced in each pass, so none is left over from the case before when
        // the value is set.
        thumb->setMinimum(c.thumbMinimum);
        thumb->setMaximum(c.thumbMaximum);
        thumb->setValue(c.set);
        EXPECT_EQ(thumb->value(), c.expected);
    }
}

TEST(ZSlider, SettingAThumbToItsValueStillAnnouncesIt)
{
    SliderWindow view;
    ZSliderThumb* const thumb = view.slider->addThumb(QStringLiteral("cut"));
    thumb->setValue(40);
    QSignalSpy spy(thumb, &ZSliderThumb::valueChanged);
    thumb->setValue(40);
    EXPECT_EQ(intArguments(spy), QList<int>{40});
}

TEST(ZSlider, ThumbsAndClicksMapValuesToTheGroove)
{
    SliderWindow view;
    ZSliderThumb* const thumb = view.defaultThumb();
    thumb->setParentMargin(3);
    view.slider->setValue(50);
    // Value 50 lies at 6 + 50 * 188 / 100 = 100, and the thumb's left edge is 7 pixels before
    // that. The margin of 3 moves it across the groove only.
    EXPECT_EQ(thumb->pos(), QPoint(93, 3));

    struct Case
    {
        int x;
        int expected;
    };
    // Fractions are dropped: x 193 gives (193 - 6) * 100 / 188 = 99.47, hence 99, and only 194
    // reaches 100. Points beyond either end are clamped to the range.
    Case const cases[] = {{-5, 0}, {0, 0}, {6, 0}, {7, 0}, {100, 50}, {193, 99}, {194, 100}, {250, 100}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(view.slider->pointToValue(QPoint(c.x, 10)), c.expected);
    }
}

TEST(ZSlider, AVerticalSliderPlacesLargerValuesLower)
{
    SliderWindow view;
    view.slider->setOrientation(Qt::Vertical);
    view.slider->setGeometry(0, 0, 20, 200);
    ZSliderThumb* const thumb = view.defaultThumb();
    thumb->setParentMargin(2);
    view.slider->setValue(50);
    // The axes swap: the margin now sets x, and the value point at y 100 less 7 gives 93. The
    // maximum is at the lower end, the opposite of a usual vertical QSlider.
    EXPECT_EQ(thumb->pos(), QPoint(2, 93));
    EXPECT_EQ(view.slider->pointToValue(QPoint(10, 194)), 100);
}

TEST(ZSlider, AResizePlacesTheThumbsAgainSilently)
{
    SliderWindow view;
    ZSliderThumb* const cut = view.slider->addThumb(QStringLiteral("cut"));
    cut->setValue(50);
    QSignalSpy values(cut, &ZSliderThumb::valueChanged);
    view.slider->resize(400, 20);
    // The groove now runs from 6 to 394, with its middle at 200. Only the position is worked out
    // again, and the value stays 50, so there is nothing to announce.
    EXPECT_EQ(pointX(cut), 200);
    EXPECT_EQ(values.count(), 0);
}

TEST(ZSlider, ADegenerateRangePlacesThumbsAndPaintsNoRanges)
{
    SliderWindow view;
    // With equal limits the span is 0 and can't serve as a divisor. Points map to the single value
    // 5, and the thumb rests at the groove's start, x 6.
    view.slider->setRange(5, 5);
    view.slider->setGrooveEmptyStyle(QStringLiteral("background:#0000ff;"));
    view.slider->setGrooveSelectedStyle(QStringLiteral("background:#ff0000;"));
    view.slider->setRanges({{5, 5, true}});
    EXPECT_EQ(view.slider->pointToValue(QPoint(100, 10)), 5);
    EXPECT_EQ(pointX(view.defaultThumb()), 6);
    // x 100 is well away from the thumb, so the colour there belongs to the groove: the empty one,
    // although a selected range was set.
    EXPECT_EQ(colorAt(picture(*view.slider), 100, 10), "#0000ff");

    view.slider->setRange(0, 100);
    // An offset of 100 at both ends uses up the 200 pixels. A point beyond the collapsed groove
    // still has to give a value, here the maximum.
    view.slider->setGrooveOffset(100); // no groove left
    EXPECT_EQ(view.slider->pointToValue(QPoint(150, 10)), 100);
}

TEST(ZSlider, AClickOnTheBodyMovesTheDefaultThumbWithoutACurrentOne)
{
    SliderWindow view;
    QSignalSpy pressed(view.slider, &ZSlider::sliderPressed);
    QSignalSpy released(view.slider, &ZSlider::sliderReleased);
    view.click(150, 17); // below the thumbs' row
    // (150 - 6) * 100 / 188 = 76.6, cut to 76.
    EXPECT_EQ(view.slider->value(), 76);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(released.count(), 1);
    view.click(6, 17);
    EXPECT_EQ(view.slider->value(), 0);
}

TEST(ZSlider, DraggingTheDefaultThumbAnnouncesTheSlidersValueTwice)
{
    SliderWindow view;
    view.slider->setValue(10);
    ZSliderThumb* const thumb = view.defaultThumb();
    // Value 10 lies at 6 + 18.8, rounded to 25. Pressing exactly there means that the pointer and
    // the value point move together.
    ASSERT_EQ(pointX(thumb), 25);
    QSignalSpy values(view.slider, &ZSlider::valueChanged);

    view.press(25);
    view.move(44); // the value point 19 pixels further: value 20
    view.release(44);

    // Receivers of valueChanged have to cope with the repeat. Both signals carry the final 20,
    // from (44 - 6) * 100 / 188 = 20.2.
    EXPECT_EQ(intArguments(values), (QList<int>{20, 20}));
    EXPECT_EQ(thumb->value(), 20);
}

TEST(ZSlider, ADragAnnouncesItsStartOnceAndItsEndAndSelectsNothing)
{
    SliderWindow view;
    ZSliderThumb* const thumb = view.defaultThumb();
    QSignalSpy started(thumb, &ZSliderThumb::dragStarted);
    QSignalSpy finished(thumb, &ZSliderThumb::dragFinished);
    QSignalSpy pressed(view.slider, &ZSlider::sliderPressed);
    QSignalSpy released(view.slider, &ZSlider::sliderReleased);

    view.press(6); // on the value point of the thumb at 0
    view.move(30);
    view.move(60);
    // Checked while the button is still down: the second move must not start the drag again, and
    // the end has to wait for the release.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 0);
    view.release(60);

    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(released.count(), 1);
    // A click would have checked the thumb, but a press that turns into a drag does not.
    EXPECT_FALSE(thumb->isChecked());
    EXPECT_EQ(thumb->value(), view.slider->pointToValue(QPoint(60, 7)));
}

TEST(ZSlider, AClickSelectsOneThumbAndAgainGivesTheCurrencyBackToTheDefault)
{
    SliderWindow view;
    ZSliderThumb* const first = view.slider->addThumb(QStringLiteral("first"));
    ZSliderThumb* const second = view.slider->addThumb(QStringLiteral("second"));
    first->setValue(30);
    second->setValue(70);
    QSignalSpy firstSteps(first, &ZSliderThumb::stepped);
    QSignalSpy defaultSteps(view.defaultThumb(), &ZSliderThumb::stepped);

    view.click(pointX(first));
    EXPECT_TRUE(first->isChecked());
    view.click(pointX(second));
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(first->isChecked());

    view.click(pointX(first));
    EXPECT_TRUE(first->isChecked());
    // The slider passes wheel input on to the current thumb, which announces the raw delta and
    // leaves its value alone. Moving the thumb is up to whoever receives stepped.
    sendWheel(view.slider, QPoint(0, 120));
    EXPECT_EQ(intArguments(firstSteps), QList<int>{120});

    // Clicking the checked thumb unchecks it and makes the default thumb current, so the next
    // wheel step shows up there.
    view.click(pointX(first));
    EXPECT_FALSE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
    sendWheel(view.slider, QPoint(0, -120));
    EXPECT_EQ(intArguments(defaultSteps), QList<int>{-120});
    EXPECT_EQ(first->value(), 30);
    EXPECT_EQ(second->value(), 70);
}

TEST(ZSlider, AThumbThatCannotBeDraggedStaysAndSoDoesTheBody)
{
    SliderWindow view;
    ZSliderThumb* const fixed = view.slider->addThumb(QStringLiteral("fixed"));
    fixed->setValue(50);
    fixed->setIsDraggable(false);
    QSignalSpy started(fixed, &ZSliderThumb::dragStarted);

    view.press(pointX(fixed));
    view.move(150);
    view.release(150);

    EXPECT_EQ(fixed->value(), 50);
    // The fixed thumb still takes the press. Had it reached the body, the default thumb would have
    // jumped to the clicked place.
    EXPECT_EQ(view.slider->value(), 0);
    EXPECT_EQ(started.count(), 0);
}

TEST(ZSlider, WheelAndKeysWithoutACurrentThumbAnnounceNothingAndAreConsumed)
{
    SliderWindow view;
    QSignalSpy steps(view.defaultThumb(), &ZSliderThumb::stepped);
    QSignalSpy values(view.slider, &ZSlider::valueChanged);
    EventCounter parentWheels(&view.window, QEvent::Wheel);

    // No thumb has been clicked yet, and the default one does not count as current merely by
    // existing. The event is accepted even so, which keeps it from reaching the parent window, for
    // instance a scrolling one.
    EXPECT_TRUE(sendWheel(view.slider, QPoint(0, 120)));
    QTest::keyClick(view.slider, Qt::Key_Up);

    EXPECT_EQ(steps.count(), 0);
    EXPECT_EQ(values.count(), 0);
    EXPECT_EQ(parentWheels.count, 0);
}

TEST(ZSlider, KeysOnTheCurrentThumbAnnounceNotches)
{
    struct Case
    {
        Qt::Key key;
        QList<int> steps;
    };
    Case const cases[] = {
        {Qt::Key_Up, {120}}, {Qt::Key_Right, {120}}, {Qt::Key_Down, {-120}}, {Qt::Key_Left, {-120}}, {Qt::Key_A, {}},
    };
    SliderWindow view;
    ZSliderThumb* const thumb = view.slider->addThumb(QStringLiteral("cut"));
    thumb->setValue(50);
    // Keys go to the current thumb, and the click makes this one current.
    view.click(pointX(thumb));
    ASSERT_TRUE(thumb->isChecked());
    for (Case const& c : cases) {
        SCOPED_TRACE(c.key);
        QSignalSpy fromSlider(thumb, &ZSliderThumb::stepped);
        QTest::keyClick(view.slider, c.key);
        EXPECT_EQ(intArguments(fromSlider), c.steps);
        // The same key sent to the thumb itself has to give the same steps, so keyboard focus on
        // either widget works alike. Each key counts as one wheel notch of 120, and other keys as
        // none.
        QSignalSpy fromThumb(thumb, &ZSliderThumb::stepped);
        QTest::keyClick(thumb, c.key);
        EXPECT_EQ(intArguments(fromThumb), c.steps);
    }
    EXPECT_EQ(thumb->value(), 50);
}

TEST(ZSlider, ThumbsStackByZOrderAndThenByName)
{
    SliderWindow view;
    view.slider->addThumb(QStringLiteral("a"))->setZOrder(2);
    view.slider->addThumb(QStringLiteral("b"))->setZOrder(-1);
    view.slider->addThumb(QStringLiteral("c"))->setZOrder(0);
    // addThumb() has returned before setZOrder() runs, so the layout is requested once more when
    // the orders are in place.
    view.slider->updateThumbLayout();

    QStringList bottomToTop;
    // Qt keeps child widgets in stacking order, with the topmost last, so the order of children()
    // shows which thumb covers which.
    for (QObject* child : view.slider->children()) {
        if (auto* thumb = qobject_cast<ZSliderThumb*>(child))
            bottomToTop.append(thumb->styleTag());
    }
    EXPECT_EQ(bottomToTop, (QStringList{"b", "c", "default", "a"}));
}

TEST(ZSlider, RemovingTheDefaultThumbUncouplesTheSlider)
{
    SliderWindow view;
    view.slider->removeThumb(QStringLiteral("default"));
    // Removing an unknown name has to be harmless and leave the slider as it is.
    view.slider->removeThumb(QStringLiteral("absent"));
    EXPECT_TRUE(view.slider->findChildren<ZSliderThumb*>().isEmpty());
    view.slider->setValue(40);
    EXPECT_EQ(view.slider->value(), 40);
    view.click(150, 17);
    // A body click acts through the default thumb. Without one, the click that would otherwise
    // give 76 leaves the value at 40.
    EXPECT_EQ(view.slider->value(), 40);
}

TEST(ZSlider, StickPullsOtherThumbsOntoTheDefaultThumb)
{
    SliderWindow view;
    ZSliderThumb* const cut = view.slider->addThumb(QStringLiteral("cut"));
    view.slider->setValue(50);
    // Sticking is off at first, so the value comes back unchanged.
    EXPECT_EQ(view.slider->correctStickValue(cut, 49), 49);
    view.slider->setStick(true);
    view.slider->setStickThreshold(20); // 2 of the maximum 100
    EXPECT_EQ(view.slider->correctStickValue(cut, 49), 50);
    // 48 is exactly 2 away and stays, while 49 is 1 away and is pulled, so the distance has to be
    // below the threshold. The default thumb is exempt, as it would otherwise stick to its own
    // value.
    EXPECT_EQ(view.slider->correctStickValue(cut, 48), 48);
    EXPECT_EQ(view.slider->correctStickValue(view.defaultThumb(), 49), 49);
}

// Pixels: the groove styles paint solid colours, so each colour tells which picture it came
// from.
class ZSliderGroove : public testing::Test
{
protected:
    void SetUp() override
    {
        view.slider->setGrooveEmptyStyle(QStringLiteral("background:#0000ff;"));
        view.slider->setGrooveNormalStyle(QStringLiteral("background:#ffff00;"));
        view.slider->setGrooveSelectedStyle(QStringLiteral("background:#ff0000;"));
        view.slider->setGrooveBorderStyle(QStringLiteral("background:#00ff00;"));
        view.slider->setValue(100); // the default thumb out of the way, at the right end
    }

    SliderWindow view;
};

TEST_F(ZSliderGroove, ASelectedRangeIsPaintedBetweenItsBorderColumns)
{
    // Value 20 lies at 6 + 37.6 = 43.6 and 40 at 6 + 75.2 = 81.2. The border takes columns 43 and
    // 81, and the fill covers 44 to 80 between them.
    view.slider->setRanges({{20, 40, true}});
    QImage const image = picture(*view.slider);
    int const y = 10;
    EXPECT_EQ(colorAt(image, 42, y), "#0000ff");
    EXPECT_EQ(colorAt(image, 43, y), "#00ff00");
    EXPECT_EQ(colorAt(image, 44, y), "#ff0000");
    EXPECT_EQ(colorAt(image, 60, y), "#ff0000");
    EXPECT_EQ(colorAt(image, 80, y), "#ff0000");
    EXPECT_EQ(colorAt(image, 81, y), "#00ff00");
    EXPECT_EQ(colorAt(image, 82, y), "#0000ff");
}

TEST_F(ZSliderGroove, AnUnselectedRangeUsesTheNormalPicture)
{
    // The ranges cover about x 43 to 81 and 118 to 137. The probes at 60 and 130 fall inside them,
    // and 100 falls in the gap.
    view.slider->setRanges({{20, 40, false}, {60, 70, true}});
    QImage const image = picture(*view.slider);
    EXPECT_EQ(colorAt(image, 60, 10), "#ffff00");
    EXPECT_EQ(colorAt(image, 130, 10), "#ff0000");
    EXPECT_EQ(colorAt(image, 100, 10), "#0000ff");
}

TEST_F(ZSliderGroove, PicturesAreRenderedOnlyWhenStale)
{
    // Fills the stored pictures and brings the helper slider into being, so this has to come
    // before the search below.
    picture(*view.slider);
    QSlider* renderSlider = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The pictures are rendered by a hidden plain QSlider without a parent. The second test
        // leaves out a ZSlider, which the first cast would also accept.
        if (qobject_cast<QSlider*>(widget) && !qobject_cast<ZSlider*>(widget))
            renderSlider = static_cast<QSlider*>(widget);
    }
    ASSERT_NE(renderSlider, nullptr);
    EXPECT_FALSE(renderSlider->isVisible());
    EventCounter renders(renderSlider, QEvent::Paint);

    picture(*view.slider);
    EXPECT_EQ(renders.count, 0);

    view.slider->setRanges({{20, 40, true}});
    picture(*view.slider);
    // New ranges make the pictures stale. The next paint renders four times, matching the four
    // groove styles set in SetUp().
    EXPECT_EQ(renders.count, 4);
}

// A point of attraction that stays where it was created, so the magnet can be tested without a
// slider or a window.
struct FixedPoint : ZMagnetAbstractPoint
{
    explicit FixedPoint(int at)
        : at(at)
    {
    }
    int position() const override { return at; }
    int at;
};

TEST(ZMagnet, PointsAttractAndRetainByDirection)
{
    struct Case
    {
        int start;
        // Four reaches in this order: attracting upward moves from below, retaining downward
        // moves, attracting downward moves from above, retaining upward moves. A 0 switches that
        // effect off.
        ZMagnet::Magnetism magnetism;
        int target;
        int expected;
    };
    // What counts is the distance from the target to the point at 50, and the limit itself is
    // included. From 40 to 46 leaves 4, within 5, and snaps; 44 leaves 6 and does not. From 50 to
    // 48 is exactly 2 and is held.
    Case const cases[] = {
        {40, {5, 0, 0, 0}, 46, 50},  // up from below, within reach
        {40, {5, 0, 0, 0}, 44, 44},  // up from below, too far
        {50, {0, 0, 0, 3}, 52, 50},  // up from on it, retained
        {50, {0, 0, 0, 3}, 54, 54},  // up from on it, torn away
        {60, {0, 0, 4, 0}, 53, 50},  // down from above, within reach
        {60, {0, 0, 4, 0}, 55, 55},  // down from above, too far
        {50, {0, 2, 0, 0}, 48, 50},  // down from on it, retained
        {45, {9, 9, 9, 9}, 45, 45},  // not moving: nothing attracts
        {55, {0, 0, 0, 9}, 58, 50},  // up from above: retainUpward pulls it back
        {55, {0, 0, 0, 7}, 58, 58},  // up from above, torn away
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.target);
        FixedPoint point(50);
        // A new magnet for each case, so the direction is judged from that case's start and not
        // from where an earlier move ended.
        ZMagnet magnet(c.start);
        magnet.attachPoint(&point, c.magnetism);
        EXPECT_EQ(magnet.moveTo(c.target), c.expected);
    }
}

TEST(ZMagnet, ADetachedPointAttractsNoMore)
{
    FixedPoint point(50);
    ZMagnet magnet(40);
    magnet.attachPoint(&point, {5, 0, 0, 0});
    magnet.detachPoint(&point);
    // Detaching a point that is no longer attached has to do nothing. With the point still in
    // place, 48 would have been pulled to 50.
    magnet.detachPoint(&point);
    EXPECT_EQ(magnet.moveTo(48), 48);
}

TEST(ZMagnet, ADraggedThumbSnapsOntoAnotherThumbsValue)
{
    SliderWindow view;
    view.slider->setValue(50);
    ZSliderThumb* const cut = view.slider->addThumb(QStringLiteral("cut"));
    cut->setValue(20);
    ZMagnetSliderThumbPoint atDefault(view.defaultThumb());
    cut->magnet()->attachPoint(&atDefault, {5, 0, 0, 0});

    // Value 20 puts the start at x 44. The first move reaches x 88, which is value 43 and 7 short
    // of 50, so no pull. The second reaches x 95, value 47, only 3 short, and the thumb snaps to
    // 50.
    int const start = pointX(cut);
    view.press(start);
    view.move(start + 44); // about value 43
    EXPECT_EQ(cut->value(), 43);
    view.move(start + 51); // value 47: within 5 below the default thumb
    view.release(start + 51);
    EXPECT_EQ(cut->value(), 50);
}

} // namespace
