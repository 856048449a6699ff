#pragma once

#include "State/Details/ExportStateViewBase.h"

namespace State {

// The view the export dialogs derive from: the export dialog owns its record, the progress
// dialog observes it.
template <class T>
class ExportStateView : public Details::ExportStateViewBase<T>
{
};

} // namespace State
