/*
 * Moves a helper process to another group and user id before it does its own work.
 */
#include "UserSwitch.h"

#include <unistd.h>

bool SwitchUserAsAsked(QStringList& arguments)
{
    if (arguments.size() < 2 || arguments[0] != QLatin1String("--uid"))
        return true;
    uid_t const uid = static_cast<uid_t>(arguments[1].toUInt());
    // The group goes first: once setuid has given up root, setgid would fail.
    if (setgid(uid) != 0 || setuid(uid) != 0)
        return false;
    arguments = arguments.mid(2);
    return true;
}
