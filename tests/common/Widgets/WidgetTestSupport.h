#pragma once

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QStringList>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <ostream>

inline void PrintTo(QString const& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Sends a wheel turn over the widget's centre as the window system does (spontaneous, so that
// a widget that ignores it passes it to its parent); returns whether a widget took it.
inline bool sendWheel(QWidget* widget, QPoint angleDelta, QPoint pixelDelta = QPoint())
{
    QPointF const position = QRectF(widget->rect()).center();
    QWheelEvent event(position, QPointF(widget->mapToGlobal(position.toPoint())), pixelDelta, angleDelta,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
    return event.isAccepted();
}

// Counts the events of one type that reach an object (its own handling aside).
class EventCounter : public QObject
{
public:
    EventCounter(QObject* watched, QEvent::Type type)
        : m_type(type)
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

    int count = 0;

private:
    QEvent::Type m_type;
};

// Collects Qt's warnings while it exists.
class WarningCapture
{
public:
    WarningCapture()
        : m_previous(qInstallMessageHandler(&WarningCapture::collect))
    {
        collected().clear();
    }

    ~WarningCapture() { qInstallMessageHandler(m_previous); }

    QStringList lines() const { return collected(); }

private:
    static QStringList& collected()
    {
        static QStringList lines;
        return lines;
    }

    static void collect(QtMsgType type, QMessageLogContext const&, QString const& text)
    {
        if (type == QtWarningMsg)
            collected().append(text);
    }

    QtMessageHandler m_previous;
};

// The widget as drawn, children included.
inline QImage picture(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The colour name of a pixel, "#rrggbb".
inline QString colorAt(QImage const& image, int x, int y)
{
    return QColor(image.pixel(x, y)).name();
}
