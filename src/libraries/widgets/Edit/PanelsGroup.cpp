/*
 * Puts the headers' control actions into one QActionGroup, whose exclusion policy does the
 * collapsing, and maps each action back to its header.
 */
#include "Edit/PanelsGroup.h"

#include "Edit/ControlPanelHeader.h"

#include <QAction>
#include <QActionGroup>

PanelsGroup::PanelsGroup(QObject* parent)
    : QObject(parent)
    , actions(new QActionGroup(this))
{
    // Unlike the plain exclusive policy, this one lets the user uncheck the checked action, so all
    // sections may be collapsed.
    actions->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
}

PanelsGroup::~PanelsGroup() = default;

void PanelsGroup::setExclusive(bool exclusive)
{
    actions->setExclusionPolicy(exclusive ? QActionGroup::ExclusionPolicy::ExclusiveOptional
                                          : QActionGroup::ExclusionPolicy::None);
}

void PanelsGroup::addHeader(ControlPanelHeader* header)
{
    actions->addAction(header->controlAction());
    headerOfAction.insert(header->controlAction(), header);
}

ControlPanelHeader* PanelsGroup::openedHeader() const
{
    QAction* const checked = actions->checkedAction();
    return checked != nullptr ? headerOfAction.value(checked) : nullptr;
}

QList<ControlPanelHeader*> PanelsGroup::headers() const
{
    return headerOfAction.values();
}
