#pragma once

#include <QObject>

#include <functional>

namespace Zanvel {
namespace Util {

// A QObject whose slot runs a function, for connections that need a receiver object.
class LambdaQt4 : public QObject
{
    Q_OBJECT

public:
    LambdaQt4(std::function<void()> function, QObject* parent);

public slots:
    void execute();

private:
    std::function<void()> function_;
};

} // namespace Util
} // namespace Zanvel
