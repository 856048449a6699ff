#pragma once

#include "State/Details/LoadStateViewBase.h"

namespace State {

// The view every party of a load derives from: the load engine owns the record, the window's
// load observer follows every load record.
template <class T>
class LoadStateView : public Details::LoadStateViewBase<T>
{
};

} // namespace State
