/*
 * Offers the transition styles as one exclusive choice, with a length for the transitions. A
 * choice is turned into the button's position in the group and stored as the slideshow's pack; on
 * the way back, updateTransition finds the button by the same position. The labels act as part of
 * their button, forwarding clicks to it and sharing its hover. The first time the page is shown it
 * also stores a starting style.
 */
#include "StepTransition.h"

#include "HoverConnector.h"
#include "ui_StepTransition.h"

#include "Format/Format.h"
#include "Slideshow/Object.h"

#include <QButtonGroup>
#include <QStyle>
#include <QTime>

StepTransition::StepTransition(Slideshow::Object const* slideshow, QWidget* parent)
    : Message::Details::Agent("StepTransition")
    , QWidget(parent)
    , ui(new Ui::StepTransition)
    , group(new QButtonGroup(this))
{
    ui->setupUi(this);
    connect(ui->transitionDuration, &QTimeEdit::timeChanged, this, &StepTransition::changeDuration);
    struct Row
    {
        QAbstractButton* button;
        ZLabel* caption;
        ZLabel* description;
    };
    // The order of the rows carries meaning: the buttons join the group in it, and a button's
    // position there is the pack number. Moving a row changes the style its button selects.
    Row const rows[] = {
        {ui->noTransitionButton, ui->noTransitionLabel, nullptr},
        {ui->crossfadesTransitionsButton, ui->crossfadesTransitionsLabel, ui->crossfadesDescription},
        {ui->randomTransitionsButton, ui->randomTransitionsLabel, ui->randomDescription},
        {ui->simpleTransitionsButton, ui->simpleTransitionsLabel, ui->simpleDescription},
        {ui->geometricTransitionsButton, ui->geometricTransitionsLabel, ui->geometricDescription},
        {ui->artisticTransitionsButton, ui->artisticTransitionsLabel, ui->artisticDescription},
    };
    for (Row const& row : rows)
    {
        captions.append({row.button, row.caption});
        // Forwarding to click sends the label down the button's own path. On the button already
        // checked it changes nothing, since the group is exclusive.
        connect(row.caption, &ZLabel::clicked, row.button, &QAbstractButton::click);
        if (row.description)
            connect(row.description, &ZLabel::clicked, row.button, &QAbstractButton::click);
    }
    group->setExclusive(true);
    for (auto const& pair : qAsConst(captions))
        group->addButton(pair.first);
    // A style is chosen when its button becomes checked: by a click, or by an assistive tool's
    // toggle, which checks the button without clicking it. The window's own updates block these.
    connect(group, qOverload<QAbstractButton*, bool>(&QButtonGroup::buttonToggled), this,
            [this](QAbstractButton* button, bool checked) {
                if (checked)
                    changeStyle(button);
            });
    // Observing starts after the group and the captions are filled, because updateTransition looks
    // up the button in one and restyles the other.
    slideshowObserve(slideshow);
    for (Row const& row : rows)
    {
        auto* const connector = new HoverConnector(this);
        connector->registerWidget(row.button);
        connector->registerWidget(row.caption);
        // The row without transitions has no description, so its connector joins two widgets
        // instead of three.
        if (row.description)
            connector->registerWidget(row.description);
    }
}

StepTransition::~StepTransition()
{
    delete ui;
}

Slideshow::Object const* StepTransition::slideshow() const
{
    auto const& held = Message::View<Slideshow::Object>::records;
    return held.empty() ? nullptr : held.begin()->first;
}

void StepTransition::showEvent(QShowEvent* event)
{
    // Later visits keep the user's choice. The first one writes Crossfades into the slideshow,
    // replacing the pack it held.
    if (!shown)
    {
        shown = true;
        setPack(Transition::Crossfades);
    }
    QWidget::showEvent(event);
}

void StepTransition::changeStyle(QAbstractButton* button)
{
    // The second button, crossfadesTransitionsButton, gives 1. The button comes from the group's
    // own signal, so it is found.
    setPack(group->buttons().indexOf(button));
}

void StepTransition::setPack(int pack)
{
    Slideshow::Details::ObjectViewBase::SetterChain chain(*this, slideshow());
    chain->transitionPack = static_cast<Transition::TransitionsPack>(pack);
}

void StepTransition::changeDuration(QTime const& duration)
{
    Slideshow::Details::ObjectViewBase::SetterChain chain(*this, slideshow());
    // Counted from midnight, so 0:00:01.500 is stored as 1500 ms.
    chain->transitionMaxDuration = QTime(0, 0).msecsTo(duration);
}

void StepTransition::slideshowChanged()
{
    updateTransition();
    updateDuration();
}

void StepTransition::updateTransition()
{
    Slideshow::Object const* const shown = slideshow();
    if (!shown)
        return;
    // Keeps the check set below from returning through changeStyle as another edit.
    QSignalBlocker const blocker(group);
    // A pack number beyond the buttons gives null here, and the present check stays.
    if (QAbstractButton* const button = group->buttons().value(shown->transitionPack))
        button->setChecked(true);
    for (auto const& pair : qAsConst(captions))
    {
        // All captions are updated, since the one selected before has to lose its mark. A style
        // sheet does not notice a changed property by itself; unpolish and polish make it match
        // its rules again.
        pair.second->setProperty("isSelected", pair.first->isChecked());
        style()->unpolish(pair.second);
        style()->polish(pair.second);
    }
}

void StepTransition::updateDuration()
{
    Slideshow::Object const* const shown = slideshow();
    if (!shown)
        return;
    {
        QSignalBlocker const blocker(ui->transitionDuration);
        ui->transitionDuration->setTime(Format::msToQTime(shown->transitionMaxDuration));
    }
    // Without transitions the length is still shown but cannot be edited.
    bool const withTransitions = shown->transitionPack != Transition::NoTransitions;
    ui->transitionDuration->setEnabled(withTransitions);
    ui->transitionDurationLabel->setEnabled(withTransitions);
}
