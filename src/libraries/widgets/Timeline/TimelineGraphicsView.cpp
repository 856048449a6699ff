/*
 * Stores the style values that timeline items read, and turns wheel, arrow key and mouse release
 * input into scrolling, scene steps and signals. The macro lists expand into one getter and setter
 * per style entry, matching the declarations that the same lists produce in the header. The
 * invitation picture takes a path of its own: the template and the translated locale form a key,
 * and the picture is read again only when that key changes.
 */
#include "Timeline/TimelineGraphicsView.h"

#include "Timeline/TimelineScene.h"

#include "GraphicsViewportMouseGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// A locale code as translations name it: letters and underscores, nothing that could lead the
// path anywhere else.
bool isLocaleCode(QString const& text)
{
    // "pt_BR" passes, while "pt-BR", "../x" and an empty text fail; being static, the expression
    // is built only once.
    static QRegularExpression const code(QStringLiteral("^[A-Za-z_]{1,16}$"));
    return code.match(text).hasMatch();
}

QPixmap templatePicture(QString const& pathTemplate, QString const& locale)
{
    // The copy is needed because replace() edits in place. ":/a/%1.png" with "de" gives
    // ":/a/de.png", and a path that cannot be loaded gives a null pixmap.
    return QPixmap(QString(pathTemplate).replace(QLatin1String("%1"), locale));
}

} // namespace

char const* const TimelineGraphicsView::defaultInvitationLocale = "en";

TimelineGraphicsView::TimelineGraphicsView(QWidget* parent)
    : QGraphicsView(parent)
{
    // Mouse events of a graphics view arrive at its viewport, so the filter sits there; a viewport
    // set later would not carry it.
    viewport()->installEventFilter(new GraphicsViewportMouseGuard(this));
}

TimelineGraphicsView::~TimelineGraphicsView() = default;

// An entry with getter foo and Name Foo becomes foo() and setFoo() over the member fooValue. The
// setter only stores: it requests no repaint.
#define PELORIN_TIMELINE_STYLE_DEFINE(Type, getter, Name)                                                 \
    Type TimelineGraphicsView::getter() const                                                             \
    {                                                                                                     \
        return getter##Value;                                                                             \
    }                                                                                                     \
                                                                                                          \
    void TimelineGraphicsView::set##Name(Type const& value)                                               \
    {                                                                                                     \
        getter##Value = value;                                                                            \
    }
PELORIN_TIMELINE_STYLE_VALUES(PELORIN_TIMELINE_STYLE_DEFINE)
#undef PELORIN_TIMELINE_STYLE_DEFINE

#define PELORIN_TIMELINE_STYLE_PICTURE_DEFINE(getter, Name)                                               \
    QPixmap TimelineGraphicsView::getter() const                                                          \
    {                                                                                                     \
        return getter##Picture.picture();                                                                 \
    }                                                                                                     \
                                                                                                          \
    QString TimelineGraphicsView::getter##Path() const                                                    \
    {                                                                                                     \
        return getter##Picture.path();                                                                    \
    }                                                                                                     \
                                                                                                          \
    void TimelineGraphicsView::set##Name(QString const& path)                                             \
    {                                                                                                     \
        getter##Picture.setPath(path);                                                                    \
    }
PELORIN_TIMELINE_STYLE_PICTURES(PELORIN_TIMELINE_STYLE_PICTURE_DEFINE)
#undef PELORIN_TIMELINE_STYLE_PICTURE_DEFINE

QPixmap TimelineGraphicsView::invitationPixmap() const
{
    if (!invitationTemplate.startsWith(QLatin1String(":/")))
        return QPixmap();
    // With no translation installed this returns "currentLocale" itself, which passes as a locale
    // code; unless a picture bears that name, the default locale's is used.
    QString const locale = QCoreApplication::translate("TimelineGraphicsView", "currentLocale");
    // The line break keeps template and locale apart in the key; simply joined, "a" with "bc"
    // would equal "ab" with "c".
    QString const readFor = invitationTemplate + QLatin1Char('\n') + locale;
    // A null result is remembered as well, so a missing picture is not looked for at every paint.
    if (readFor == invitationReadFor)
        return invitationRead;
    invitationReadFor = readFor;
    invitationRead = isLocaleCode(locale) ? templatePicture(invitationTemplate, locale) : QPixmap();
    // Catches both a rejected locale code and a locale without a picture.
    if (invitationRead.isNull())
        invitationRead = templatePicture(invitationTemplate, QLatin1String(defaultInvitationLocale));
    return invitationRead;
}

QString TimelineGraphicsView::invitationPixmapTpl() const
{
    return invitationTemplate;
}

void TimelineGraphicsView::setInvitationPixmapTpl(QString const& value)
{
    // The remembered picture needs no reset here, since the template is part of its key.
    invitationTemplate = value;
}

void TimelineGraphicsView::mouseReleaseEvent(QMouseEvent* event)
{
    // The scene handles the release first, so whoever answers the signal finds the click or drag
    // already processed.
    QGraphicsView::mouseReleaseEvent(event);
    emit focusRequested();
}

// The scene never sees the wheel: the scroll bars take it, or it becomes a zoom step.
void TimelineGraphicsView::wheelEvent(QWheelEvent* event)
{
    Qt::KeyboardModifiers const modifiers = event->modifiers();
    // Compares the whole set of modifiers: Control together with Shift does not zoom but scrolls
    // horizontally.
    if (modifiers == Qt::ControlModifier)
    {
        QPoint const delta = event->angleDelta();
        // The horizontal delta stands in when the vertical one is 0, as with a wheel reporting
        // sideways turns: (-120, 0) emits -120.
        emit scaleChanged(delta.y() != 0 ? delta.y() : delta.x());
        return;
    }
    QScrollBar* const bar = modifiers == Qt::ShiftModifier ? verticalScrollBar() : horizontalScrollBar();
    // Delivered synchronously, so the event is still alive while the scroll bar handles it, and
    // the base class is not called.
    QCoreApplication::sendEvent(bar, event);
}

// Keys stay ignored, so that the window's shortcuts still see them; the scene gets none.
void TimelineGraphicsView::keyPressEvent(QKeyEvent* event)
{
    // Done before the early return, so that keys pass on to the parent even without a timeline
    // scene; the arrow keys handled below stay ignored too.
    event->ignore();
    auto* const timeline = qobject_cast<TimelineScene*>(scene());
    if (!timeline)
        return;
    switch (event->key())
    {
    case Qt::Key_Left:
        timeline->makeStep(StepMaker::Left);
        break;
    case Qt::Key_Up:
        timeline->makeStep(StepMaker::Up);
        break;
    case Qt::Key_Right:
        timeline->makeStep(StepMaker::Right);
        break;
    case Qt::Key_Down:
        timeline->makeStep(StepMaker::Down);
        break;
    default:
        break;
    }
}
