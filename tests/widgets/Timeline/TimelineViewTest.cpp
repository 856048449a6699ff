/*
 * Checks the timeline view from three sides: the style values and pictures it takes from
 * properties, the way it turns wheel input into scrolling or zoom, and its handling of keys and
 * mouse release. The style and wheel tests build bare views of their own, so no theme or earlier
 * picture affects what they start with. The key and focus tests use the fixture, because they need
 * a themed view in a window and, for the arrows, clips to select. Table-driven tests make a new
 * view for each row and print the row's name on failure.
 */
#include "TimelineSceneTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTranslator>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <cmath>

namespace {

using Timeline::Clip;

// Gives "currentLocale" of the timeline view whatever a translation says.
class LocaleTranslation : public QTranslator
{
public:
    explicit LocaleTranslation(QString locale)
        : code(std::move(locale))
    {
    }

    // No translation file is loaded, and Qt does not announce a language change for a translator
    // that calls itself empty.
    bool isEmpty() const override
    {
        return false;
    }

    QString translate(char const* context, char const* source, char const*, int) const override
    {
        // A null string tells Qt that this translator has no answer, and the search goes on to the
        // next one. With a null code that holds for the asked string too, so the view gets the
        // source text "currentLocale" back unless another translator answers.
        bool const asked = qstrcmp(context, "TimelineGraphicsView") == 0 && qstrcmp(source, "currentLocale") == 0;
        return asked ? code : QString();
    }

private:
    QString code;
};

QImage pictureOf(QPixmap const& pixmap)
{
    // Images of different formats compare as unequal even when they look the same, so both sides
    // are brought to one format and the comparison is about pixels.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Until the style sheet sets them, the values hold nothing: invalid colours, null pictures, 0.
TEST(TimelineView, HoldsNoStyleBeforeTheSheet)
{
    TimelineGraphicsView view;
// The list macro expands this block once for each style value. The values differ in type, so each
// goes through a QVariant and is tested by what empty means for its type: an invalid colour, a
// null picture, the default font, or 0 for the numbers. The getter's name is printed to tell which
// expansion failed.
#define PELORIN_TIMELINE_STYLE_EMPTY(Type, getter, Name)                                                 \
    {                                                                                                     \
        QVariant const value = QVariant::fromValue(view.getter());                                       \
        bool empty = false;                                                                               \
        if (value.userType() == QMetaType::QColor)                                                        \
            empty = !value.value<QColor>().isValid();                                                    \
        else if (value.userType() == QMetaType::QPixmap)                                                  \
            empty = value.value<QPixmap>().isNull();                                                     \
        else if (value.userType() == QMetaType::QFont)                                                    \
            empty = value.value<QFont>() == QFont();                                                     \
        else                                                                                              \
            empty = value.toInt() == 0;                                                                  \
        EXPECT_TRUE(empty) << #getter;                                                                    \
    }
    PELORIN_TIMELINE_STYLE_VALUES(PELORIN_TIMELINE_STYLE_EMPTY)
#undef PELORIN_TIMELINE_STYLE_EMPTY
#define PELORIN_TIMELINE_STYLE_NO_PICTURE(getter, Name)                                                   \
    EXPECT_TRUE(view.getter().isNull()) << #getter;                                                      \
    EXPECT_TRUE(view.property(#getter).toString().isEmpty()) << #getter;
    PELORIN_TIMELINE_STYLE_PICTURES(PELORIN_TIMELINE_STYLE_NO_PICTURE)
#undef PELORIN_TIMELINE_STYLE_NO_PICTURE
    EXPECT_TRUE(view.invitationPixmapTpl().isEmpty());
    EXPECT_TRUE(view.invitationPixmap().isNull());
}

// Each picture is the one its property names, as the style sheet sets it by name: a picture of
// its own for each, kept between requests, read again for a new path, null for a path that
// names none.
TEST(TimelineView, PicturesAreReadFromThePathsTheirPropertiesName)
{
    // Sorting by name gives each index a fixed file, so a property can be paired with a file by
    // position.
    QStringList const files = QDir(QStringLiteral(":/themes/Default/images/Timeline"))
                                  .entryList({QStringLiteral("*.tpix")}, QDir::Files, QDir::Name);
    // The getter names double as property names, so one list drives both the writing by name and
    // the reading by getter, in the same order.
    std::vector<char const*> const names{
#define PELORIN_TIMELINE_STYLE_PICTURE_NAME(getter, Name) #getter,
        PELORIN_TIMELINE_STYLE_PICTURES(PELORIN_TIMELINE_STYLE_PICTURE_NAME)
#undef PELORIN_TIMELINE_STYLE_PICTURE_NAME
    };
    // One file more than there are properties is needed, because the last property is later
    // switched to a path that no other property has used.
    ASSERT_GE(files.size(), int(names.size()) + 1);
    auto const pathOf = [&files](int i) { return QStringLiteral(":/themes/Default/images/Timeline/") + files.at(i); };
    TimelineGraphicsView view;
    // setProperty returns true only for a declared property; an unknown name would merely create a
    // dynamic one, and the getters would never see the path.
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_TRUE(view.setProperty(names[i], pathOf(int(i)))) << names[i];
    // The pictures are read only after all paths are set, so a getter that reads another
    // property's path shows up as a wrong picture in the comparison below.
    std::vector<QPixmap> const first{
#define PELORIN_TIMELINE_STYLE_PICTURE_READ(getter, Name) view.getter(),
        PELORIN_TIMELINE_STYLE_PICTURES(PELORIN_TIMELINE_STYLE_PICTURE_READ)
#undef PELORIN_TIMELINE_STYLE_PICTURE_READ
    };
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(pictureOf(first[i]), pictureOf(QPixmap(pathOf(int(i))))) << names[i];

    // The getter used from here on has to belong to the last entry of the list, since the path is
    // written through names[last] and read back through lostStabFileIndicatorPixmap().
    int const last = int(names.size()) - 1;
    QPixmap const kept = view.lostStabFileIndicatorPixmap();
    // Equal cache keys mean the very same pixmap data, which equal pixels would not prove: a
    // second read of the file would give a new key.
    EXPECT_EQ(kept.cacheKey(), first[last].cacheKey());
    view.setProperty(names[last], pathOf(last + 1));
    EXPECT_EQ(pictureOf(view.lostStabFileIndicatorPixmap()), pictureOf(QPixmap(pathOf(last + 1))));
    // The property held a good picture just before, so a null result shows that the old one is not
    // kept when the new path cannot be read.
    view.setProperty(names[last], QStringLiteral(":/themes/Default/images/Timeline/missing.tpix"));
    EXPECT_TRUE(view.lostStabFileIndicatorPixmap().isNull());
}

// Only compiled-in pictures are read, and only a locale code of letters and underscores goes
// into the path; a locale without a picture of its own shows the English one.
TEST(TimelineView, ReadsTheInvitationOnlyFromResourcesForALocaleCode)
{
    QString const theme = QStringLiteral(":/themes/Default/images/Timeline/invitation_%1.tpix");
    QImage const english = pictureOf(QPixmap(QString(theme).arg(QStringLiteral("en"))));
    ASSERT_FALSE(english.isNull());
    QString const outside = QDir::temp().filePath(QStringLiteral("pelorin-invitation_%1.png"));
    // The file really exists under the name the template yields for "en", so a null picture in
    // that row comes from the refused path and not from a missing file. Its pixels do not matter,
    // as the row expects nothing to be shown.
    QPixmap(8, 8).save(QString(outside).arg(QStringLiteral("en")));
    struct Row
    {
        char const* name;
        QString pathTemplate;
        QString locale;
        bool shown;
    };
    // The rows vary either the template or the locale. A bad template gives no picture at all,
    // while a locale that is unknown, missing or malformed still gives the English one. The last
    // row leaves out the leading colon, which turns a resource path into an ordinary file path.
    Row const rows[] = {
        {"no template", QString(), QStringLiteral("en"), false},
        {"the English picture", theme, QStringLiteral("en"), true},
        {"a locale without a picture", theme, QStringLiteral("de_DE"), true},
        {"no translation of the locale", theme, QString(), true},
        {"a locale that climbs out", theme, QStringLiteral("../../../../tmp/x"), true},
        {"a locale that names a file", theme, QStringLiteral("en.png\n"), true},
        {"a picture outside the resources", outside, QStringLiteral("en"), false},
        {"a resource path spelled as a file path", QStringLiteral("/themes/Default/images/Timeline/invitation_%1.tpix"),
         QStringLiteral("en"), false},
    };
    for (Row const& row : rows)
    {
        // The translator is installed before the view exists and stays until the picture has been
        // read, so the view can ask for the locale at any point in between. Removing it before the
        // checks keeps one row's locale out of the next.
        LocaleTranslation translation(row.locale);
        qApp->installTranslator(&translation);
        TimelineGraphicsView view;
        view.setInvitationPixmapTpl(row.pathTemplate);
        QPixmap const shown = view.invitationPixmap();
        qApp->removeTranslator(&translation);
        // The loop uses EXPECT and not ASSERT, so a failing row does not leave the function and
        // the temporary file is still removed at the end.
        EXPECT_EQ(!shown.isNull(), row.shown) << row.name;
        if (row.shown)
            EXPECT_EQ(pictureOf(shown), english) << row.name;
    }
    QFile::remove(QString(outside).arg(QStringLiteral("en")));
}

// The picture is kept between calls, and a new template reads it again.
TEST(TimelineView, ReadsTheInvitationAgainForANewTemplateOrLocale)
{
    QString const theme = QStringLiteral(":/themes/Default/images/Timeline/invitation_%1.tpix");
    TimelineGraphicsView view;
    view.setInvitationPixmapTpl(theme);
    QPixmap const first = view.invitationPixmap();
    ASSERT_FALSE(first.isNull());
    // The same cache key on the second call shows that the picture was not read from the resource
    // again.
    EXPECT_EQ(view.invitationPixmap().cacheKey(), first.cacheKey());

    view.setInvitationPixmapTpl(QStringLiteral(":/themes/Default/images/Timeline/missing_%1.tpix"));
    EXPECT_TRUE(view.invitationPixmap().isNull());
    // Going back to the first template must bring the picture back, so the null result of the
    // missing one may not stick.
    view.setInvitationPixmapTpl(theme);
    EXPECT_FALSE(view.invitationPixmap().isNull());
}

// Control alone asks for a zoom step; Shift alone scrolls vertically; anything else scrolls
// horizontally. The scene never sees the wheel.
TEST(TimelineView, TurnsTheWheelIntoScrollingAndZoom)
{
    struct Row
    {
        char const* name;
        Qt::KeyboardModifiers modifiers;
        bool zooms;
        bool scrollsVertically;
    };
    // Control and Shift together count as neither of the two alone: that row has both flags false
    // and therefore expects horizontal scrolling, like the plain wheel and Alt.
    Row const rows[] = {
        {"plain wheel", Qt::NoModifier, false, false},
        {"Control", Qt::ControlModifier, true, false},
        {"Shift", Qt::ShiftModifier, false, true},
        {"Control and Shift", Qt::ControlModifier | Qt::ShiftModifier, false, false},
        {"Alt", Qt::AltModifier, false, false},
    };
    for (Row const& row : rows)
    {
        TimelineGraphicsView view;
        // The scene is far larger than the 640 by 360 view in both directions, so both scroll bars
        // have room to move and an unchanged value means the wheel was not used for that
        // direction.
        QGraphicsScene scene(0, 0, 20000, 20000);
        auto* const target = scene.addRect(0, 0, 20000, 20000);
        target->setAcceptedMouseButtons(Qt::AllButtons);
        view.setScene(&scene);
        view.resize(640, 360);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QSignalSpy const zoom(&view, &TimelineGraphicsView::scaleChanged);
        int const horizontal = view.horizontalScrollBar()->value();
        int const vertical = view.verticalScrollBar()->value();
        QPoint const at(100, 100);
        // An angle delta of -120 is one notch of a common wheel, turned towards the user. The
        // delta is vertical in each row, so horizontal movement can only come from the view
        // redirecting it.
        QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, row.modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
        EXPECT_EQ(zoom.count(), row.zooms ? 1 : 0) << row.name;
        // The signal carries the raw wheel delta, sign included, and not a number of steps.
        if (row.zooms)
            EXPECT_EQ(zoom.first().first().toInt(), -120) << row.name;
        bool const movedHorizontally = view.horizontalScrollBar()->value() != horizontal;
        bool const movedVertically = view.verticalScrollBar()->value() != vertical;
        EXPECT_EQ(movedVertically, row.scrollsVertically) << row.name;
        // Horizontal movement is expected exactly when neither flag is set, so the Control row
        // also checks that a zoom step leaves both scroll bars alone.
        EXPECT_EQ(movedHorizontally, !row.zooms && !row.scrollsVertically) << row.name;
    }
}

using TimelineViewKeys = TimelineSceneTest;

// An arrow steps to a clip whatever modifiers are held, and the key goes on to the window.
TEST_F(TimelineViewKeys, StepsToAClipWithTheArrowsAndPassesTheKeyOn)
{
    Timeline::Object* const document = draft();
    Clip const* const first = place(*document, photo(QStringLiteral("First.jpg")), Timeline::VideoTrack, 0, 4000);
    place(*document, photo(QStringLiteral("Second.jpg")), Timeline::VideoTrack, 4000, 4000);
    show(document);
    scene->setScaleFactor(20);
    // Scrolling back to the start gives the first clip as the one an arrow to the right should
    // reach.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());

    // The key is sent to the view, and the window receives it only if the view leaves it
    // unaccepted, so counting at the window proves that it was passed on. The filter returns false
    // to let the event continue.
    struct KeyCounter : QObject
    {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Right)
                ++presses;
            return false;
        }
        int presses = 0;
    } counter;
    window.installEventFilter(&counter);
    for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                            Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)})
    {
        // Each pass starts without a selection; otherwise the clip selected by the previous pass
        // would satisfy the check even if the key did nothing.
        scene->clearSelection();
        int const before = counter.presses;
        QTest::keyClick(view, Qt::Key_Right, modifiers);
        EXPECT_TRUE(itemOf(first)->isSelected()) << modifiers;
        EXPECT_EQ(counter.presses, before + 1) << modifiers;
    }
    scene->clearSelection();
    // A letter key serves as the counterexample: it must not select a clip, so the selections
    // above come from the arrow and not from just any key.
    QTest::keyClick(view, Qt::Key_A);
    EXPECT_TRUE(scene->selectedItems().isEmpty());
    window.removeEventFilter(&counter);
}

// A click is a press followed by a release, so a count of one also rules out that both of them ask
// for the focus.
TEST_F(TimelineViewKeys, AsksForTheFocusWhenTheMouseIsReleased)
{
    QSignalSpy const focus(view, &TimelineGraphicsView::focusRequested);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    EXPECT_EQ(focus.count(), 1);
}

} // namespace
