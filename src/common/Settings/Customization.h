#pragma once

#include <QString>

class QWidget;

// The product's customization values that the windows show.
class Customization
{
public:
    Customization() = delete;

    // The application name in the current interface language. Asked of the customization once
    // per locale and remembered for the rest of the run; GUI thread only.
    static QString applicationName();
    // The support e-mail link, a "mailto:" link.
    static QString supportMailLink();
    // The support e-mail address: the link without any "mailto:".
    static QString supportMail();
    // Gives a widget the product's adjustments.
    static void apply(QWidget* widget);
};
