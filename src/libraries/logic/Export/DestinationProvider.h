#pragma once

#include <QObject>
#include <QStringList>

class QComboBox;

namespace Export {

// The output folder of an export: the export dialog's editable folder combo box with the
// default export folder first and the folders used last after it, the folder dialog, the
// creation of the chosen folder when an export starts, and the remembered choice. GUI thread
// only.
class DestinationProvider : public QObject
{
    Q_OBJECT

public:
    explicit DestinationProvider(QObject* parent = nullptr);

    // A null box keeps an earlier binding.
    void setComboBox(QComboBox* box);
    void load();
    // The chosen folder, cleaned, in native separators; empty without a combo box.
    QString path() const;
    // Makes sure the chosen folder exists and a file can be created in it: an error text, or
    // an empty one on success. On failure the folders it created are removed again; folders
    // that existed before stay.
    QString createPath();
    void commit();

    QStringList folders;
    QComboBox* comboBox = nullptr;

public slots:
    void browse();
};

} // namespace Export
