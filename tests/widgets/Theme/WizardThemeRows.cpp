/*
 * Supplies the slideshow wizard's rows for the shared theme tests and checks the slide sorter in a
 * test of its own. Small makers build tool buttons, captions, trim toggles and track rows with the
 * names and properties that the theme's selectors look for, and small change functions bring them
 * into their second state. The property rows expect an icon from the theme; the look rows expect a
 * visible difference between the two states.
 */
#include "ThemeTest.h"

#include "AudioWidget.h"
#include "SlideCollectionView.h"
#include "SlideCollectionWidget.h"

#include "Widgets/ZLabel.h"

#include <QCheckBox>
#include <QStyle>
#include <QToolButton>

#include <gmock/gmock.h>

namespace {

QWidget* toolButton(char const* name, std::initializer_list<std::pair<char const*, QVariant>> properties = {})
{
    auto* button = new QToolButton;
    button->setText(QStringLiteral("Yes"));
    // setChecked() has no effect on a button that is not checkable, so check() relies on this.
    button->setCheckable(true);
    // Rows without an object name pass {}, a null pointer here; it becomes an empty QString, for
    // which styled() sets no name.
    return styled(button, name, properties);
}

QWidget* caption()
{
    auto* label = new ZLabel;
    // Gives the label something to draw, so that a changed text style can show in the picture.
    label->setOriginalText(QStringLiteral("Crossfades"));
    return styled(label, {}, {{"styleHint", "transitionCaption"}});
}

QWidget* trimToggle(char const* hint)
{
    return styled(new QCheckBox, {}, {{"styleHint", hint}});
}

QWidget* trackRow()
{
    // The default index is invalid and brings no track, so the name is filled in by hand below.
    auto* row = new AudioWidget(QModelIndex());
    row->findChild<ZLabel*>("name")->setOriginalText(QStringLiteral("Travel.mp3"));
    return row;
}

void check(QWidget* button)
{
    // The cast is unchecked: a row may use this only with a QAbstractButton, such as the tool
    // buttons and check boxes made above.
    static_cast<QAbstractButton*>(button)->setChecked(true);
}

// Marks the row as playing, as its refresh does: the property, then its name polished again.
void startPlaying(QWidget* row)
{
    // The property sits on the row while the label is polished again: a rule for a child can
    // depend on a property of its parent, and Qt does not match it again by itself.
    row->setProperty("playing", true);
    QWidget* const name = row->findChild<QWidget*>("name");
    name->style()->unpolish(name);
    name->style()->polish(name);
}

} // namespace

// A new tool button has no icon, so describe() goes from "null icon" to "icon" once a rule
// matches. TrackPlay and TrackPause differ in the action property alone.
INSTANTIATE_TEST_SUITE_P(Wizard, ThemePropertyTest,
    ::testing::ValuesIn(std::vector<ThemePropertyRow>{
        {"PhotoStep", [] { return toolButton("buttonPhoto"); }, {"icon"}},
        {"TransitionStep", [] { return toolButton("buttonTransition"); }, {"icon"}},
        {"MusicStep", [] { return toolButton("buttonMusic"); }, {"icon"}},
        {"NoTransitionStyle", [] { return toolButton("noTransitionButton"); }, {"icon"}},
        {"CrossfadesStyle", [] { return toolButton("crossfadesTransitionsButton"); }, {"icon"}},
        {"RandomStyle", [] { return toolButton("randomTransitionsButton"); }, {"icon"}},
        {"SimpleStyle", [] { return toolButton("simpleTransitionsButton"); }, {"icon"}},
        {"GeometricStyle", [] { return toolButton("geometricTransitionsButton"); }, {"icon"}},
        {"ArtisticStyle", [] { return toolButton("artisticTransitionsButton"); }, {"icon"}},
        {"TrackPlay", [] { return toolButton({}, {{"styleHint", "play"}, {"action", "play"}}); }, {"icon"}},
        {"TrackPause", [] { return toolButton({}, {{"styleHint", "play"}, {"action", "stop"}}); }, {"icon"}},
        {"TrackDelete", [] { return toolButton({}, {{"styleHint", "delete"}}); }, {"icon"}},
    }),
    ThemeRowName());

INSTANTIATE_TEST_SUITE_P(Wizard, ThemeLookTest,
    ::testing::ValuesIn(std::vector<ThemeLookRow>{
        {"ChosenTransitionCaption", caption, [](QWidget* label) { restyle(label, "isSelected", true); }},
        {"BeatAnswer", [] { return toolButton({}, {{"styleHint", "beatDetectionButton"}}); }, check},
        {"TrimFromTheBeginning", [] { return trimToggle("leftBorder"); }, check},
        {"TrimFromTheEnd", [] { return trimToggle("rightBorder"); }, check},
        {"PlayingTrack", trackRow, startPlaying},
    }),
    ThemeRowName());

// The sorter's style values live on its view, inside the marked sorter widget: the theme gives
// every picture and colour, and leaves the metrics at their defaults.
TEST(WizardTheme, TheSorterTakesItsPicturesAndColoursFromTheTheme)
{
    installDefaultTheme();
    StyleSheetWarnings warnings;
    SlideCollectionWidget sorter;
    // Set before polishing, so that rules selecting on the hint already match.
    sorter.setProperty("styleHint", "slideCollectionWidget");
    auto* const view = sorter.findChild<SlideCollectionView*>("slideCollection");
    sorter.ensurePolished();
    view->ensurePolished();
    for (QPixmap const& picture : {view->invitationPixmap(), view->brokenStatusPixmap(), view->loadingStatusPixmap()})
        EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(view->rotatePixmap().size(), QSize(96, 32)) << "three frames of 32";
    EXPECT_EQ(view->removePixmap().size(), QSize(96, 32));
    // The same 160 by 90 as the preview width and height expected below.
    EXPECT_EQ(view->slidePreviewStub().size(), QSize(160, 90));
    EXPECT_TRUE(view->placeholderColor().isValid());
    // Each of these three checks rules out a single value, opaque yellow twice and then white with
    // alpha 100, so the theme's colours can change without touching the test.
    EXPECT_NE(view->slideFooterColor(), QColor(255, 255, 0));
    EXPECT_NE(view->slideSelectedColor(), QColor(255, 255, 0));
    EXPECT_NE(view->rectangleSelectionAreaColor(), QColor(255, 255, 255, 100));
    // The metrics are compared exactly, so a rule that sets another value fails here.
    EXPECT_EQ(view->slideSpacing(), 10);
    EXPECT_EQ(view->slidePreviewWidth(), 160);
    EXPECT_EQ(view->slidePreviewHeight(), 90);
    EXPECT_THAT(warnings.texts(), ::testing::IsEmpty());
}
