/*
 * Runs the bodies of the two table-driven theme tests, once for each row that a table supplies.
 * One writes property values out as text with describe(), before and after the widget is polished
 * in the theme, and expects each to change. The other draws the widget before and after the row's
 * change and expects two different pictures. Both install the theme first, and only then start
 * collecting style-sheet warnings, of which they expect none.
 */
#include "ThemeTest.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPen>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include <gmock/gmock.h>

#include <memory>

namespace {

// A property's value as text that tells two values apart, also for the types QVariant cannot
// compare (pictures, pens).
QString describe(QVariant const& value)
{
    switch (value.userType()) {
    case QMetaType::QPixmap: {
        QPixmap const pixmap = value.value<QPixmap>();
        // Copies of a pixmap share their cache key while separately loaded ones do not, so a
        // replaced picture shows even when its size stays the same.
        return pixmap.isNull() ? QStringLiteral("null pixmap") : QString::number(pixmap.cacheKey());
    }
    case QMetaType::QImage:
        return value.value<QImage>().isNull() ? QStringLiteral("null image") : QStringLiteral("image");
    case QMetaType::QIcon:
        return value.value<QIcon>().isNull() ? QStringLiteral("null icon") : QStringLiteral("icon");
    case QMetaType::QColor: {
        QColor const color = value.value<QColor>();
        return color.isValid() ? color.name(QColor::HexArgb) : QStringLiteral("invalid colour");
    }
    case QMetaType::QPen: {
        QPen const pen = value.value<QPen>();
        return QStringLiteral("%1 %2 %3").arg(pen.color().name(QColor::HexArgb)).arg(pen.widthF()).arg(pen.style());
    }
    case QMetaType::QFont:
        return value.value<QFont>().toString();
    default:
        return value.toString();
    }
}

TEST_P(ThemePropertyTest, SetByTheTheme)
{
    installDefaultTheme();
    StyleSheetWarnings warnings;
    QWidget window;
    QWidget* const widget = GetParam().make();
    std::vector<QString> made;
    for (char const* property : GetParam().properties) {
        // Read while the widget has no parent and is not yet polished, so this is the value it was
        // made with.
        QVariant const value = widget->property(property);
        ASSERT_TRUE(value.isValid()) << "no property " << property;
        made.push_back(describe(value));
    }
    // The window owns the widget from here on and deletes it when the test ends.
    widget->setParent(&window);
    widget->ensurePolished();
    for (size_t i = 0; i < made.size(); ++i) {
        char const* const property = GetParam().properties[i];
        EXPECT_NE(describe(widget->property(property)), made[i]) << property;
    }
    EXPECT_THAT(warnings.texts(), ::testing::IsEmpty());
}

TEST_P(ThemeLookTest, StatesLookDifferent)
{
    installDefaultTheme();
    StyleSheetWarnings warnings;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QWidget* const widget = GetParam().make();
    layout->addWidget(widget);
    window.resize(window.sizeHint().expandedTo(QSize(160, 60)));
    window.show();
    QImage const before = widget->grab().toImage();
    GetParam().change(widget);
    QImage const after = widget->grab().toImage();
    // QImage compares contents, so a single differing pixel is enough.
    EXPECT_NE(before, after);
    EXPECT_THAT(warnings.texts(), ::testing::IsEmpty());
}

} // namespace

void PrintTo(ThemePropertyRow const& row, std::ostream* out)
{
    *out << row.name;
}

void PrintTo(ThemeLookRow const& row, std::ostream* out)
{
    *out << row.name;
}
