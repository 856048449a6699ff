#pragma once

#include "Media/View.h"

#include <QList>
#include <QObject>

// Waits until every media file of a list has opened or failed, then emits filesHandled().
// Each file is awaited once, however often the list names it. A file that has opened or failed
// already when the waiter is made is not awaited, so check waiting() after construction.
class FileWaiter : public QObject, private Media::View<Media::File>
{
    Q_OBJECT

public:
    explicit FileWaiter(QList<Media::File const*> const& files, QObject* parent = nullptr);
    ~FileWaiter() override = default;

    FileWaiter(FileWaiter const&) = delete;
    FileWaiter& operator=(FileWaiter const&) = delete;

    bool waiting() const
    {
        return !files.isEmpty();
    }

signals:
    void filesHandled();

private:
    using Media::View<Media::File>::fileOpened;
    using Media::View<Media::File>::fileFailed;
    void fileOpened(Media::File const* file) override;
    void fileFailed(Media::File const* file) override;

    void impl(Media::File const* file);

    // The files still awaited.
    QList<Media::File const*> files;
};
