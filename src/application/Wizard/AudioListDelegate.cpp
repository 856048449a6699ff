/*
 * Makes the row widgets of the audio list and links them to the model: a widget's signals go
 * straight to the model's slots, and data changes come back through setEditorData as a refresh of
 * the widget.
 */
#include "AudioListDelegate.h"

#include "AudioListModel.h"
#include "AudioWidget.h"

AudioListDelegate::AudioListDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , sample(std::make_unique<AudioWidget>(QModelIndex(), nullptr))
{
}

AudioListDelegate::~AudioListDelegate() = default;

QSize AudioListDelegate::sizeHint(QStyleOptionViewItem const&, QModelIndex const&) const
{
    return sample->sizeHint();
}

QWidget* AudioListDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const&, QModelIndex const& index) const
{
    auto* const editor = new AudioWidget(index, parent);
    if (auto const* model = qobject_cast<AudioListModel const*>(index.model()))
    {
        // The index gives its model as const, but both slots change it, hence the cast. With a
        // model of another type the editor is still made, just unconnected.
        auto* const target = const_cast<AudioListModel*>(model);
        connect(editor, &AudioWidget::removeRequested, target, &AudioListModel::removeItem);
        connect(editor, &AudioWidget::changeRequested, target, &AudioListModel::changeItem);
    }
    return editor;
}

void AudioListDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    if (!index.isValid())
        return;
    if (auto* const row = qobject_cast<AudioWidget*>(editor))
        row->updateView();
}
