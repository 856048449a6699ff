#pragma once

class QString;

// An SVG clock value in whole milliseconds: '250ms', '1.5s' or bare seconds ('2'); anything
// else ('indefinite', '1min', '00:00:02') is 0.
int svgTimeToMs(QString const& text);
