/*
 * Loads the Default sheet through the look-and-feel manager, installs it on the application and
 * checks its text, its area banners and the pictures it names. The sheet is read once and cached,
 * and the first installation also draws a set of common widgets, so that Qt's complaints about the
 * rules come out then. Warnings reach a StyleSheetWarnings object through a message handler and
 * two file-level pointers. One collector may therefore exist at a time, and installDefaultTheme(),
 * which makes its own on the first call, has to run before a test makes another.
 */
#include "ThemeTest.h"

#include "Widgets/ZComboBox.h"
#include "Widgets/ZDoubleSpinBox.h"
#include "Widgets/ZLabel.h"
#include "Widgets/ZSlider.h"
#include "Widgets/ZSliderButton.h"
#include "Widgets/ZSpinBox.h"
#include "Widgets/ZTimelineSlider.h"
#include "Zanvel/App/LookAndFeelManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gmock/gmock.h>

#include <memory>

namespace {

// The handler that was active before the collector; it still gets each message, collected or not.
QtMessageHandler previousHandler = nullptr;
// Owned by the living StyleSheetWarnings, null while there is none.
QStringList* collected = nullptr;

void collectStyleSheetWarnings(QtMsgType type, QMessageLogContext const& context, QString const& text)
{
    // Besides the sheet's own complaints: a picture the sheet writes that Qt turns into a cursor.
    bool const aboutStyleSheet = text.contains(QLatin1String("Could not parse"))
                                 || text.contains(QLatin1String("does not have a property named"))
                                 || text.startsWith(QLatin1String("QCursor:"));
    if (collected && type == QtWarningMsg && aboutStyleSheet)
        collected->append(text);
    if (previousHandler)
        previousHandler(type, context, text);
}

QString themeFromManager()
{
    // An empty resources folder: the theme can only come from the compiled-in resources.
    QTemporaryDir resources;
    // The folder lives until this function returns, so it outlasts both the manager and the
    // reading of the sheet.
    Zanvel::App::LookAndFeelManager manager(resources.path().toStdString(), "ThemeName", {});
    manager.Apply("en_US", "Default");
    return manager.GetStyleSheet();
}

QString defaultSheet()
{
    // Filled on the first call; later calls get a cheap, implicitly shared copy.
    static QString const sheet = themeFromManager();
    return sheet;
}

// Something of every kind of widget the Common rules style, polished and drawn once.
void drawCommonWidgets()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QWidget* const widgets[] = {
        new QPushButton(QStringLiteral("Push")), new QToolButton, new QCheckBox(QStringLiteral("Check")),
        new QRadioButton(QStringLiteral("Radio")), new QLineEdit, new ZSpinBox, new ZDoubleSpinBox,
        new QTimeEdit, new ZComboBox, new ZLabel, new ZSlider, new ZTimelineSlider, new ZSliderButton,
        new QSlider(Qt::Horizontal), new QScrollBar(Qt::Vertical), new QListWidget, new QTabWidget,
        new QGroupBox(QStringLiteral("Group")), new QProgressBar, new QMenu,
    };
    // Adding a widget to the layout makes it a child of the window, which deletes it at the end of
    // the function.
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    window.resize(400, 900);
    // Grabbing polishes and paints the widgets without showing a window, which is enough to make
    // Qt apply the rules.
    window.grab();
}

} // namespace

StyleSheetWarnings::StyleSheetWarnings()
{
    // The list has to exist before the handler is installed, as a message may arrive right after.
    collected = new QStringList;
    previousHandler = qInstallMessageHandler(collectStyleSheetWarnings);
}

StyleSheetWarnings::~StyleSheetWarnings()
{
    // The reverse of the constructor: the handler goes first, so that no message is appended to a
    // deleted list.
    qInstallMessageHandler(previousHandler);
    delete collected;
    collected = nullptr;
}

QStringList const& StyleSheetWarnings::texts() const
{
    // The reference ends with the collector; copy the list to keep it longer.
    return *collected;
}

QStringList const& installDefaultTheme()
{
    // The static makes the lambda run once. The collector is created before the sheet is set, so
    // it also sees parse failures, and the lambda returns a copy of the texts, which outlives it.
    static QStringList const warnings = [] {
        StyleSheetWarnings catcher;
        qApp->setStyleSheet(defaultSheet());
        drawCommonWidgets();
        return catcher.texts();
    }();
    return warnings;
}

