#include "ThemeTest.h"

#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineRuler.h"

namespace {

// Every style value and picture path of the timeline view, and the invitation picture's template.
std::vector<char const*> timelineStyleProperties()
{
#define PELORIN_TIMELINE_STYLE_NAME(Type, getter, Name) #getter,
#define PELORIN_TIMELINE_STYLE_PICTURE_NAME(getter, Name) #getter,
    std::vector<char const*> names{PELORIN_TIMELINE_STYLE_VALUES(PELORIN_TIMELINE_STYLE_NAME)
                                       PELORIN_TIMELINE_STYLE_PICTURES(PELORIN_TIMELINE_STYLE_PICTURE_NAME)};
#undef PELORIN_TIMELINE_STYLE_PICTURE_NAME
#undef PELORIN_TIMELINE_STYLE_NAME
    names.push_back("invitationPixmapTpl");
    return names;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Timeline, ThemePropertyTest,
    ::testing::ValuesIn(std::vector<ThemePropertyRow>{
        {"TimelineStyle", [] { return new TimelineGraphicsView; }, timelineStyleProperties()},
        {"TimelineRuler", [] { return new TimelineRuler; },
         {"bigTickSize", "smallTickSize", "ticksCount", "textFont", "ticksColor", "textColor", "markerIndicator",
          "delimiterLineColor", "autoscrollMargin", "autoscrollSpeed", "beatIndicator", "beatSelectedIndicator"}},
    }),
    ThemeRowName());

namespace {

// The pictures the theme names for the timeline are read from the paths it gives, when an item
// asks for them.
TEST(TimelineTheme, NamesPicturesThatTheViewReads)
{
    installDefaultTheme();
    QWidget window;
    auto* const view = new TimelineGraphicsView(&window);
    view->ensurePolished();
#define PELORIN_TIMELINE_STYLE_PICTURE_SHOWN(getter, Name)                                                \
    EXPECT_FALSE(view->getter().isNull()) << #getter << ": " << view->property(#getter).toString().toStdString();
    PELORIN_TIMELINE_STYLE_PICTURES(PELORIN_TIMELINE_STYLE_PICTURE_SHOWN)
#undef PELORIN_TIMELINE_STYLE_PICTURE_SHOWN
}

} // namespace
