/*
 * Checks that the font a style sheet sets for plain widgets can be read from its text and given to
 * the application beforehand without changing the fonts widgets end with. One test runs small
 * sheets through the reader; the other puts the same window under the default theme's sheet twice,
 * before and after setting that font, and compares the results. The application's font and sheet
 * are shared by the whole process, so they are saved and put back.
 */
#include "Zanvel/App/LookAndFeelManager.h"
#include "Zanvel/App/StyleSheetFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gmock/gmock.h>

#include <memory>

namespace {

struct SheetCase
{
    char const* sheet;
    // Left empty, the families are not compared at all.
    QStringList families;
    qreal points; // 0: the application's own size
    bool found;
};

TEST(StyleSheetFontTest, ReadsTheFirstPlainWidgetRule)
{
    qreal const ownPoints = QGuiApplication::font().pointSizeF();
    // The second sheet must give 11.5: the 30pt is commented out and the 20pt belongs to QLabel.
    // Families alone are enough for a font, which then keeps the application's size. A rule for a
    // state, a size in pixels, a negative size and a rule without its closing brace each give no
    // font.
    SheetCase const cases[] = {
        {"QWidget {\n font-family: \"DejaVu Sans\";\n font-size: 9pt;\n}", {"DejaVu Sans"}, 9, true},
        {"/* QWidget { font-size: 30pt; } */\nQLabel { font-size: 20pt; }\nQWidget{font-size:11.5pt}", {}, 11.5,
         true},
        {"QWidget { font-family: 'A', \"B C\"; color: red }", {"A", "B C"}, 0, true},
        {"QWidget:disabled { font-size: 20pt; }\nQWidget { color: red; }", {}, 0, false},
        {"QWidget { font-size: 13px; }", {}, 0, false},
        {"QWidget { font-size: -3pt; }", {}, 0, false},
        {"QWidget { font-size: 9pt;", {}, 0, false},
        {"", {}, 0, false},
    };
    for (SheetCase const& sample : cases)
    {
        SCOPED_TRACE(sample.sheet);
        std::optional<QFont> const font = Zanvel::App::styleSheetWidgetFont(QString::fromUtf8(sample.sheet));
        ASSERT_EQ(font.has_value(), sample.found);
        if (!font)
            continue;
        if (!sample.families.isEmpty())
        {
            EXPECT_EQ(font->family(), sample.families.first());
            EXPECT_EQ(font->families(), sample.families);
        }
        EXPECT_DOUBLE_EQ(font->pointSizeF(), sample.points > 0 ? sample.points : ownPoints);
    }
}

QString defaultTheme()
{
    QTemporaryDir resources;
    // The directory is declared before the manager, so it is removed only after the manager is
    // gone.
    Zanvel::App::LookAndFeelManager manager(resources.path().toStdString(), "ThemeName", {});
    manager.Apply("en_US", "Default");
    return manager.GetStyleSheet();
}

// Widgets built before the sheet applies, then styled by it, as the main window is: the fonts
// they end with, one line each.
QStringList fontsUnderSheet(QString const& sheet)
{
    // Clears the sheet left by an earlier call, so the widgets are built unstyled in both runs.
    qApp->setStyleSheet(QString());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* title = new QLabel(QStringLiteral("Title"));
    // Set before the sheet arrives, because Qt does not restyle a polished widget when a property
    // that a selector matches on changes.
    title->setProperty("styleHint", "activeButton");
    auto* active = new QPushButton(QStringLiteral("Active"));
    active->setProperty("styleHint", "activeButton");
    // These have no parent yet; adding them to the layout makes them children of the window, which
    // deletes them on return.
    QWidget* const widgets[] = {new QLineEdit(QStringLiteral("Search")), new QLabel(QStringLiteral("Label")), title,
                                active, new QPushButton(QStringLiteral("Push")), new QCheckBox(QStringLiteral("Check"))};
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    qApp->setStyleSheet(sheet);
    // The window is not shown, so the polishing that showing would bring has to be asked for.
    window.ensurePolished();
    QStringList fonts;
    for (QWidget* widget : window.findChildren<QWidget*>())
    {
        widget->ensurePolished();
        // The class name leads each line so that a mismatch tells which kind of widget differs.
        fonts << widget->metaObject()->className() + QStringLiteral(" ") + widget->font().key() + QStringLiteral(" ")
                     + widget->font().families().join(QLatin1Char(','));
    }
    return fonts;
}

TEST(StyleSheetFontTest, WidgetsEndWithTheSameFontsWhenTheApplicationStartsInIt)
{
    QString const sheet = defaultTheme();
    QString const previousSheet = qApp->styleSheet();
    QFont const previousFont = QApplication::font();
    std::optional<QFont> const font = Zanvel::App::styleSheetWidgetFont(sheet);
    ASSERT_TRUE(font.has_value());
    EXPECT_NE(font->key(), previousFont.key()) << "the sheet's font must differ from Qt's for this to show anything";

    // Has to run before the font is set, as it is the reference for the second run.
    QStringList const plain = fontsUnderSheet(sheet);
    QApplication::setFont(*font);
    QStringList const early = fontsUnderSheet(sheet);
    QApplication::setFont(previousFont);
    qApp->setStyleSheet(previousSheet);

    EXPECT_EQ(early, plain);
}

} // namespace
