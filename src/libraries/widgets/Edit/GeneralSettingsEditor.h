#pragma once

#include "Edit/AbstractTimelineTool.h"

#include <QList>
#include <QSet>

#include <memory>

class AbstractPropertyEditor;

namespace Ui {
class GeneralControlPanel;
} // namespace Ui

// The volume, speed, opacity, duration and fades of all selected clips of one track. Each
// property has its own editor; the tool hands them its clips and its commands, applies only
// the editors whose control the user changed, as one undo step, and keeps each row's label and
// spin box as enabled as the row's main control.
class GeneralSettingsEditor : public AbstractTimelineTool
{
    Q_OBJECT

public:
    explicit GeneralSettingsEditor(QWidget* parent = nullptr);
    ~GeneralSettingsEditor() override;

    void retranslate() override;
    bool isApplied() const override;
    bool canAccept(ClipSet const& clips) const override;

public slots:
    void clear() override;

protected:
    void load() override;
    void apply() override;
    void reset() override;

protected slots:
    void scheduleApply();

private slots:
    void onClipsAboutToBeChanged(ClipAccess::ClipSet from, ClipAccess::ClipSet to, bool fromFiltered);

private:
    void connectToolTips();
    void groupRows();

    std::unique_ptr<Ui::GeneralControlPanel> form;
    // The editors that asked for an apply since the last one.
    QSet<QObject*> pendingEditors;
    // Speed, volume, opacity, duration, fade in, fade out.
    QList<AbstractPropertyEditor*> editors;
};
