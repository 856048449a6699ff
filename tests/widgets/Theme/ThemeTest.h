#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class QWidget;

// The rows of the theme's tables. Each area keeps its rows in "<Area>ThemeRows.cpp" and hands
// them to INSTANTIATE_TEST_SUITE_P with the area's name as prefix and `ThemeRowName()` as namer.

// Makes one widget as a form would: its class, object name and dynamic properties.
using WidgetMaker = std::function<QWidget*()>;

// Properties that the theme gives a widget: after the widget is polished in the theme, each
// differs from the value the widget was made with.
struct ThemePropertyRow
{
    std::string name;
    WidgetMaker make;
    std::vector<char const*> properties;
};

// Two states that the theme tells apart: the widget drawn after `change` differs from the
// widget drawn before it.
struct ThemeLookRow
{
    std::string name;
    WidgetMaker make;
    std::function<void(QWidget*)> change;
};

class ThemePropertyTest : public ::testing::TestWithParam<ThemePropertyRow>
{
};

class ThemeLookTest : public ::testing::TestWithParam<ThemeLookRow>
{
};

void PrintTo(ThemePropertyRow const& row, std::ostream* out);
void PrintTo(ThemeLookRow const& row, std::ostream* out);

// Names each instance of a table after its row.
struct ThemeRowName
{
    template <typename Row>
    std::string operator()(::testing::TestParamInfo<Row> const& info) const
    {
        return info.param.name;
    }
};

// The widget with its object name (when not empty) and dynamic properties set.
QWidget* styled(QWidget* widget, QString const& objectName,
                std::initializer_list<std::pair<char const*, QVariant>> properties = {});

// Sets a dynamic property and polishes the widget again, as widgets do when their state changes.
void restyle(QWidget* widget, char const* name, QVariant const& value);

// Installs the Default theme, read through the look-and-feel manager, as the application's
// style sheet, once per process; returns the style-sheet warnings that its first use gave.
QStringList const& installDefaultTheme();

// Collects Qt's warnings about style sheets (parse failures, unknown properties) while it exists.
class StyleSheetWarnings
{
public:
    StyleSheetWarnings();
    ~StyleSheetWarnings();
    StyleSheetWarnings(StyleSheetWarnings const&) = delete;
    StyleSheetWarnings& operator=(StyleSheetWarnings const&) = delete;

    QStringList const& texts() const;
};