QWidget* styled(QWidget* widget, QString const& objectName,
                std::initializer_list<std::pair<char const*, QVariant>> properties)
{
    // Name and properties are set on the still unpolished widget, so that selectors using them
    // match at the first polish. The same pointer comes back, which lets a table row make and
    // style a widget in one expression.
    if (!objectName.isEmpty())
        widget->setObjectName(objectName);
    for (auto const& property : properties)
        widget->setProperty(property.first, property.second);
    return widget;
}

void restyle(QWidget* widget, char const* name, QVariant const& value)
{
    // Qt does not match property selectors again when a dynamic property changes. Unpolishing
    // drops the rules worked out for the old value, and polishing picks those for the new one.
    widget->style()->unpolish(widget);
    widget->setProperty(name, value);
    widget->style()->polish(widget);
    widget->update();
}

namespace {

TEST(ThemeTest, ComesFromTheLookAndFeelManager)
{
    QFile compiledIn(QStringLiteral(":/themes/Default/Default.qss"));
    ASSERT_TRUE(compiledIn.open(QIODevice::ReadOnly | QIODevice::Text));
    // Compares the whole text, so the manager has to hand the sheet on unaltered.
    EXPECT_EQ(defaultSheet(), QString::fromUtf8(compiledIn.readAll()));
}

// A sheet in the themes folder of the resources stands in for the compiled-in one.
TEST(ThemeTest, SheetOnDiskComesFirst)
{
    QTemporaryDir resources;
    ASSERT_TRUE(QDir(resources.path()).mkpath("resources/themes"));
    QFile sheet(resources.filePath("resources/themes/Default.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("QWidget { color: white; }");
    // Closing flushes the buffered text to disk before the manager reads it.
    sheet.close();
    Zanvel::App::LookAndFeelManager manager(resources.path().toStdString(), "ThemeName", {});
    manager.Apply("en_US", "Default");
    EXPECT_EQ(manager.GetStyleSheet(), "QWidget { color: white; }");
}

TEST(ThemeTest, ParsesWithoutWarnings)
{
    // The list comes from the first installation in the process, so the result does not depend on
    // which test ran before.
    EXPECT_THAT(installDefaultTheme(), ::testing::IsEmpty());
}

// The warnings above are caught at all: a broken sheet gives one.
TEST(ThemeTest, BrokenSheetIsNoticed)
{
    installDefaultTheme();
    StyleSheetWarnings warnings;
    QWidget broken;
    broken.setStyleSheet(QStringLiteral("QWidget { color: #ffffff; "));
    broken.grab();
    EXPECT_THAT(warnings.texts(), ::testing::Not(::testing::IsEmpty()));
}

TEST(ThemeTest, AreasFollowEachOtherInTheirOrder)
{
    QStringList const areas = {
        "Common", "Edit tools", "Timeline", "Player editors", "Workspace", "Slideshow wizard",
        "Main window and dialogs",
    };
    QRegularExpression const banner(QStringLiteral(R"(/\* ==== (.+?) =+ \*/)"));
    QStringList found;
    for (QRegularExpressionMatchIterator it = banner.globalMatch(defaultSheet()); it.hasNext();)
        found.append(it.next().captured(1));
    // Comparing the lists as wholes makes a missing, additional or misplaced banner fail.
    EXPECT_EQ(found, areas);
}

// Every picture that a rule names, in url(...) or in a quoted qproperty- value, is compiled in
// and can be read. In a picture template, %1 stands for a locale code; the English picture, which
// stands in for every locale without one of its own, must be there.
TEST(ThemeTest, EveryPictureItNamesIsThere)
{
    // Comments go first, so that a path mentioned in one does not count as named by a rule. The
    // removal works on the returned copy and leaves the cached sheet as it is.
    QString const rules = defaultSheet().remove(
        QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption));
    // Takes a path from ":/" up to a closing parenthesis, quote, space or semicolon:
    // url(:/a/b.png) gives ":/a/b.png". The pattern itself contains a parenthesis followed by a
    // quote, hence the "re" delimiter of the raw string.
    QRegularExpression const picture(QStringLiteral(R"re((:/[^)"\s;]+))re"));
    QSet<QString> pictures;
    for (QRegularExpressionMatchIterator it = picture.globalMatch(rules); it.hasNext();)
        pictures.insert(it.next().captured(1));
    // With no match at all the loop below would check nothing and the test would pass.
    ASSERT_FALSE(pictures.isEmpty());
    for (QString const& named : pictures) {
        QString const path = QString(named).replace(QLatin1String("%1"), QLatin1String("en"));
        QImageReader reader(path);
        // Reading decodes the picture, so a damaged file fails as well as an absent one.
        EXPECT_FALSE(reader.read().isNull()) << path.toStdString() << ": " << reader.errorString().toStdString();
    }
}

} // namespace
