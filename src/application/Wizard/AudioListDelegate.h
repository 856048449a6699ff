#pragma once

#include <QStyledItemDelegate>

#include <memory>

class AudioWidget;

// Gives every row of the track list an AudioWidget as its editor, joined to the model's
// changeItem and removeItem, and refreshes it whenever its row changes.
class AudioListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit AudioListDelegate(QObject* parent = nullptr);
    ~AudioListDelegate() override;

    // The same for every row: that of an editor.
    QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;

private:
    // Measured for the size hints only; never shown.
    std::unique_ptr<AudioWidget> const sample;
};
