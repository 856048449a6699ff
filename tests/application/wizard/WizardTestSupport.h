#pragma once

// What the wizard's tests share: the program's controllers on a settings store of the test, the
// stock music folder, photos and music made by other tools, and small helpers to play the user.

#include "TestApplicationSetup.h"
#include "WizardProgram.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

class QGraphicsItem;
class QGraphicsView;

// The program's controllers on an empty settings store whose stock folder is the scratch folder
// of the test.
class WizardWorld
    : public TestApplicationSetup
    , public WizardProgram
{
protected:
    WizardWorld();
    ~WizardWorld() override;

    // A file the build made for the tests.
    static QString media(std::string const& name);
    // Puts these stock tracks into the stock music folder, as the download of missing stock files
    // does from the stock folder that the build made.
    void installStockTracks(QStringList const& names);
    QString stockMusicFolder() const;
    // Waits until the slideshow has `count` slides, each opened with its thumbnail or broken.
    bool waitForSlides(Slideshow::Object const* slideshow, std::size_t count);
    // Waits until every track of the slideshow has opened.
    bool waitForMusic(Slideshow::Object const* slideshow, std::size_t count);
};

// Clicks, moves and drags as the user does them, on a graphics view.
namespace Gesture {

QPoint viewPoint(QGraphicsView* view, QGraphicsItem* item, QPointF const& local);
void hover(QGraphicsView* view, QPoint point);
void click(QGraphicsView* view, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Presses at `from`, moves in steps to `to` and releases there.
void drag(QGraphicsView* view, QPoint from, QPoint to, int steps = 10);

} // namespace Gesture

// Test failures show texts as text.
void PrintTo(QString const& text, std::ostream* out);

// The widget of the given class and object name under `root`; fails the test when absent.
template <class T>
T* child(QWidget* root, char const* name)
{
    T* const found = root->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
