/*
 * Folds a tool panel in and out below a clickable header. The checkable action holds the expanded
 * state: the button, a click on the header and setExpanded change only this action, whose toggled
 * signal starts the animation of the body's maximum height. When that ends, onFinished sets the
 * panel's visibility and announces the state. The check box follows the panel's isApplied, and
 * unchecking it clears the tool.
 */
#include "Edit/ControlPanelHeader.h"

#include "Edit/ToolPanel.h"
#include "ui_ControlPanelHeader.h"

#include <QAction>
#include <QEvent>
#include <QPropertyAnimation>
#include <QSignalBlocker>
#include <QStyle>

ControlPanelHeader::ControlPanelHeader(QWidget* parent)
    : QFrame(parent)
    , form(new Ui::ControlPanelHeader)
{
    form->setupUi(this);
    form->bodyFrame->setMaximumHeight(0);
    form->headerFrame->installEventFilter(this);
    animation = new QPropertyAnimation(form->bodyFrame, "maximumHeight", this);
    animation->setDuration(0);
    action = new QAction(this);
    action->setCheckable(true);
    connect(action, &QAction::toggled, this, &ControlPanelHeader::startAnimation);
    connect(animation, &QPropertyAnimation::finished, this, &ControlPanelHeader::onFinished);
    connect(form->expandButton, &QToolButton::clicked, action, &QAction::toggle);
    form->checkBox->setEnabled(false);
}

ControlPanelHeader::~ControlPanelHeader()
{
    delete form;
}

QString ControlPanelHeader::headerText() const
{
    return form->headerLabel->text();
}

void ControlPanelHeader::setHeaderText(QString const& text)
{
    form->headerLabel->setText(text);
}

bool ControlPanelHeader::isExpanded() const
{
    return action->isChecked();
}

void ControlPanelHeader::setExpanded(bool expand)
{
    if (expand != isExpanded())
        action->setChecked(expand);
}

void ControlPanelHeader::setPanel(ToolPanel* panel)
{
    toolPanel = panel;
    panel->hide();
    form->bodyLayout->addWidget(panel);
    form->bodyFrame->setMaximumHeight(0);
    panel->setFixedHeight(panel->height());
    connect(panel, &ToolPanel::stateChanged, this, &ControlPanelHeader::followPanelState);
    connect(panel, &ToolPanel::completed, this, [this] { action->setChecked(false); });
    connect(form->checkBox, &QCheckBox::toggled, panel, &ToolPanel::clear);
    // Not every panel has to declare this signal, so it is looked up by name and connected by
    // string; a typed connect would need ToolPanel to declare it.
    if (panel->metaObject()->indexOfSignal("geometryChanged()") >= 0)
        connect(panel, SIGNAL(geometryChanged()), this, SLOT(updateSize()));
}

bool ControlPanelHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form->headerFrame && event->type() == QEvent::MouseButtonRelease)
        setExpanded(!isExpanded());
    return QFrame::eventFilter(watched, event);
}

void ControlPanelHeader::startAnimation(bool expand)
{
    if (toolPanel == nullptr)
        return;
    // The panel has to be visible before the size hint is read, because a layout leaves hidden
    // widgets out.
    toolPanel->show();
    int const height = form->bodyFrame->sizeHint().height();
    animation->setStartValue(expand ? 0 : height);
    animation->setEndValue(expand ? height : 0);
    animation->start();
}

void ControlPanelHeader::updateSize()
{
    if (animation->state() == QAbstractAnimation::Running || !isExpanded())
        return;
    animation->setStartValue(form->bodyFrame->height());
    animation->setEndValue(toolPanel->height());
    animation->start();
}

void ControlPanelHeader::onFinished()
{
    bool const open = isExpanded();
    toolPanel->setVisible(open);
    QToolButton* const button = form->expandButton;
    // Style sheet rules that depend on a property are evaluated anew only when the widget is
    // polished again.
    button->style()->unpolish(button);
    button->setProperty("styleHint", open ? "up" : "down");
    button->style()->polish(button);
    emit expanded(open);
}

void ControlPanelHeader::followPanelState()
{
    bool const applied = toolPanel->isApplied();
    // Without the blocker, setting the box from code would emit toggled and so call the panel's
    // clear.
    QSignalBlocker const blocker(form->checkBox);
    form->checkBox->setChecked(applied);
    form->checkBox->setEnabled(applied);
}
