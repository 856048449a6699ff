#pragma once

// What the dialog tests share: answering a modal dialog from inside its loop, and catching the
// folders the program would reveal.

#include <QApplication>
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

// Runs `action` on the first modal dialog of type T that turns up, from a timer inside its
// loop; the look ends with the returned timer.
template <class T>
std::unique_ptr<QTimer> whenModal(std::function<void(T&)> action)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QTimer* const looking = timer.get();
    QObject::connect(looking, &QTimer::timeout, looking, [looking, action] {
        T* const dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        looking->stop();
        action(*dialog);
    });
    timer->start();
    return timer;
}

// Catches what the program would open on the desktop: folders in the file browser, or links of
// another scheme in the browser.
class RevealCatcher : public QObject
{
    Q_OBJECT

public:
    explicit RevealCatcher(QString const& scheme = "file")
        : scheme(scheme)
    {
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }

    ~RevealCatcher() override
    {
        QDesktopServices::unsetUrlHandler(scheme);
    }

    QString const scheme;

    QList<QUrl> opened;

public slots:
    void open(QUrl const& url)
    {
        opened << url;
    }
};
