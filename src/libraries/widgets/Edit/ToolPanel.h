#pragma once

#include "Edit/ClipSet.h"

#include <QWidget>

// A panel of the tools page that edits the selected clips. It starts disabled; its users enable
// it when it has clips to edit. Style sheets draw its background.
class ToolPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ToolPanel(QWidget* parent);
    ~ToolPanel() override;

    virtual void retranslate() = 0;
    // Whether the panel's effect is present on its current clips.
    virtual bool isApplied() const = 0;
    // Whether the panel can edit the set of clips as a whole.
    virtual bool canAccept(ClipSet const& clips) const = 0;

public slots:
    // Removes the panel's effect from its clips.
    virtual void clear() = 0;

signals:
    // What isApplied() answers may have changed.
    void stateChanged();
    // The panel's work is done; its section closes.
    void completed();

protected:
    void paintEvent(QPaintEvent* event) override;
};
