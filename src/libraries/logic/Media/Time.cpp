/*
 * Registers Media::Time with Qt's meta-type system during static initialization.
 */
#include "Media/Time.h"

#include <QMetaType>

namespace {

[[maybe_unused]] int const registeredTimeType = qRegisterMetaType<Media::Time>("Media::Time");

} // namespace
