#pragma once

// What the benchmarks of the timeline scene share: the document's owner, the GUI thread's
// processor time, a shown view in the Default theme as the timeline panel places it, and the
// verdict beside a goal.

#include "Timeline/TimelineGraphicsView.h"

#include "Message/View.h"
#include "Timeline/Object.h"

#include <QApplication>
#include <QFile>

#include <ctime>
#include <memory>

namespace TimelineBench {

class Owner : public Message::View<Timeline::Object>
{
public:
    Owner()
        : Message::Details::Agent("Bench::Owner")
    {
    }

    // Proposes a change of the document, as another view would.
    template <class Edit>
    void change(Timeline::Object const* document, Edit edit)
    {
        SetterChain chain(*this, document);
        edit(*chain);
    }
};

// The processor time of the calling thread, in milliseconds.
inline double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

inline void settle()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

// A shown view of 1280 x 720 in the theme.
inline std::unique_ptr<TimelineGraphicsView> newView()
{
    auto view = std::make_unique<TimelineGraphicsView>();
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->resize(1280, 720);
    view->show();
    view->ensurePolished();
    return view;
}

inline void installTheme()
{
    QFile sheet(QStringLiteral(":/themes/Default/Default.qss"));
    if (sheet.open(QIODevice::ReadOnly | QIODevice::Text))
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

inline char const* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace TimelineBench
