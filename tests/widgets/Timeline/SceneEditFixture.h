#pragma once

#include "TimelineSceneTestSupport.h"

#include "Timeline/ClipLinksSynchronizer.h"
#include "Timeline/FakeAudioClipItem.h"
#include "Timeline/PlaceholderLineItem.h"
#include "Timeline/ResizeDecoration.h"
#include "Timeline/SnapAnchors.h"
#include "Timeline/Sticky/StickyArea.h"
#include "Timeline/TrackHeaderItem.h"
#include "Timeline/TransitionItem.h"

#include "Capture/Audio.h"
#include "Selection/View.h"
#include "State/CopyPaste.h"
#include "State/Transaction.h"
#include "Transition/Object.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QScrollBar>
#include <QtTest/QTest>
#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <vector>

namespace SceneEditTest {


using Timeline::Clip;

// Clips of a track by start.
inline std::vector<Clip const*> trackOrder(Timeline::Object const* document, int track)
{
    std::vector<Clip const*> clips;
    for (auto const& entry : document->trackTiming(track))
        clips.push_back(entry.second);
    return clips;
}

// Selects clips in the model, as a tool or the window would.
class ModelSelection : public Selection::View<Clip>
{
public:
    ModelSelection()
        : Message::Details::Agent("ModelSelection")
    {
    }

    // The clips of the document become selectable for this view too.
    void follow(Timeline::Object const* document)
    {
        std::vector<Clip const*> arriving;
        for (auto const& entry : document->clips)
        {
            if (listed.insert(entry.first).second)
                arriving.push_back(entry.first);
        }
        std::vector<Clip const*> none;
        observeChanges(arriving.begin(), arriving.end(), none.begin(), none.end());
    }

    void select(std::set<Clip const*> const& clips)
    {
        auto chain = change();
        for (Clip const* clip : selection().selected)
            chain.unselect(clip);
        for (Clip const* clip : clips)
            chain.select(clip);
    }

    std::set<Clip const*> selected(Timeline::Object const* document)
    {
        follow(document);
        return selection().selected;
    }

private:
    std::set<Clip const*> listed;
};

class SceneEdit : public TimelineSceneTest
{
protected:
    // At 25 ms a pixel, so that some 40 s fit into the view; the clips arrive selected, the
    // tests start with none.
    Timeline::Object const* showScaled(Timeline::Object* document)
    {
        Timeline::Object const* const shown = show(document);
        scene->clearSelection();
        scene->setScaleFactor(25);
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
        settle();
        return shown;
    }

    // Three photos of 5 s end to end on the video track.
    Timeline::Object const* showThreePhotos()
    {
        Timeline::Object* const document = draft();
        a = place(*document, photo(QStringLiteral("A")), Timeline::VideoTrack, 0, 5000);
        b = place(*document, photo(QStringLiteral("B")), Timeline::VideoTrack, 5000, 5000);
        c = place(*document, photo(QStringLiteral("C")), Timeline::VideoTrack, 10000, 5000);
        return showScaled(document);
    }

    struct TitlesOnVideos
    {
        std::vector<Clip const*> videos;
        std::vector<Clip const*> titles;
    };
    // Six photos of 4 s end to end, and ten titles of 6 s, one every 2 s on levels 0, 1 and 2 in
    // turn, each linked to the photo under its start.
    TitlesOnVideos placeTitlesOnVideos(Timeline::Object& document)
    {
        TitlesOnVideos placed;
        for (int index = 0; index < 6; ++index)
            placed.videos.push_back(place(document, photo(), Timeline::VideoTrack, index * 4000LL, 4000));
        for (int index = 0; index < 10; ++index)
        {
            placed.titles.push_back(
                place(document, title("<p>Level</p>"), Timeline::TitleTrack, index * 2000LL, 6000, 0, index % 3));
            link(document, placed.titles.back(), placed.videos[static_cast<std::size_t>(index / 2)]);
        }
        return placed;
    }

    QPointF centreOf(Clip const* clip) const
    {
        return itemOf(clip)->sceneBoundingRect().center();
    }

    double headerCentreY(Timeline::TrackType track) const
    {
        return scene->trackInfo(track).header->sceneBoundingRect().center().y();
    }

    void selectOnly(Clip const* clip)
    {
        scene->clearSelection();
        itemOf(clip)->setSelected(true);
        settle();
    }

    // The entries of the context menu that a right click at the scene point opens ("-" for a
    // separator); the menu is closed at once.
    QStringList contextMenuAt(QPointF const& scenePoint)
    {
        auto const texts = std::make_shared<QStringList>();
        QTimer::singleShot(0, [texts] {
            auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction const* action : menu->actions())
                texts->append(action->isSeparator() ? QStringLiteral("-") : action->text());
            menu->close();
        });
        QPoint const at = viewPoint(scenePoint);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        settle();
        return *texts;
    }

    Clip const* a = nullptr;
    Clip const* b = nullptr;
    Clip const* c = nullptr;
    ModelSelection modelSelection;
};

} // namespace SceneEditTest
