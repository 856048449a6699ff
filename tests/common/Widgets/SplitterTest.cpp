/*
 * Runs the same steps on a ZSplitter and on a plain QSplitter and expects the same layout from
 * both. For each case, placed builds a window with three panes, applies the first action, shows
 * the window, applies the second and records the outcome as a Placement. The QSplitter serves as
 * the reference within the same run, so no expected pixel values are written down and fonts or
 * styles of the platform do not matter.
 */
#include "Widgets/ZSplitter.h"

#include <QLabel>
#include <QSplitterHandle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// Where a splitter in a window of its own puts its panes and which handles it shows.
struct Placement
{
    // One entry per pane in splitter order, with a null rectangle for a hidden pane.
    QList<QRect> panes;
    // Same indexes as panes. QSplitter keeps the handle at index 0 hidden, so the first entry is
    // false even when the pane is visible.
    QList<bool> handlesShown;
    QSize maximum;

    bool operator==(Placement const& other) const
    {
        return panes == other.panes && handlesShown == other.handlesShown && maximum == other.maximum;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Placement.
void PrintTo(Placement const& placement, std::ostream* out)
{
    for (QRect const& pane : placement.panes)
        *out << "[" << pane.x() << "," << pane.y() << " " << pane.width() << "x" << pane.height() << "]";
    for (bool const shown : placement.handlesShown)
        *out << (shown ? " shown" : " hidden");
    *out << " at most " << placement.maximum.width() << "x" << placement.maximum.height();
}

// Wider panes and handles, and a thicker frame.
QString const widerPanes = QStringLiteral("QLabel { min-width: 150px; padding: 6px; } QSplitter::handle { width: 9px; }"
                                          " QSplitter { border: 5px solid black; }");

// What happens to the splitter: the window shows after `before` and before `after`.
struct Steps
{
    char const* what;
    std::function<void(QSplitter&)> before;
    // Gets the window as well, so that a case can hide it and show it again.
    std::function<void(QWidget&, QSplitter&)> after;
};

template <class Splitter>
Placement placed(Steps const& steps)
{
    QWidget window;
    auto* const layout = new QVBoxLayout(&window);
    // Created without a parent; adding it to the layout makes the window its owner. The result
    // holds copies, so it outlives both.
    auto* const splitter = new Splitter;
    splitter->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(splitter);
    for (int pane = 0; pane < 3; ++pane)
        splitter->addWidget(new QLabel(QStringLiteral("pane %1").arg(pane)));
    // Wide enough for the wider style: three panes of 150 + 2 x 6 = 162 pixels, two handles of 9
    // and two borders of 5 need 514.
    window.resize(640, 120);
    steps.before(*splitter);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    steps.after(window, *splitter);
    // Style and visibility changes post layout requests; they must be handled before the geometry
    // is read.
    QCoreApplication::processEvents();
    Placement placement;
    for (int pane = 0; pane < splitter->count(); ++pane)
    {
        // A hidden pane can keep an old geometry, which says nothing about the layout, so it is
        // left out of the comparison.
        placement.panes << (splitter->widget(pane)->isVisible() ? splitter->widget(pane)->geometry() : QRect());
        placement.handlesShown << splitter->handle(pane)->isVisible();
    }
    placement.maximum = splitter->maximumSize();
    return placement;
}

// Stands in for a step without action, since calling an empty std::function throws.
void nothing(QSplitter&) {}
void nothingAfter(QWidget&, QSplitter&) {}

TEST(ZSplitter, PlacesItsPanesAsQSplitterAfterAChangeOfStyle)
{
    Steps const cases[] = {
        {"restyled before the first show", [](QSplitter& splitter) { splitter.setStyleSheet(widerPanes); },
         nothingAfter},
        {"a pane hidden, then restyled before the first show",
         [](QSplitter& splitter) {
             splitter.widget(0)->hide();
             splitter.setStyleSheet(widerPanes);
         },
         nothingAfter},
        {"restyled, then a pane hidden before the first show",
         [](QSplitter& splitter) {
             splitter.setStyleSheet(widerPanes);
             splitter.widget(1)->hide();
         },
         nothingAfter},
        {"restyled on the screen", nothing,
         [](QWidget&, QSplitter& splitter) { splitter.setStyleSheet(widerPanes); }},
        {"restyled while its window is hidden, shown again",
         nothing,
         [](QWidget& window, QSplitter& splitter) {
             // The style changes while nothing is on the screen, so the new sizes have to take
             // effect when the window is shown again.
             window.hide();
             splitter.setStyleSheet(widerPanes);
             splitter.widget(2)->hide();
             window.show();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
         }},
    };
    for (Steps const& steps : cases)
        EXPECT_EQ(placed<ZSplitter>(steps), placed<QSplitter>(steps)) << steps.what;
}

} // namespace
