#pragma once

#include "Timeline/StylePicture.h"
#include "Timeline/TimelineStyle.h"

#include <QGraphicsView>
#include <QString>

// The view of the timeline scene and the timeline's style: every value of TimelineStyle is a
// property of the view that the application's style sheet sets by name (qproperty-<name>), and
// items read it through their scene's view at their next paint or content update. A picture's
// property is its path; the picture is read when an item first asks for it (StylePicture).
//
// The wheel scrolls the timeline horizontally, vertically with Shift held alone, and asks for a
// zoom step with Control held alone; the arrow keys step from clip to clip; a mouse release asks
// for the focus.
class TimelineGraphicsView
    : public QGraphicsView
    , public TimelineStyle
{
    Q_OBJECT
#define PELORIN_TIMELINE_STYLE_PROPERTY(Type, getter, Name) Q_PROPERTY(Type getter READ getter WRITE set##Name)
    PELORIN_TIMELINE_STYLE_VALUES(PELORIN_TIMELINE_STYLE_PROPERTY)
#undef PELORIN_TIMELINE_STYLE_PROPERTY
#define PELORIN_TIMELINE_STYLE_PICTURE_PROPERTY(getter, Name)                                             \
    Q_PROPERTY(QString getter READ getter##Path WRITE set##Name)
    PELORIN_TIMELINE_STYLE_PICTURES(PELORIN_TIMELINE_STYLE_PICTURE_PROPERTY)
#undef PELORIN_TIMELINE_STYLE_PICTURE_PROPERTY
    // The path of the invitation picture, with %1 for the interface's locale code.
    Q_PROPERTY(QString invitationPixmapTpl READ invitationPixmapTpl WRITE setInvitationPixmapTpl)

public:
    // The locale whose invitation picture stands in for a locale that has none.
    static char const* const defaultInvitationLocale;

    explicit TimelineGraphicsView(QWidget* parent = nullptr);
    ~TimelineGraphicsView() override;

#define PELORIN_TIMELINE_STYLE_ACCESS(Type, getter, Name)                                                 \
    Type getter() const override;                                                                         \
    void set##Name(Type const& value);
    PELORIN_TIMELINE_STYLE_VALUES(PELORIN_TIMELINE_STYLE_ACCESS)
#undef PELORIN_TIMELINE_STYLE_ACCESS
#define PELORIN_TIMELINE_STYLE_PICTURE_ACCESS(getter, Name)                                               \
    QPixmap getter() const override;                                                                      \
    QString getter##Path() const;                                                                         \
    void set##Name(QString const& path);
    PELORIN_TIMELINE_STYLE_PICTURES(PELORIN_TIMELINE_STYLE_PICTURE_ACCESS)
#undef PELORIN_TIMELINE_STYLE_PICTURE_ACCESS

    // The template's picture for the locale that the translation of "currentLocale" names. Only
    // compiled-in resources (":/") are read, and only a locale code of letters and underscores
    // goes into the path; a template without a picture for the locale gives the default
    // locale's. Read again only when the template or the locale changed since the last call.
    QPixmap invitationPixmap() const override;
    QString invitationPixmapTpl() const;
    void setInvitationPixmapTpl(QString const& value);

signals:
    void focusRequested();
    // A zoom step: the wheel's delta in eighths of a degree, positive away from the user.
    void scaleChanged(int diff);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
#define PELORIN_TIMELINE_STYLE_MEMBER(Type, getter, Name) Type getter##Value{};
    PELORIN_TIMELINE_STYLE_VALUES(PELORIN_TIMELINE_STYLE_MEMBER)
#undef PELORIN_TIMELINE_STYLE_MEMBER
#define PELORIN_TIMELINE_STYLE_PICTURE_MEMBER(getter, Name) StylePicture getter##Picture;
    PELORIN_TIMELINE_STYLE_PICTURES(PELORIN_TIMELINE_STYLE_PICTURE_MEMBER)
#undef PELORIN_TIMELINE_STYLE_PICTURE_MEMBER
    QString invitationTemplate;
    // The last picture given, with the template and the locale it was read for; GUI thread.
    mutable QString invitationReadFor;
    mutable QPixmap invitationRead;
};
