#pragma once

#include "Workspace/CollectionStyle.h"

#include <QGraphicsView>

// The graphics view of a collection page and the style of its scene: every value of
// CollectionStyle is a property of the view that the application's style sheet sets by name
// (qproperty-<name>). The integers start at usable values and are held to their ranges, so that a
// scene laid out before the style sheet applies, or a sheet with a wild value, still gets a grid
// of bounded cells. The colours start invalid and the pictures null.
//
// A resize, or a new integer or colour, asks the scene to lay its items out again
// (needArrangeItems); a new picture is only read at the next paint.
class CollectionView
    : public QGraphicsView
    , public CollectionStyle
{
    Q_OBJECT
#define PELORIN_COLLECTION_METRIC_PROPERTY(getter, Name, initial, least, most)                               \
    Q_PROPERTY(int getter READ getter WRITE set##Name)
    PELORIN_COLLECTION_STYLE_METRICS(PELORIN_COLLECTION_METRIC_PROPERTY)
#undef PELORIN_COLLECTION_METRIC_PROPERTY
#define PELORIN_COLLECTION_LOOK_PROPERTY(Type, getter, Name) Q_PROPERTY(Type getter READ getter WRITE set##Name)
    PELORIN_COLLECTION_STYLE_LOOKS(PELORIN_COLLECTION_LOOK_PROPERTY)
#undef PELORIN_COLLECTION_LOOK_PROPERTY

public:
    explicit CollectionView(QWidget* parent = nullptr);
    ~CollectionView() override;

#define PELORIN_COLLECTION_METRIC_ACCESS(getter, Name, initial, least, most)                                 \
    int getter() const override { return getter##Value; }                                                    \
    void set##Name(int value);
    PELORIN_COLLECTION_STYLE_METRICS(PELORIN_COLLECTION_METRIC_ACCESS)
#undef PELORIN_COLLECTION_METRIC_ACCESS
#define PELORIN_COLLECTION_LOOK_ACCESS(Type, getter, Name)                                                   \
    Type getter() const override { return getter##Value; }                                                   \
    void set##Name(Type const& value);
    PELORIN_COLLECTION_STYLE_LOOKS(PELORIN_COLLECTION_LOOK_ACCESS)
#undef PELORIN_COLLECTION_LOOK_ACCESS

signals:
    // The scene's items must be laid out again.
    void needArrangeItems();

public:
    // The grid fits any width its page gives it: the view asks for its frame only, not for the
    // scene as last laid out, so the page divides its width alike whenever the items came.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
#define PELORIN_COLLECTION_METRIC_MEMBER(getter, Name, initial, least, most) int getter##Value = initial;
    PELORIN_COLLECTION_STYLE_METRICS(PELORIN_COLLECTION_METRIC_MEMBER)
#undef PELORIN_COLLECTION_METRIC_MEMBER
#define PELORIN_COLLECTION_LOOK_MEMBER(Type, getter, Name) Type getter##Value;
    PELORIN_COLLECTION_STYLE_LOOKS(PELORIN_COLLECTION_LOOK_MEMBER)
#undef PELORIN_COLLECTION_LOOK_MEMBER
};
