#pragma once

#include <QString>
#include <QTranslator>

// Translates every text by putting it in brackets, so that a test can tell which texts follow a
// change of language.
class BracketTranslation : public QTranslator
{
public:
    bool isEmpty() const override { return false; }

    QString translate(char const*, char const* source, char const*, int) const override
    {
        return QStringLiteral("[%1]").arg(QString::fromUtf8(source));
    }
};
