#pragma once

#include <QListView>
#include <QSet>
#include <QStringList>

class DroppedFilesScan;

// The list of music tracks. Music files and folders dropped on it are handed on as paths, in
// the dropped order; folders are searched within the bounds of the drop walk, off the GUI
// thread.
class AudioListView : public QListView
{
    Q_OBJECT

public:
    explicit AudioListView(QWidget* parent = nullptr);

signals:
    void filesAdded(QStringList files);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptMusic(QDropEvent* event) const;
    void addScannedFiles(QStringList const& files, QString const& message);

    QSet<QString> const extensions;
    DroppedFilesScan* const folderScan;
};
