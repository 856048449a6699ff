#pragma once

#include "Timeline/View.h"

#include <QWidget>

class QToolButton;

namespace Ui {
class EditPanel;
} // namespace Ui

// The row of buttons above the timeline. Split and remove act on the observed document; the
// others announce the user's wish to the main window. Each button names the condition of its
// availability in its "condition" property, which the main window evaluates. The edit button
// is marked while the one selected clip is an overlay or a title.
class EditPanel
    : public QWidget
    , protected Timeline::View
{
    Q_OBJECT

public:
    explicit EditPanel(QWidget* parent = nullptr);
    ~EditPanel() override;

    // Follows the document in place of the former one.
    void setTimeline(Timeline::Object const* timeline);
    QToolButton* voiceOverButton() const;

signals:
    void slideshowMasterRequested();
    void rotateRequested();
    void colorCorrectionRequested();
    void cropRequested();
    void editRequested();

public slots:
    // Splits the selected clips at the play head, where it lies at least the shortest clip
    // length inside them.
    void splitCurrent();
    // Removes the selected clips in one change of the document.
    void deleteSelected();
    void highlightSlideshowButton();
    void clearHighlight();

protected:
    void changeEvent(QEvent* event) override;
    using Selection::View<Timeline::Clip>::selectionChanged;
    void selectionChanged() override;

private:
    Timeline::Object const* timeline() const;

    Ui::EditPanel* form;
};
