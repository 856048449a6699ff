#pragma once

#include <QStringList>

// A helper program of the tests given "--uid <uid>" ahead of its other arguments becomes that
// user first: the two are taken off the arguments. False when the switch failed.
bool SwitchUserAsAsked(QStringList& arguments);
