#include "SvgTime.h"

#include <QString>

int svgTimeToMs(QString const& text)
{
    QString number = text.trimmed();
    double factor = 1000;
    if (number.endsWith("ms")) {
        number.chop(2);
        factor = 1;
    } else if (number.endsWith('s')) {
        number.chop(1);
    }
    bool ok = false;
    double const value = number.toDouble(&ok);
    if (!ok)
        return 0;
    double const ms = factor * value;
    // Outside input: a value beyond the int range stands at its end.
    if (ms >= 2147483647.0)
        return 2147483647;
    if (ms <= -2147483648.0)
        return -2147483647 - 1;
    return int(ms);
}
