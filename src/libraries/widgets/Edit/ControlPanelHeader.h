#pragma once

#include <QFrame>

class QAction;
class QPropertyAnimation;
class ToolPanel;

namespace Ui {
class ControlPanelHeader;
} // namespace Ui

// A collapsible section of the tools page: a strip with the tool's title, a check box that
// shows whether the tool's effect is applied (and takes it off when unchecked) and an expand
// button, above the tool's panel, which shows while the section is expanded.
class ControlPanelHeader : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString headerText READ headerText WRITE setHeaderText)

public:
    explicit ControlPanelHeader(QWidget* parent);
    ~ControlPanelHeader() override;

    QString headerText() const;
    void setHeaderText(QString const& text);
    // Checked while expanded; an exclusive group of headers shares these actions.
    QAction* controlAction() const { return action; }
    bool isExpanded() const;
    // Places the panel in the section, collapsed.
    void setPanel(ToolPanel* panel);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // After every completed expand or collapse, with the new state.
    void expanded(bool expanded);

public slots:
    void setExpanded(bool expanded);

private slots:
    void startAnimation(bool expand);
    void updateSize();
    void onFinished();

private:
    void followPanelState();

    Ui::ControlPanelHeader* form;
    QPropertyAnimation* animation;
    QAction* action;
    ToolPanel* toolPanel = nullptr;
};
