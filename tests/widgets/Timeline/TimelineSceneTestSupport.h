#pragma once

#include "Timeline/ClipItem.h"
#include "Timeline/TimelineGraphicsView.h"
#include "Timeline/TimelineScene.h"

#include "Composition/CompositionView.h"
#include "Composition/Controller.h"
#include "Composition/Marker.h"
#include "Composition/MarkerView.h"
#include "Connection/Synchronizer.h"
#include "Effect/Helper.h"
#include "Media/File.h"
#include "Message/Subscriber.h"
#include "Message/View.h"
#include "Timeline/Clip.h"
#include "Timeline/Controller.h"
#include "Timeline/Object.h"
#include "Types/Image.h"
#include "Types/String.h"

#include <QList>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace Effect {
class Object;
} // namespace Effect

// A clip's name for messages; titles have none.
std::string nameOf(Timeline::Clip const* clip);

// Counts the change requests of records of one type, whoever sends them.
template <class Record>
class ChangeRequests : public Message::Subscriber<Message::Types::Change<Record>>
{
public:
    ChangeRequests()
        : Message::Details::Agent("ChangeRequests")
    {
        this->subscribe(static_cast<Record const*>(nullptr));
    }

    void notify(Message::Types::Change<Record> const&) override
    {
        ++count;
    }

    int count = 0;
};

// Keeps a copy of every message of one type about documents, whoever sends it.
template <class Request>
class Heard : public Message::Subscriber<Request>
{
public:
    Heard()
        : Message::Details::Agent("Heard")
    {
        this->subscribe(static_cast<Timeline::Object const*>(nullptr));
    }

    void notify(Request const& request) override
    {
        messages.push_back(request);
    }

    std::vector<Request> messages;
};

// Offers documents to their owner, removes them again, proposes their changes and counts the
// changes that reach the owner from anyone (the scene's exports among them).
class TimelineOwnerProbe : public Message::View<Timeline::Object>
{
public:
    TimelineOwnerProbe();

    void offer(Timeline::Object* timeline);
    void drop(Timeline::Object const* timeline);
    // Proposes a change of the document, as another view would.
    template <class Edit>
    void change(Timeline::Object const* timeline, Edit edit)
    {
        SetterChain chain(*this, timeline);
        edit(*chain);
    }
    // How many change requests of documents were published since the probe was made.
    int changeRequests() const;

private:
    ChangeRequests<Timeline::Object> requests;
};

// The play head of a document's composition, as the player keeps it: a marker this view owns,
// entered into the composition through its owner.
class PlayHeadProbe
    : public Composition::MarkerView
    , public Composition::CompositionView
{
public:
    PlayHeadProbe();
    ~PlayHeadProbe() override;

    void attach(Composition::Object const* composition, long long position);
    // A move as the player makes it (not the user's).
    void moveTo(long long position);
    Composition::Marker const& marker() const;

private:
    Composition::Marker* head;
    Composition::Object const* attached = nullptr;
};

// The controllers of a running program that the timeline scene talks to (the timeline's owner
// with its edit rules, the composition and effect controllers), and the timeline view in the
// Default theme at 1280 x 720 with a scene in it, shown offscreen as the timeline panel shows
// them.
class TimelineSceneTest : public testing::Test
{
protected:
    TimelineSceneTest();
    ~TimelineSceneTest() override;

    // Clips a test fills and places into a draft; the owner takes them with the document.
    Timeline::Clip* video(long long sourceDuration, QString const& name = QString());
    Timeline::Clip* photo(QString const& name = QString());
    Timeline::Clip* sound(long long sourceDuration, QString const& name = QString());
    Timeline::Clip* title(std::string const& html);
    static Timeline::Clip const* place(Timeline::Object& document, Timeline::Clip* clip, int track, long long start,
                                       long long duration, long long transition = 0, int level = 0);
    static void link(Timeline::Object& document, Timeline::Clip const* slave, Timeline::Clip const* master);
    // A name and a picture kept for the length of the test.
    Types::String const* keep(QString const& text);
    Types::Image const* keepPicture(QPixmap const& picture);
    // An effect or a transition the clip's engine will own.
    static Effect::Object* effect(unsigned kind, unsigned group, std::string const& tag);

    Timeline::Object* draft();
    // Hands the draft to its owner and shows it in the scene.
    Timeline::Object const* show(Timeline::Object* document);
    // The scene shows nothing, and the owner drops the document.
    void close(Timeline::Object const* document);
    // Runs the deferred work and the deletions it left.
    static void settle();

    TimelineScene::ClipItem* itemOf(Timeline::Clip const* clip) const;
    template <class Item>
    QList<Item*> itemsOfKind() const
    {
        QList<Item*> found;
        for (QGraphicsItem* item : static_cast<QGraphicsScene*>(scene)->items())
        {
            if (auto* const typed = dynamic_cast<Item*>(item))
                found.append(typed);
        }
        return found;
    }
    // The viewport point of a scene point.
    QPoint viewPoint(QPointF const& scenePoint) const;
    // The mouse as a user moves it over the view, at scene points.
    void press(QPointF const& scenePoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void move(QPointF const& scenePoint);
    void release(QPointF const& scenePoint);
    // Press, moves in steps of at most ten pixels, release.
    void drag(QPointF const& from, QPointF const& to);
    // The tool tip the view shows when the pointer rests at the scene point; empty for none.
    QString toolTipAt(QPointF const& scenePoint);

    Connection::Synchronizer synchronizer;
    Composition::Controller compositions;
    Effect::Helper effects;
    Timeline::Controller controller;
    TimelineOwnerProbe owner;
    QWidget window;
    TimelineGraphicsView* view;
    TimelineScene* scene;

private:
    std::vector<std::unique_ptr<Timeline::Object>> drafts;
    std::vector<Timeline::Object const*> shown;
    std::deque<Types::String> names;
    std::deque<Types::Image> pictures;
};
